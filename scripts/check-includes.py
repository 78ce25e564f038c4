#!/usr/bin/env python3
"""Fails on a quoted include that names another folder's header bare.

A header of the same folder is included by its name; any other by its path
from its library's include root ("Shell/MVProduct.h", "testsupport/PdfBuilder.h").
"""
import os
import re
import sys

TREES = ["app", "folium", "groundwork", "fieldscript", "platform", "plugins", "testsupport", "bench"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+\.h)"', re.M)


def main(top):
    bad = []
    for tree in TREES:
        for folder, _, files in os.walk(os.path.join(top, tree)):
            for name in files:
                if not name.endswith((".h", ".cpp", ".c")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for m in INCLUDE.finditer(text):
                    if not os.path.exists(os.path.join(folder, m.group(1))):
                        line = text.count("\n", 0, m.start()) + 1
                        bad.append(f"{os.path.relpath(path, top)}:{line}: #include \"{m.group(1)}\"")
    for b in bad:
        print(b)
    if bad:
        print(f"{len(bad)} include(s) name another folder's header without its folder")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
