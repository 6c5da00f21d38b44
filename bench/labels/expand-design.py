#!/usr/bin/env python3
"""Writes the shipping-label benchmark document with its one label repeated N times, numbered.

    bench/labels/expand-design.py N > labels.xml
"""
import pathlib
import re
import sys


def main():
    if len(sys.argv) != 2 or not sys.argv[1].isdigit():
        sys.exit(__doc__.strip())
    count = int(sys.argv[1])
    design = (pathlib.Path(__file__).parent / "shipping-label-4x6.xml").read_text(encoding="utf-8")
    match = re.search(r"<label>.*?</label>", design, re.S)
    label = match.group(0)
    out = [design[: match.start()]]
    for i in range(count):
        out.append(label.replace("@SERIAL@", "%010d" % (1000000 + i)).replace("@ITEM@", "%07d" % i) + "\n")
    out.append(design[match.end():])
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
