#!/usr/bin/env bash
# Glyphcast prints label documents: one into the printer's own output folder, one with the output
# folder, formats and resolution chosen. The printer root lies in a folder of its own. Run it from
# the top folder; BUILD names the build folder (default build). It ends with 0 once both documents
# printed and their jobs were written, otherwise with 1.
set -euo pipefail
BUILD=${BUILD:-build}
work=$(mktemp -d /tmp/glyphcast-walkthrough.XXXXXX)
trap 'rm -rf "$work"' EXIT

export PRINTER_ROOT=$work/root
# The graphics the examples name, where the printer keeps them ("/Hard Disk/Graphics/").
mkdir -p "$PRINTER_ROOT/hard disk/graphics"
cp -R examples/graphics/. "$PRINTER_ROOT/hard disk/graphics/"

"$BUILD/bin/glyphcast" examples/shipping-label.xml
status=0
GLYPHCAST_OUT=$work/jobs GLYPHCAST_FORMAT=png,pdf GLYPHCAST_DPI=203 "$BUILD/bin/glyphcast" examples/cable-marker.xml ||
  status=$?
echo "exit code $status"      # 0: every label printed
ls "$PRINTER_ROOT/out" "$work/jobs"
[ "$status" = 0 ] && [ -s "$PRINTER_ROOT/out/job-0001.png" ] && [ -s "$work/jobs/job-0001.png" ] && [ -s "$work/jobs/job-0001.pdf" ]
