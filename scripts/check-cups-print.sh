#!/usr/bin/env bash
# Prints through a real CUPS queue, by hand (not part of CI): a cupsd of its
# own in a temporary folder with the cups-pdf virtual printer as its default
# queue, the program under Xvfb with a window manager, File > Print answered
# with Return; the PDF that cups-pdf writes is checked as the print-to-file
# tests check theirs. Then a long print is cancelled from its progress window
# and the queue must be left with no job and cups-pdf with no new file.
#
#   scripts/check-cups-print.sh [build dir] [PDF]
#
# Needs, besides what scripts/setup-deps.sh installs (run as root, since the
# cups-pdf backend runs as root and writes to the job user's ~/PDF):
#   apt-get install cups cups-client printer-driver-cups-pdf xdotool
set -euo pipefail

BUILD=${1:-build}
SOURCE=${2:-$(dirname "$0")/../../shared/corpus/pdf/pdfjs-tracemonkey.pdf}
LONG=$(dirname "$0")/../../shared/corpus/pdf/pdfjs-freeculture.pdf
PROGRAM=$BUILD/bin/Quireworks

for tool in cupsd lpadmin lpstat xdotool Xvfb openbox pdftotext pdfinfo pdfimages; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (see the header of this script)"; exit 2; }
done
[ -x /usr/lib/cups/backend/cups-pdf ] || { echo "missing: printer-driver-cups-pdf"; exit 2; }
[ -x "$PROGRAM" ] || { echo "no program at $PROGRAM"; exit 2; }
[ -f "$SOURCE" ] || { echo "no file at $SOURCE"; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "run as root: the cups-pdf backend must run as root"; exit 2; }

WORK=$(mktemp -d /tmp/qw-cups.XXXXXX)
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  # What cups-pdf wrote for this run goes with it.
  if [ -n "${OUT:-}" ] && [ -f "$WORK/started" ]; then
    find "$OUT" -maxdepth 1 -name '*.pdf' -newer "$WORK/started" -delete 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

# The server: its own folders, a socket of its own, no browsing.
mkdir -p "$WORK"/{etc/ppd,spool/tmp,cache,state,log,home,config/Brightfold,data,run,tmp}
chmod 700 "$WORK/run"
# Not the first launch: the welcome carousel would cover the window.
printf '[General]\nisFirstRun=true\n' >"$WORK/config/Brightfold/Quireworks.ini"
cat >"$WORK/etc/cups-files.conf" <<EOF
ServerRoot $WORK/etc
RequestRoot $WORK/spool
TempDir $WORK/spool/tmp
CacheDir $WORK/cache
StateDir $WORK/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
AccessLog $WORK/log/access_log
ErrorLog $WORK/log/error_log
PageLog $WORK/log/page_log
User lp
Group lp
SystemGroup root
EOF
cat >"$WORK/etc/cupsd.conf" <<EOF
Listen $WORK/cups.sock
Browsing No
LogLevel info
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
# The filters run as lp: they read the queue's PPD and the spooled files.
chmod 755 "$WORK"
chmod -R a+rX "$WORK/etc" "$WORK/spool"
chgrp -R lp "$WORK/spool"
chmod 1777 "$WORK/spool/tmp"
cupsd -f -c "$WORK/etc/cupsd.conf" -s "$WORK/etc/cups-files.conf" &
PIDS+=($!)
export CUPS_SERVER=$WORK/cups.sock
for _ in $(seq 50); do lpstat -r >/dev/null 2>&1 && break; sleep 0.2; done
lpstat -r
lpadmin -p QwPDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
lpadmin -d QwPDF
lpstat -p -d

# cups-pdf writes into ~/PDF of the job's user.
OUT=$(getent passwd "$(id -un)" | cut -d: -f6)/PDF
mkdir -p "$OUT"
touch "$WORK/started"

# A display of its own (Xvfb picks a free number) and its window manager.
Xvfb -displayfd 5 -screen 0 1600x1000x24 -nolisten tcp 5>"$WORK/display" &
PIDS+=($!)
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(cat "$WORK/display")
openbox >/dev/null 2>&1 &
PIDS+=($!)
sleep 1

start_program() {
  HOME=$WORK/home XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data XDG_RUNTIME_DIR=$WORK/run TMPDIR=$WORK/tmp \
    QT_QPA_PLATFORM=xcb "$PROGRAM" "$1" &
  PROGRAM_PID=$!
  PIDS+=("$PROGRAM_PID")
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --all --pid "$PROGRAM_PID" --name "$(basename "$1")" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "no window of the program"; exit 1; }
  sleep 3 # the page drawn, the window settled
  xdotool windowactivate --sync "$window"
}

# File > Print, the dialog's default printer (our queue), Return to print.
print_with_dialog() {
  xdotool key --window "$window" ctrl+p
  dialog=""
  for _ in $(seq 100); do
    dialog=$(xdotool search --all --pid "$PROGRAM_PID" --name "^Print$" 2>/dev/null | grep -v "^$window$" | head -1 || true)
    [ -n "$dialog" ] && break
    sleep 0.2
  done
  [ -n "$dialog" ] || { echo "no print dialog"; exit 1; }
  sleep 1
  import -window root "$WORK/dialog.png" 2>/dev/null || true
  xdotool windowactivate --sync "$dialog" key Return 2>/dev/null || xdotool key Return
}

# The progress sheet: the program's other window of a real size on screen.
progress_sheet() {
  for w in $(xdotool search --all --onlyvisible --pid "$PROGRAM_PID" --name "" 2>/dev/null | grep -v "^$window$"); do
    width=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | sed -n 's/^WIDTH=//p')
    [ "${width:-0}" -gt 100 ] && { echo "$w"; return; }
  done
}

# What cups-pdf wrote since `mark` (the same job number of an earlier
# server writes the same name again).
mark() { touch "$WORK/mark"; sleep 1; }
new_output() { find "$OUT" -maxdepth 1 -name '*.pdf' -newer "$WORK/mark" -printf '%f\n' 2>/dev/null | head -1; }

echo "== print $SOURCE"
mark
start_program "$SOURCE"
print_with_dialog
printed=""
for _ in $(seq 300); do
  printed=$(new_output)
  if [ -n "$printed" ] && [ -z "$(lpstat -o 2>/dev/null)" ]; then break; fi
  sleep 0.5
done
[ -n "$printed" ] || { echo "FAIL: cups-pdf wrote nothing"; grep -v "^D" "$WORK/log/error_log" | tail -8; [ -n "${KEEP:-}" ] && cp "$WORK/dialog.png" /tmp/qw-cups-dialog.png; exit 1; }
printed=$OUT/$printed
echo "cups-pdf wrote $printed"

fail=0
pages() { pdfinfo "$1" | awk '/^Pages:/ {print $2}'; }
src_pages=$(pages "$SOURCE")
out_pages=$(pages "$printed")
echo "pages: source $src_pages, printed $out_pages"
[ "$src_pages" = "$out_pages" ] || { echo "FAIL: page count"; fail=1; }
src_size=$(stat -c %s "$SOURCE")
out_size=$(stat -c %s "$printed")
echo "size: source $src_size, printed $out_size bytes"
[ "$out_size" -le $((3 * src_size)) ] || { echo "FAIL: printed file over 3 x the source"; fail=1; }

# The words of each source page are found on the printed page (>= 99 % of
# pages). cups-pdf goes through PostScript and Ghostscript, which may turn
# fonts into Type 3 ones without text: the source printed by lp itself is
# the measure of what the queue keeps.
readable_pages() {
  local readable=0
  for p in $(seq "$src_pages"); do
    want=$(pdftotext -f "$p" -l "$p" "$SOURCE" - | tr -cs '[:alnum:]' '\n' | awk 'length > 3' | sort -u)
    got=$(pdftotext -f "$p" -l "$p" "$1" - 2>/dev/null | tr -cs '[:alnum:]' '\n' | sort -u)
    total=$(echo "$want" | grep -c . || true)
    missing=$(comm -23 <(echo "$want") <(echo "$got") | grep -c . || true)
    if [ "$total" -eq 0 ] || [ "$missing" -le $((total / 100)) ]; then readable=$((readable + 1)); fi
  done
  echo "$readable"
}
readable=$(readable_pages "$printed")
mark
lp -d QwPDF "$SOURCE" >/dev/null
control=""
for _ in $(seq 300); do
  control=$(new_output)
  if [ -n "$control" ] && [ -z "$(lpstat -o 2>/dev/null)" ]; then break; fi
  sleep 0.5
done
control_readable=$([ -n "$control" ] && readable_pages "$OUT/$control" || echo 0)
echo "pages whose words read back: $readable of $src_pages (the source printed by lp: $control_readable)"
if [ $((readable * 100)) -lt $((src_pages * 99)) ]; then
  if [ "$readable" -ge "$control_readable" ]; then
    echo "note: the queue loses the words of the source as well"
  else
    echo "FAIL: words lost"
    fail=1
  fi
fi

# Vector pages: no page-size image where the source has none.
src_images=$(pdfimages -list "$SOURCE" | tail -n +3 | wc -l)
out_images=$(pdfimages -list "$printed" | tail -n +3 | wc -l)
echo "images: source $src_images, printed $out_images"
[ "$out_images" -le "$src_images" ] || { echo "FAIL: images the source does not have"; fail=1; }
kill "$PROGRAM_PID" 2>/dev/null || true
wait "$PROGRAM_PID" 2>/dev/null || true

# A long print cancelled from its progress window: no job stays in the
# queue and cups-pdf writes nothing.
if [ -f "$LONG" ]; then
  echo "== cancel a print of $LONG, three times over"
  qpdf --empty --pages "$LONG" "$LONG" "$LONG" -- "$WORK/long.pdf"
  mark
  start_program "$WORK/long.pdf"
  print_with_dialog
  sheet=""
  for _ in $(seq 100); do
    sheet=$(progress_sheet)
    [ -n "$sheet" ] && break
    sleep 0.1
  done
  [ -n "$sheet" ] || { echo "FAIL: no progress window"; exit 1; }
  sleep 1
  # The sheet's Cancel button has the focus: Space presses it.
  echo "cancelling from window $sheet ($(xdotool getwindowname "$sheet"))"
  xdotool windowactivate --sync "$sheet" key space
  sleep 5
  left=$(lpstat -o 2>/dev/null | wc -l)
  echo "jobs left in the queue: $left"
  grep -E "Job [0-9]+\] (Job canceled|Canceled)" "$WORK/log/error_log" | tail -2 || true
  [ "$left" -eq 0 ] || { echo "FAIL: a job stayed in the queue"; lpstat -l -o; fail=1; }
  grep -qE "Job [0-9]+\] Job canceled" "$WORK/log/error_log" || { echo "FAIL: no job was cancelled"; fail=1; }
  [ -z "$(new_output)" ] || { echo "FAIL: the cancelled print came out: $(new_output)"; fail=1; }
  kill "$PROGRAM_PID" 2>/dev/null || true
fi

[ "$fail" -eq 0 ] && echo "PASS" || echo "FAILED"
exit "$fail"
