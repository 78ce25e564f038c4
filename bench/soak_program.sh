#!/bin/sh
# The soak cycle in the real program: one running instance on an X server of
# its own, the 40 largest corpus files handed to it by a second start, Ctrl+W
# on every tab, ROUNDS times over; VmRSS at the start, with all open and after
# each close-all. Needs xvfb-run, openbox and xdotool. Run by hand:
#
#   xvfb-run -a -s "-screen 0 1600x1000x24" bench/soak_program.sh build/bin/Quireworks [ROUNDS]
PROG=$(realpath "$1"); ROUNDS=${2:-4}
CORPUS=$(dirname "$(realpath "$0")")/../../shared/corpus/pdf
FILES=$(ls -S "$CORPUS" | head -40 | sed "s|^|$CORPUS/|")
WORK=$(mktemp -d)
export HOME=$WORK/home XDG_RUNTIME_DIR=$WORK/run XDG_CONFIG_HOME=$WORK/home/.config
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
openbox >/dev/null 2>&1 &
WM=$!
sleep 1
"$PROG" >"$WORK/program.log" 2>&1 &
PID=$!
sleep 8
# The welcome window of a first start.
for W in $(xdotool search --pid $PID --onlyvisible --name '^Quireworks$'); do
  xdotool windowactivate --sync "$W" key Escape
done
sleep 2
rss() { awk '/VmRSS/ {printf "%.1f", $2 / 1024}' /proc/$PID/status; }
echo "start              $(rss) MB"
round=1
while [ $round -le "$ROUNDS" ]; do
  "$PROG" $FILES >/dev/null 2>&1
  sleep 25
  echo "round $round all open    $(rss) MB"
  WIN=$(xdotool search --pid $PID --onlyvisible --name . | head -1)
  xdotool windowactivate --sync "$WIN" 2>/dev/null
  i=0
  while [ $i -lt 40 ]; do xdotool key --window "$WIN" ctrl+w; sleep 0.4; i=$((i + 1)); done
  sleep 5
  echo "round $round all closed  $(rss) MB"
  round=$((round + 1))
done
kill $PID; wait $PID 2>/dev/null
kill $WM
rm -rf "$WORK"
