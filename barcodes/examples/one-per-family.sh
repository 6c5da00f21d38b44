#!/usr/bin/env bash
# barcode-render draws one symbol of each family into a folder of its own. Run it from the top
# folder; BUILD names the build folder (default build). It ends with 0 once every symbol was drawn
# and written as a PNG, otherwise with 1.
set -euo pipefail
BUILD=${BUILD:-build}
render=$(realpath "$BUILD")/bin/barcode-render
work=$(mktemp -d /tmp/barcodes-walkthrough.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$render" --symbology 8 --data 'Code 128' --module-width 3 -o linear.png
"$render" --symbology 1 --data 0123456789012 --add-on 2 --right-mark -o upca.png
"$render" --symbology 10 --data 12345678901 -o postnet.png
"$render" --symbology 22 --data 'CODE 49' -o code49.png
"$render" --symbology 28 --data 'Data Matrix' --rows 16 --columns 48 -o datamatrix.png
"$render" --symbology 16 --data 'PDF417 symbol' --security 4 --orientation 1 -o pdf417.png
"$render" --symbology 53 --data '123456ABC|DATA' --micropdf-mode 23 -o tlc39.png
"$render" --symbology 30 --data 'Aztec Code' -o aztec.png
"$render" --symbology 31 --data 'MESA|2D part' --variant 8 -o mesa.png
"$render" --symbology 27 --data '12345 6789 840 001 MaxiCode' -o maxicode.png
"$render" --symbology 54 --data 'QR Code' --qr-level H -o qr.png
"$render" --symbology 86 --data A9999991234 --text-placement 1 -o isbt.png

ls
# Twelve PNG files.
[ "$(ls ./*.png | wc -l)" = 12 ]
for png in ./*.png; do [ "$(head -c 4 "$png" | tail -c 3)" = PNG ]; done
