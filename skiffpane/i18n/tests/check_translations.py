#!/usr/bin/env python3
"""Fails when a translation file misses a text of its sources, keeps as live a text they no longer
have, or leaves a live text unfinished or with an empty translation: a user would see the English.
Texts the sources no longer have stay in the file marked obsolete, for the translator.

    check_translations.py LUPDATE SOURCES TS... -- LUPDATE_OPTIONS...
    check_translations.py --compiled LCONVERT QM TS

SOURCES is what lupdate takes for its sources: a file, or @ and a file that lists them.

Runs lupdate as `make translations` does, on a copy of each file in a temporary folder, and compares
the texts of each copy with those of the file. Names every text that differs, file by file.

With --compiled, fails unless the compiled QM holds exactly the finished live texts of TS (none of
the obsolete or unfinished ones).
"""

import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

GONE = {"obsolete", "vanished"}


def texts(ts_file):
    """The (context, source) of every message of the file still in use (not marked gone), and of those
    whose translation is unfinished or empty, with which of the two."""
    live, undone = set(), {}
    for context in ElementTree.parse(ts_file).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            key = (name, message.findtext("source"))
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else None
            if kind in GONE:
                continue
            live.add(key)
            forms = [] if translation is None else list(translation.iter("numerusform")) or [translation]
            if kind == "unfinished":
                undone[key] = "unfinished"
            elif not forms or not all((form.text or "").strip() for form in forms):
                undone[key] = "with an empty translation"
    return live, undone


def describe(key):
    context, source = key
    return '"%s" (%s)' % (source, context)


def check_compiled(lconvert, qm, ts):
    live, undone = texts(ts)
    with tempfile.TemporaryDirectory(prefix="skiffpane-qm-") as scratch:
        readable = Path(scratch) / "compiled.ts"
        run = subprocess.run([lconvert, "-i", qm, "-o", str(readable)], capture_output=True, text=True)
        if run.returncode != 0:
            print("lconvert failed:\n" + run.stdout + run.stderr, file=sys.stderr)
            return 1
        held, _ = texts(readable)
    wanted = live - set(undone)
    name = Path(qm).name
    faults = ["%s lacks %s" % (name, describe(k)) for k in sorted(wanted - held)]
    faults += ["%s holds %s" % (name, describe(k)) for k in sorted(held - wanted)]
    for fault in faults:
        print(fault)
    if not faults:
        print("%s holds the %d finished texts of %s" % (name, len(held), Path(ts).name))
    return 1 if faults else 0


def main(argv):
    if argv[1] == "--compiled":
        return check_compiled(*argv[2:5])
    split = argv.index("--")
    lupdate, sources, *ts_files = argv[1:split]
    options = argv[split + 1:]
    faults, untranslated = [], []
    with tempfile.TemporaryDirectory(prefix="skiffpane-ts-") as scratch:
        copies = [Path(scratch) / Path(ts).name for ts in ts_files]
        for ts, copy in zip(ts_files, copies):
            shutil.copyfile(ts, copy)
        run = subprocess.run([lupdate, *options, sources, "-ts", *map(str, copies)],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print("lupdate failed:\n" + run.stdout + run.stderr, file=sys.stderr)
            return 1
        for ts, copy in zip(ts_files, copies):
            live, undone = texts(ts)
            wanted, _ = texts(copy)
            name = Path(ts).name
            faults += ["%s misses %s" % (name, describe(k)) for k in sorted(wanted - live)]
            faults += ["%s keeps obsolete %s" % (name, describe(k)) for k in sorted(live - wanted)]
            untranslated += ["%s leaves %s %s" % (name, describe(k), undone[k]) for k in sorted(undone)]
    for fault in faults + untranslated:
        print(fault)
    if faults:
        print("out of step with the sources: run `make translations`")
    if untranslated:
        print("untranslated texts: translate them (Qt Linguist) and mark them finished")
    if faults or untranslated:
        return 1
    print("%d translation files in step with the sources" % len(ts_files))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
