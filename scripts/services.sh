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
# A scheduler of our own (unless one already runs), the cups-pdf virtual printer, and a copy of
# it whose PPD declares unprintable borders. Qt's PDF of each job is kept in the spool folder
# for the tests to read. Everything changed in /etc/cups is put back when the run ends.
cups_pdf_queue=TolvaneTestPDF
cups_borders_queue=TolvaneTestBorders
cups_saved=$(mktemp -d)
cups_queues_added=
cups_own=

cups_start() {
  local f
  for f in cupsd.conf cupsd.conf.O cups-pdf.conf printers.conf printers.conf.O; do
    [ -e "/etc/cups/$f" ] && cp -p "/etc/cups/$f" "$cups_saved/$f"
  done
  touch "$cups_saved/saved"
  if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    /usr/sbin/cupsd -f >"$cups_saved/cupsd.log" 2>&1 &
    cups_pid=$!
    cups_own=yes
    for _ in $(seq 100); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done
  fi
  lpstat -r | grep -q "is running"

  # The borders the printer cannot reach, in points: left 9, bottom 18, right 12, top 24.
  awk '
    /^\*HWMargins:/ { print "*HWMargins: 9 18 12 24"; next }
    /^\*ImageableArea / && match($0, /"[0-9.]+ [0-9.]+ [0-9.]+ [0-9.]+"/) {
      split(substr($0, RSTART + 1, RLENGTH - 2), v, " ")
      printf "%s\"%d %d %d %d\"\n", substr($0, 1, RSTART - 1), v[1] + 9, v[2] + 18, v[3] - 12, v[4] - 24
      next
    }
    { print }' /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >"$cups_saved/borders.ppd"
  cups_queues_added=yes
  lpadmin -p "$cups_pdf_queue" -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -o TitlePref=1 2>/dev/null
  lpadmin -p "$cups_borders_queue" -E -v cups-pdf:/ -P "$cups_saved/borders.ppd" -o TitlePref=1 2>/dev/null

  # In a folder of our own making: the clone's owner could swap a folder inside the clone for a
  # link, and root would then open someone else's folder to all.
  cups_out=$(mktemp -d /tmp/tolvane-cups-pdf.XXXXXX)
  chmod 1777 "$cups_out"
  sed -i '/^Out[[:space:]]/d' /etc/cups/cups-pdf.conf
  echo "Out $cups_out" >>/etc/cups/cups-pdf.conf
  cupsctl PreserveJobFiles=Yes
  for _ in $(seq 100); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done

  local spool
  spool=$(sed -n 's/^RequestRoot[[:space:]]\{1,\}//p' /etc/cups/cups-files.conf | tail -n 1)
  export TOLVANE_CUPS_QUEUE="$cups_pdf_queue"
  export TOLVANE_CUPS_BORDERS_QUEUE="$cups_borders_queue"
  export TOLVANE_CUPS_OUT="$cups_out"
  export TOLVANE_CUPS_SPOOL="${spool:-/var/spool/cups}"
}

cups_stop() {
  if [ -n "$cups_queues_added" ]; then
    lpadmin -x "$cups_pdf_queue" 2>/dev/null || true
    lpadmin -x "$cups_borders_queue" 2>/dev/null || true
    rm -f "/etc/cups/ppd/$cups_pdf_queue".* "/etc/cups/ppd/$cups_borders_queue".*
    cups_queues_added=
  fi
  if [ -n "$cups_pid" ]; then
    kill "$cups_pid" 2>/dev/null || true
    wait "$cups_pid" 2>/dev/null || true
    cups_pid=
  fi
  # With the scheduler stopped, its files are as they were before the run.
  if [ -n "$cups_own" ] && [ -e "$cups_saved/saved" ]; then
    local f
    for f in cupsd.conf cupsd.conf.O cups-pdf.conf printers.conf printers.conf.O; do
      if [ -e "$cups_saved/$f" ]; then cp -p "$cups_saved/$f" "/etc/cups/$f"; else rm -f "/etc/cups/$f"; fi
    done
  elif [ -e "$cups_saved/cups-pdf.conf" ]; then
    # A scheduler that ran before us keeps running: only what we changed is put back.
    cupsctl PreserveJobFiles=No 2>/dev/null || true
    cp -p "$cups_saved/cups-pdf.conf" /etc/cups/cups-pdf.conf
  fi
  cups_own=
  rm -rf "$cups_saved"
  [ -z "${cups_out:-}" ] || rm -rf "$cups_out"
  cups_out=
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

