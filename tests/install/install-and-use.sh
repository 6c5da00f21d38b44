#!/usr/bin/env bash
# install-and-use.sh BUILD CXX: installs BUILD into a temporary prefix, builds a caller against the
# installed barcode library through pkg-config alone and decodes what it drew, then runs the installed
# programs from the prefix: barcode-render, glyphcast on an example, Linkhold until the property
# server asks it to stop, and Skiffpane in German, its translation read from the prefix, until the
# upgrader asks it to close. Run from the top folder.
# Everything it makes lies in one temporary folder, removed however the test ends.
set -euo pipefail
build=$(realpath "$1")
cxx=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/install-test.XXXXXX")
pids=()
finish() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT
fail() {
    echo "install test: $*" >&2
    exit 1
}
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "install failed"; }
for file in bin/linkhold bin/skiffpane bin/glyphcast bin/barcode-render lib/libbarcodes.so lib/pkgconfig/barcodes.pc \
    share/skiffpane/translations/Skiffpane/languages.json share/skiffpane/translations/Skiffpane/skiffpane_de.qm \
    share/doc/printer_apps/README.md share/doc/printer_apps/barcodes/README.md; do
    [ -e "$prefix/$file" ] || fail "$file is not installed"
done

# A caller that knows only the prefix: every installed header compiles on its own, and a symbol drawn
# through the library is read back by a decoder.
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
read -r -a flags <<<"$(pkg-config --cflags --libs barcodes)"
for header in $(cd "$prefix/include/barcodes" && find . -name '*.h'); do
    echo "#include \"${header#./}\"" | "$cxx" -std=c++20 -fsyntax-only -x c++ "${flags[@]}" - ||
        fail "installed header $header does not compile alone"
done
"$cxx" -std=c++20 tests/install/caller.cpp -o "$work/caller" "${flags[@]}" -Wl,-rpath,"$prefix/lib"
"$work/caller" "$work/caller.pgm" || fail "the caller could not draw"
[ "$(ZXingReader -format QRCode -bytes "$work/caller.pgm")" = installed ] || fail "the caller's symbol does not read"

# The programs from the prefix, in a printer root of their own.
export PRINTER_ROOT=$work/root QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software UPGRADE_IPC_PREFIX=install-$$-
# What they keep in temporary folders (a killed Skiffpane's lock and socket, Qt's runtime files) too.
export XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/tmp
mkdir -p "$PRINTER_ROOT" "$TMPDIR" && mkdir -m 700 "$XDG_RUNTIME_DIR"
"$prefix/bin/barcode-render" --symbology 54 --data prefix -o "$work/render.png"
[ "$(ZXingReader -format QRCode -bytes "$work/render.png")" = prefix ] || fail "barcode-render's symbol does not read"
# Glyphcast prints from the prefix, its texts in the same fonts, what it prints from the build.
GLYPHCAST_OUT=$work/jobs "$prefix/bin/glyphcast" examples/cable-marker.xml || fail "glyphcast ended with $?"
GLYPHCAST_OUT=$work/jobs-build "$build/bin/glyphcast" examples/cable-marker.xml
cmp -s "$work/jobs/job-0001.png" "$work/jobs-build/job-0001.png" || fail "glyphcast's job differs from the build's"

# Linkhold against the property server (from the tree), which asks it to stop once it publishes.
exit_key=99A61D40-20CE-41EA-A579-EB92C6ED94C6:3C558DC5-7B75-4BA0-9BE1-9E67EAEC351F
cat >"$work/linkhold.steps" <<STEPS
wait-connection Linkhold 60000
expect Linkhold 60000 {"PropertyGetResponses": [{"GUID": "$exit_key"}]}
set Linkhold $exit_key True
expect Linkhold 60000 {"Disconnect": "True"}
wait-closed Linkhold 60000
STEPS
export PRINTER_DEVICE_DIR=$work/dev
mkdir -p "$PRINTER_DEVICE_DIR"
tools/property-server/property-server --device-dir "$PRINTER_DEVICE_DIR" --tcp 0 --script "$work/linkhold.steps" \
    >"$work/server.out" 2>"$work/server.err" &
pids+=($!)
server=$!
for _ in $(seq 600); do [ -s "$work/server.out" ] && break; sleep 0.1; done
status=0
"$prefix/bin/linkhold" 2>"$work/linkhold.err" || status=$?
[ "$status" = 0 ] || { cat "$work/linkhold.err" >&2; fail "linkhold ended with $status"; }
wait "$server" || { cat "$work/server.err" >&2; fail "the property server's steps failed"; }

# Skiffpane in German: the upgrader (from the build) waits until the test has seen the translation.
"$build/bin/propfile" set '\Store\AppPreferences.ini' \
    42A35D75-EA59-4012-8996-8813760C353A:9F8EE615-2887-4AF9-8A06-37902964D991 \
    "Display Preferences" "Language" skiffpane_de >/dev/null
mkfifo "$work/steps"
"$build/bin/upgrader-sim" <"$work/steps" >"$work/sim.out" &
pids+=($!)
sim=$!
exec 3>"$work/steps"
for _ in $(seq 600); do grep -q '^ready' "$work/sim.out" && break; sleep 0.1; done
"$prefix/bin/skiffpane" 2>"$work/skiffpane.err" &
pids+=($!)
skiffpane=$!
# The translator keeps its file mapped while it is installed.
qm=$prefix/share/skiffpane/translations/Skiffpane/skiffpane_de.qm
for _ in $(seq 600); do grep -qF "$qm" "/proc/$skiffpane/maps" 2>/dev/null && break; sleep 0.1; done
grep -qF "$qm" "/proc/$skiffpane/maps" || fail "skiffpane did not load $qm"
echo "request-close 60000" >&3
echo "expect-command UiExiting 60000" >&3
exec 3>&-
wait "$sim" || { cat "$work/sim.out" >&2; fail "the upgrader's steps failed"; }
status=0
wait "$skiffpane" || status=$?
[ "$status" = 0 ] || { cat "$work/skiffpane.err" >&2; fail "skiffpane ended with $status"; }
echo "installed into a prefix: a caller built with pkg-config draws a readable symbol; the programs run from it"
