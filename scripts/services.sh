# Sourced by test.sh and bench.sh (with `root` set to the top of the tree): starts the services
# the tests and benchmarks use, an X server for real drags and a CUPS scheduler with two
# virtual printers, and stops them by their pid when the calling script ends, whatever its
# outcome. Run as root.
pids=()
cups_pid=
services_stop() {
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

  cups_out="$root/build/cups-pdf-out"
  rm -rf "$cups_out" && mkdir -p "$cups_out" && chmod 1777 "$cups_out"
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
}

# --- end of CUPS ------------------------------------------------------------------------------

services_start() {
  trap services_stop EXIT
  cups_start
  # An X server of our own for the tests that need a real one (drag and drop between programs).
  local display=:$(( 90 + RANDOM % 100 ))
  Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  export TOLVANE_TEST_DISPLAY="$display"
}

