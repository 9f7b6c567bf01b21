# Sourced by test.sh and bench.sh (with `root` set to the top of the tree): starts the services
# the tests and benchmarks use, an X server for real drags and a CUPS scheduler with two
# virtual printers and a driverless one, and stops them by their pid when the calling script
# ends, whatever its outcome. Run as root.
pids=()
cups_pid=
services_stop() {
  ipp_stop
  cups_stop
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}

# --- CUPS for the print tests -------------------------------------------------------------
# A scheduler of the tests' own, whatever else runs: its configuration, spool, cache, logs and
# socket in a folder made for it, so that the system's scheduler, its settings and its queues
# are never touched. CUPS_SERVER names it for everything the run starts (the tests, lpadmin,
# lpstat). Its queues: the cups-pdf virtual printer, and a copy of it whose PPD declares
# unprintable borders. It keeps each job's files once done: the tests read Qt's PDF there.
# cups-pdf reads its settings from /etc/cups alone; the queues use an instance of it of the
# run's own (cups-pdf:/<name> reads /etc/cups/cups-pdf-<name>.conf), whose file is added for
# the run and removed after it: the system's cups-pdf.conf stays as it is.
cups_pdf_queue=TolvaneTestPDF
cups_borders_queue=TolvaneTestBorders
cups_root=
cups_instance_conf=

# The user the tests run as (scripts/test.sh sets it when it runs them as the clone's owner):
# the scheduler's programs share that user's group, so that the tests can read the spool.
: "${tolvane_tester:=root}"

cups_start() {
  cups_root=$(mktemp -d /tmp/tolvane-cupsd.XXXXXX)
  # The filters and backends run as lp: they go through the folder to reach the spool.
  chmod 755 "$cups_root"
  mkdir -p "$cups_root/spool/tmp" "$cups_root/cache" "$cups_root/state" "$cups_root/log" "$cups_root/pdf-spool"
  local group
  group=$(id -gn "$tolvane_tester")
  [ "$tolvane_tester" = root ] && group=lp
  cat >"$cups_root/cupsd.conf" <<EOT
LogLevel info
Listen $cups_root/cups.sock
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
DefaultEncryption Never
WebInterface No
PreserveJobHistory Yes
PreserveJobFiles Yes
JobKillDelay 5
<Location />
  Order allow,deny
  Allow from all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOT
  cat >"$cups_root/cups-files.conf" <<EOT
ServerRoot $cups_root
RequestRoot $cups_root/spool
TempDir $cups_root/spool/tmp
CacheDir $cups_root/cache
StateDir $cups_root/state
AccessLog $cups_root/log/access_log
ErrorLog $cups_root/log/error_log
PageLog $cups_root/log/page_log
Printcap $cups_root/printcap
User lp
Group $group
SystemGroup root
EOT
  # Away from the system's message bus, where it would announce its queues as the system's.
  DBUS_SYSTEM_BUS_ADDRESS="unix:path=$cups_root/no-bus" \
    /usr/sbin/cupsd -f -c "$cups_root/cupsd.conf" -s "$cups_root/cups-files.conf" >"$cups_root/log/stderr" 2>&1 &
  cups_pid=$!
  export CUPS_SERVER="$cups_root/cups.sock"
  for _ in $(seq 100); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done
  if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    echo "The tests' CUPS scheduler did not start:" >&2
    tail -n 20 "$cups_root/log/error_log" "$cups_root/log/stderr" >&2 2>/dev/null || true
    return 1
  fi

  # cups-pdf's instance for the run: the system's settings, with the output in a folder of our
  # own making, open to the job's user (the tests may run as another user than the scheduler).
  cups_out=$(mktemp -d /tmp/tolvane-cups-pdf.XXXXXX)
  chmod 1777 "$cups_out"
  local instance
  instance=tolvane$(basename "$cups_root" | sed 's/^tolvane-cupsd\.//' | tr -cd 'A-Za-z0-9')
  cups_instance_conf=/etc/cups/cups-pdf-$instance.conf
  {
    grep -Ev '^[[:space:]]*(Out|Spool|Log)[[:space:]]' /etc/cups/cups-pdf.conf 2>/dev/null || true
    echo "Out $cups_out"
    echo "Spool $cups_root/pdf-spool"
    echo "Log $cups_root/log"
  } >"$cups_instance_conf"

  # The borders the printer cannot reach, in points: left 9, bottom 18, right 12, top 24.
  awk '
    /^\*HWMargins:/ { print "*HWMargins: 9 18 12 24"; next }
    /^\*ImageableArea / && match($0, /"[0-9.]+ [0-9.]+ [0-9.]+ [0-9.]+"/) {
      split(substr($0, RSTART + 1, RLENGTH - 2), v, " ")
      printf "%s\"%d %d %d %d\"\n", substr($0, 1, RSTART - 1), v[1] + 9, v[2] + 18, v[3] - 12, v[4] - 24
      next
    }
    { print }' /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >"$cups_root/borders.ppd"
  chmod 644 "$cups_root/borders.ppd"
  lpadmin -p "$cups_pdf_queue" -E -v "cups-pdf:/$instance" -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -o TitlePref=1
  lpadmin -p "$cups_borders_queue" -E -v "cups-pdf:/$instance" -P "$cups_root/borders.ppd" -o TitlePref=1

  export TOLVANE_CUPS_QUEUE="$cups_pdf_queue"
  export TOLVANE_CUPS_BORDERS_QUEUE="$cups_borders_queue"
  export TOLVANE_CUPS_BORDERS_PPD="$cups_root/borders.ppd"
  export TOLVANE_CUPS_OUT="$cups_out"
  export TOLVANE_CUPS_SPOOL="$cups_root/spool"
  # The scheduler keeps its job files for root alone: tests run as another user read copies,
  # kept up to date in a folder of the run's own.
  if [ "$tolvane_tester" != root ]; then
    local mirror
    mirror=$(mktemp -d /tmp/tolvane-cups-jobs.XXXXXX)
    chgrp "$group" "$mirror"
    chmod 750 "$mirror"
    cups_mirror "$cups_root/spool" "$mirror" &
    pids+=($!)
    export TOLVANE_CUPS_SPOOL="$mirror"
  fi
}

# Copies the job files of `from` to `to` as they appear and change, each copy whole (written
# aside, then renamed) and dated as the file it was made from, so that a file changed while it
# was copied is copied again.
cups_mirror() {
  local from=$1 to=$2 f name stamp
  while [ -d "$from" ] && [ -d "$to" ]; do
    for f in "$from"/c[0-9]* "$from"/d[0-9]*; do
      [ -f "$f" ] || continue
      name=${f##*/}
      [ "$f" -nt "$to/$name" ] || continue
      stamp=$(stat -c %.9Y "$f") || continue
      if cp "$f" "$to/.$name.part" 2>/dev/null && chmod 644 "$to/.$name.part" &&
        touch -d "@$stamp" "$to/.$name.part"; then
        mv -f "$to/.$name.part" "$to/$name"
      fi
    done
    sleep 0.1
  done
}

cups_stop() {
  if [ -n "$cups_pid" ]; then
    kill "$cups_pid" 2>/dev/null || true
    wait "$cups_pid" 2>/dev/null || true
    cups_pid=
  fi
  [ -z "$cups_instance_conf" ] || rm -f "$cups_instance_conf"
  cups_instance_conf=
  [ -z "$cups_root" ] || rm -rf "$cups_root"
  cups_root=
  [ -z "${cups_out:-}" ] || rm -rf "$cups_out"
  cups_out=
  case "${TOLVANE_CUPS_SPOOL:-}" in /tmp/tolvane-cups-jobs.*) rm -rf "$TOLVANE_CUPS_SPOOL" ;; esac
}

# --- a driverless photo printer ----------------------------------------------------------------
# ippeveprinter plays an IPP Everywhere photo printer: 4x6 and 5x7 with borderless variants, A6,
# A4 and Letter, photographic media types, three print qualities. It keeps each job it takes
# (PWG raster) in TOLVANE_IPP_OUT and logs every request with its attributes in TOLVANE_IPP_LOG.
# It lists Letter but refuses it (its media-size-supported leaves Letter out), as a printer
# whose tray holds no Letter does: the tests' refused job. The queue in front of it is made as
# desktops make one, with `lpadmin -m everywhere`. In CUPS 2.4 it needs avahi-daemon, which
# needs a system D-Bus: both are started when none runs, and stopped at the end.
ipp_queue=TolvaneTestIPP
ipp_pid=
ipp_dir=
ipp_daemons=()
ipp_queue_added=

ipp_attributes() {
  local col="" m size
  # name, width and length (hundredths of a millimetre), whether a borderless variant is listed
  for m in "na_index-4x6_4x6in 10160 15240 1" "na_5x7_5x7in 12700 17780 1" "iso_a6_105x148mm 10500 14800 0" \
           "iso_a4_210x297mm 21000 29700 0" "na_letter_8.5x11in 21590 27940 0"; do
    set -- $m
    size="MEMBER collection media-size {MEMBER integer x-dimension $2 MEMBER integer y-dimension $3}"
    size+=" MEMBER keyword media-size-name $1"
    col+="${col:+,}{$size MEMBER integer media-bottom-margin 318 MEMBER integer media-left-margin 318"
    col+=" MEMBER integer media-right-margin 318 MEMBER integer media-top-margin 318}"
    if [ "$4" = 1 ]; then
      col+=",{$size MEMBER integer media-bottom-margin 0 MEMBER integer media-left-margin 0"
      col+=" MEMBER integer media-right-margin 0 MEMBER integer media-top-margin 0}"
    fi
  done
  cat <<EOF
ATTR keyword media-supported na_index-4x6_4x6in,na_5x7_5x7in,iso_a6_105x148mm,iso_a4_210x297mm,na_letter_8.5x11in
ATTR keyword media-default na_index-4x6_4x6in
ATTR keyword media-ready na_index-4x6_4x6in,iso_a4_210x297mm
ATTR collection media-col-database $col
ATTR collection media-col-default {MEMBER collection media-size {MEMBER integer x-dimension 10160 MEMBER integer y-dimension 15240} MEMBER keyword media-size-name na_index-4x6_4x6in MEMBER integer media-bottom-margin 318 MEMBER integer media-left-margin 318 MEMBER integer media-right-margin 318 MEMBER integer media-top-margin 318 MEMBER keyword media-source main MEMBER keyword media-type stationery}
ATTR collection media-size-supported {MEMBER integer x-dimension 10160 MEMBER integer y-dimension 15240},{MEMBER integer x-dimension 12700 MEMBER integer y-dimension 17780},{MEMBER integer x-dimension 10500 MEMBER integer y-dimension 14800},{MEMBER integer x-dimension 21000 MEMBER integer y-dimension 29700}
ATTR integer media-bottom-margin-supported 0,318
ATTR integer media-left-margin-supported 0,318
ATTR integer media-right-margin-supported 0,318
ATTR integer media-top-margin-supported 0,318
ATTR keyword media-source-supported auto,main,photo
ATTR keyword media-type-supported auto,stationery,photographic,photographic-glossy,photographic-matte
ATTR enum print-quality-supported 3,4,5
ATTR enum print-quality-default 4
ATTR resolution pwg-raster-document-resolution-supported 150dpi,300dpi
ATTR resolution printer-resolution-supported 150dpi,300dpi
ATTR resolution printer-resolution-default 150dpi
ATTR keyword pwg-raster-document-type-supported srgb_8,sgray_8
ATTR keyword print-color-mode-supported auto,color,monochrome
ATTR keyword print-color-mode-default auto
ATTR boolean color-supported true
ATTR mimeMediaType document-format-supported image/pwg-raster
EOF
}

ipp_start() {
  if ! dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId >/dev/null 2>&1; then
    mkdir -p /run/dbus
    # A bus that ended without cleaning up leaves its pid file, and a new bus refuses to start.
    local old
    old=$(cat /run/dbus/pid 2>/dev/null || true)
    if [ -e /run/dbus/pid ] && ! { [ -n "$old" ] && grep -qs dbus-daemon "/proc/$old/comm"; }; then
      rm -f /run/dbus/pid
    fi
    dbus-daemon --system --nofork >/dev/null 2>&1 &
    ipp_daemons+=($!)
    for _ in $(seq 50); do
      dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId >/dev/null 2>&1 && break
      sleep 0.1
    done
  fi
  if ! avahi-daemon --check 2>/dev/null; then
    avahi-daemon >/dev/null 2>&1 &
    ipp_daemons+=($!)
    for _ in $(seq 50); do avahi-daemon --check 2>/dev/null && break; sleep 0.1; done
  fi
  # ippeveprinter takes either -f or -a: with -a its formats come from the attribute file, whose
  # document-format-supported (PWG raster alone) is the one the queue's PPD is made from.
  local dir port=$(( 20000 + RANDOM % 20000 ))
  ipp_dir=$(mktemp -d /tmp/tolvane-ipp.XXXXXX)
  # The tests read the jobs it keeps and its log, as the clone's owner.
  chmod 755 "$ipp_dir"
  dir=$ipp_dir
  mkdir "$dir/out"
  ipp_attributes >"$dir/printer.conf"
  ippeveprinter -v -v -k -a "$dir/printer.conf" -d "$dir/out" -p "$port" "$ipp_queue" >"$dir/printer.log" 2>&1 &
  ipp_pid=$!
  # Ready when it answers a plain Get-Printer-Attributes (CUPS' own get-printer-attributes.test
  # also checks the answer, which the doubled format list above fails).
  cat >"$dir/ready.test" <<'EOT'
{
  OPERATION Get-Printer-Attributes
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR keyword requested-attributes printer-state
  STATUS successful-ok
}
EOT
  local up=
  for _ in $(seq 100); do
    ipptool -q "ipp://localhost:$port/ipp/print" "$dir/ready.test" 2>/dev/null && up=yes && break
    sleep 0.1
  done
  if [ -z "$up" ]; then
    # Without it the driverless print tests would wait on a queue nobody serves.
    echo "The driverless test printer (ippeveprinter) did not start:" >&2
    tail -n 20 "$dir/printer.log" >&2
    return 1
  fi
  ipp_queue_added=yes
  lpadmin -p "$ipp_queue" -E -v "ipp://localhost:$port/ipp/print" -m everywhere
  export TOLVANE_IPP_QUEUE="$ipp_queue"
  export TOLVANE_IPP_OUT="$dir/out"
  export TOLVANE_IPP_LOG="$dir/printer.log"
}

ipp_stop() {
  if [ -n "$ipp_queue_added" ]; then
    lpadmin -x "$ipp_queue" 2>/dev/null || true
    ipp_queue_added=
  fi
  if [ -n "$ipp_pid" ]; then
    kill "$ipp_pid" 2>/dev/null || true
    wait "$ipp_pid" 2>/dev/null || true
    ipp_pid=
  fi
  # avahi-daemon before the D-Bus it talks to.
  local i
  for ((i = ${#ipp_daemons[@]} - 1; i >= 0; i--)); do
    kill "${ipp_daemons[i]}" 2>/dev/null || true
    wait "${ipp_daemons[i]}" 2>/dev/null || true
  done
  ipp_daemons=()
  [ -z "$ipp_dir" ] || rm -rf "$ipp_dir"
  ipp_dir=
}

# --- end of CUPS ------------------------------------------------------------------------------

services_start() {
  trap services_stop EXIT
  cups_start
  ipp_start
  # An X server of our own for the tests that need a real one (drag and drop between programs).
  local display=:$(( 90 + RANDOM % 100 ))
  Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  export TOLVANE_TEST_DISPLAY="$display"
}

