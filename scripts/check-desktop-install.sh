#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks it from outside as a
# desktop would: the desktop entry and AppStream data validate, the entry can
# become the default for PDF files, every library of the installed program
# resolves inside the prefix or the system, and the entry's Exec line opens
# a PDF given to it.
#   check-desktop-install.sh BUILD_DIR PDF_FILE
set -euo pipefail
build=$1
pdf=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

plist_value() { sed -n "/<key>$1<\/key>/{n;s/.*<string>\(.*\)<\/string>.*/\1/p}" "$(dirname "$0")/../app/Resources/Shell/Info.plist"; }
id=$(plist_value CFBundleIdentifier)
binary=$(plist_value CFBundleExecutable)
entry=$prefix/share/applications/$id.desktop
for f in "$entry" "$prefix/share/metainfo/$id.metainfo.xml" "$prefix/share/icons/hicolor/scalable/apps/$id.svg" \
         "$prefix/share/icons/hicolor/16x16/apps/$id.png" "$prefix/share/icons/hicolor/512x512/apps/$id.png" \
         "$prefix/bin/$binary"; do
  [ -e "$f" ] || { echo "missing: $f"; exit 1; }
done
desktop-file-validate "$entry"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
grep -qx "MimeType=application/pdf;" "$entry"
grep -qx "Exec=$prefix/bin/$binary %F" "$entry"

# Every library found, none from the build tree.
libs=$(ldd "$prefix/bin/$binary")
if grep -q "not found" <<<"$libs"; then echo "$libs"; exit 1; fi
if grep -q "$(realpath "$build")" <<<"$libs"; then echo "libraries of the build tree:"; echo "$libs"; exit 1; fi

# The entry as the default for PDF files.
export XDG_DATA_DIRS=$prefix/share:/usr/share XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config HOME=$work/home
export XDG_RUNTIME_DIR=$work/run TMPDIR=$work/tmp
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME/Brightfold" "$HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[General]\nisFirstRun=true\n' >"$XDG_CONFIG_HOME/Brightfold/Quireworks.ini"
xdg-mime default "$id.desktop" application/pdf
[ "$(xdg-mime query default application/pdf)" = "$id.desktop" ] || { echo "not the default for PDF"; exit 1; }

# Started through its entry with a PDF, it opens the PDF.
export QT_QPA_PLATFORM=offscreen
gio launch "$entry" "$pdf" &
log=$XDG_DATA_HOME/Brightfold/Quireworks/LogReport/Log/Log.txt
for _ in $(seq 200); do
  if [ -f "$log" ] && tr '\0' '\n' <"$log" | grep -q "Open Document.*$pdf"; then break; fi
  sleep 0.1
done
pid=$(pgrep -f -x "$prefix/bin/$binary $pdf" || true)
tr '\0' '\n' <"$log" 2>/dev/null | grep -q "Open Document.*$pdf" || { echo "the PDF was not opened"; [ -z "$pid" ] || kill "$pid"; exit 1; }
[ -n "$pid" ] || { echo "no program started from the entry"; exit 1; }
kill -TERM "$pid"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "did not end on SIGTERM"; kill -KILL "$pid"; exit 1; fi
echo "installed as $id into a temporary prefix: entry, metainfo, icons, libraries and launch checked"
