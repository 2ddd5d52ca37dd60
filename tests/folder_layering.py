#!/usr/bin/env python3
"""The program's folders are layers: no folder includes a header of a folder
that includes one of its own, directly or through others, so that each
library builds on the ones below it only. Prints the loop and fails when one
appears.

    folder_layering.py SOURCE_DIR
"""
import collections
import os
import re
import sys

source = sys.argv[1]
skipped = {"tests", "bench", "build", "docs", "man", "packaging", "scripts", "cmake"}
folders = [d for d in sorted(os.listdir(source))
           if os.path.isdir(os.path.join(source, d)) and not d.startswith((".", "build")) and d not in skipped]

headers = collections.defaultdict(set)  # header name -> folders holding one of that name
files = []
for folder in folders:
    for root, _, names in os.walk(os.path.join(source, folder)):
        for name in names:
            if name.endswith((".h", ".cpp")):
                files.append((folder, os.path.join(root, name)))
                if name.endswith(".h"):
                    headers[name].add(folder)

uses = collections.defaultdict(set)  # folder -> folders whose headers it includes
include = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)
for folder, path in files:
    with open(path, encoding="utf-8", errors="replace") as text:
        for included in include.findall(text.read()):
            for other in headers.get(os.path.basename(included), ()):
                if other != folder:
                    uses[folder].add(other)

def loop_from(start):
    """A path of includes from start back to start, or None."""
    stack, seen = [(start, [start])], set()
    while stack:
        folder, path = stack.pop()
        for other in sorted(uses[folder]):
            if other == start:
                return path + [start]
            if other not in seen:
                seen.add(other)
                stack.append((other, path + [other]))
    return None

loops = [loop for loop in (loop_from(folder) for folder in folders) if loop]
for loop in loops:
    print("loop between folders: " + " -> ".join(loop))
if loops:
    sys.exit(1)
print(f"{len(folders)} folders, no loop between them")
