#!/usr/bin/env python3
"""Prints the text a converted file holds, read the way other programs read it.

usage: outside_text.py KIND PATH   (KIND: docx, xlsx, pptx, epub)
"""
import re
import sys
import zipfile


def docx_text(path):
    import docx
    document = docx.Document(path)
    out = [p.text for p in document.paragraphs]
    for table in document.tables:
        for row in table.rows:
            out.append(" ".join(cell.text for cell in row.cells))
    return "\n".join(out)


def xlsx_text(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    out = []
    for sheet in book.worksheets:
        out.append("[%s]" % sheet.title)
        for row in sheet.iter_rows(values_only=True):
            out.append("\t".join("" if v is None else "%s:%s" % (type(v).__name__, v) for v in row))
    return "\n".join(out)


def numbered(names, pattern):
    found = [(int(m.group(1)), n) for n in names for m in [re.fullmatch(pattern, n)] if m]
    return [n for _, n in sorted(found)]


def pptx_text(path):
    with zipfile.ZipFile(path) as z:
        out = []
        for name in numbered(z.namelist(), r"ppt/slides/slide(\d+)\.xml"):
            xml = z.read(name).decode("utf-8")
            out.append(" ".join(re.findall(r"<a:t>([^<]*)</a:t>", xml)))
        return "\n".join(out)


def epub_text(path):
    with zipfile.ZipFile(path) as z:
        out = []
        for name in numbered(z.namelist(), r"OEBPS/page-(\d+)\.xhtml"):
            xml = z.read(name).decode("utf-8")
            out.append(re.sub(r"<[^>]+>", " ", xml))
        return "\n".join(out)


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    print({"docx": docx_text, "xlsx": xlsx_text, "pptx": pptx_text, "epub": epub_text}[kind](path))
