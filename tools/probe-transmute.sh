#!/usr/bin/env bash
# Opens what the converter writes in the heavy outside readers, by hand (not
# run by CI): LibreOffice (libreoffice-writer-nogui, -calc-nogui,
# -impress-nogui) and epubcheck. Converts the given PDFs (default: five corpus
# files) with transmute_probe to docx, xlsx, pptx, rtf and epub, then
#   docx, rtf -> soffice --convert-to txt, and the words compared with pdftotext;
#   xlsx      -> soffice --convert-to csv;
#   pptx      -> soffice --convert-to pdf -> pdftotext;
#   epub      -> epubcheck.
# usage: tools/probe-transmute.sh BUILD_DIR [file.pdf ...]
set -uo pipefail

build=${1:?usage: $0 BUILD_DIR [file.pdf ...]}
shift
here=$(cd "$(dirname "$0")/.." && pwd)
corpus="$here/../shared/corpus/pdf"
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  for f in pdfjs-freeculture.pdf pdfjs-tracemonkey.pdf pdfjs-labelled_pages.pdf pdfjs-outlines_se.pdf pdfjs-issue6127.pdf; do
    [ -f "$corpus/$f" ] && files+=("$corpus/$f")
  done
fi
probe="$build/bin/transmute_probe"
[ -x "$probe" ] || { echo "no $probe (build with -DQW_BUILD_BENCH=ON)"; exit 1; }
have() { command -v "$1" >/dev/null 2>&1; }
have soffice || echo "soffice not installed: LibreOffice checks skipped"
have epubcheck || echo "epubcheck not installed: e-book checks skipped"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Shares of pdftotext's words found in a text, in order (difflib's ratio).
similar() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import difflib, sys
a = open(sys.argv[1], errors='replace').read().split()
b = open(sys.argv[2], errors='replace').read().split()
print('%.3f' % difflib.SequenceMatcher(None, a, b).ratio())
PY
}

for pdf in "${files[@]}"; do
  name=$(basename "$pdf" .pdf)
  echo "== $name"
  pdftotext "$pdf" "$out/$name.ref.txt" 2>/dev/null
  for ext in docx xlsx pptx rtf epub; do
    if ! "$probe" "$pdf" "$ext" "$out/$name.$ext" >/dev/null 2>&1; then
      echo "  $ext: conversion failed"
      continue
    fi
    case $ext in
      docx|rtf)
        if have soffice; then
          mkdir -p "$out/$ext" && soffice --headless --convert-to txt:Text --outdir "$out/$ext" "$out/$name.$ext" >/dev/null 2>&1
          if [ -f "$out/$ext/$name.txt" ]; then
            echo "  $ext: LibreOffice opened it; words vs pdftotext $(similar "$out/$name.ref.txt" "$out/$ext/$name.txt")"
          else
            echo "  $ext: LibreOffice could not open it"
          fi
        fi ;;
      xlsx)
        if have soffice; then
          mkdir -p "$out/xlsx" && soffice --headless --convert-to csv --outdir "$out/xlsx" "$out/$name.xlsx" >/dev/null 2>&1
          [ -f "$out/xlsx/$name.csv" ] && echo "  xlsx: LibreOffice opened it, $(wc -l <"$out/xlsx/$name.csv") rows" \
            || echo "  xlsx: LibreOffice could not open it"
        fi ;;
      pptx)
        if have soffice; then
          mkdir -p "$out/pptx" && soffice --headless --convert-to pdf --outdir "$out/pptx" "$out/$name.pptx" >/dev/null 2>&1
          if [ -f "$out/pptx/$name.pdf" ]; then
            pdftotext "$out/pptx/$name.pdf" "$out/pptx/$name.txt"
            echo "  pptx: LibreOffice opened it, $(pdfinfo "$out/pptx/$name.pdf" | awk '/^Pages/ {print $2}') slides;" \
                 "words vs pdftotext $(similar "$out/$name.ref.txt" "$out/pptx/$name.txt")"
          else
            echo "  pptx: LibreOffice could not open it"
          fi
        fi ;;
      epub)
        if have epubcheck; then
          epubcheck "$out/$name.epub" >"$out/$name.epubcheck" 2>&1
          echo "  epub: epubcheck $(grep -cE '^(ERROR|FATAL)' "$out/$name.epubcheck") errors," \
               "$(grep -c '^WARNING' "$out/$name.epubcheck") warnings"
        fi ;;
    esac
  done
done
