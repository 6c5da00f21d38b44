#!/usr/bin/env bash
# install-and-use.sh BUILD CXX VERSION LIBDIR: installs BUILD as a packager does, below a staging
# folder (DESTDIR) with the prefix /usr, and uses the staged tree where it lies: checks the version
# each shared library carries, builds a caller against the installed barcode library through
# pkg-config alone and through its CMake package alone and decodes what each drew, asks every program
# for its help and version (which start nothing and write nothing) and shows every manual page; then
# runs the installed programs: barcode-render, glyphcast on an example, Linkhold until the property
# server asks it to stop, and Skiffpane in German (its platform given as Qt's option), its translation
# read from the prefix, until the upgrader asks it to close. Run from the top folder.
# Everything it makes lies in one temporary folder, removed however the test ends.
set -euo pipefail
build=$(realpath "$1")
cxx=$2
version=$3
libdir=$4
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
programs=(linkhold skiffpane glyphcast barcode-render)
prefix=$work/stage/usr

DESTDIR=$work/stage cmake --install "$build" --prefix /usr >"$work/install.log" ||
    { cat "$work/install.log" >&2; fail "install failed"; }
wanted=()
for program in "${programs[@]}"; do wanted+=("bin/$program" "share/man/man1/$program.1"); done
for file in "${wanted[@]}" $libdir/pkgconfig/barcodes.pc $libdir/cmake/barcodes/barcodesConfig.cmake \
    $libdir/cmake/barcodes/barcodesConfigVersion.cmake \
    share/skiffpane/translations/Skiffpane/languages.json share/skiffpane/translations/Skiffpane/skiffpane_de.qm \
    share/doc/printer_apps/README.md share/doc/printer_apps/barcodes/README.md \
    share/doc/printer_apps/examples/shipping-label.png share/doc/printer_apps/skiffpane/examples/upgrade-file-found.png; do
    [ -e "$prefix/$file" ] || fail "$file is not installed"
done
# Only what describes the installed tree, and by its installed paths.
for readme in tools/property-server tools/upgrader-sim tools/gs2k-sim bench; do
    [ ! -e "$prefix/share/doc/printer_apps/$readme/README.md" ] || fail "$readme/README.md, of what is not installed, is installed"
done
if grep -rlE "build/bin/(linkhold|skiffpane|glyphcast|barcode-render)([^A-Za-z0-9_-]|$)|build/bin/translations" \
    "$prefix/share/doc"; then
    fail "installed documentation names programs of the build"
fi
# By their paths below the prefix, not at the place this installation put them: the documentation of a
# tree moved elsewhere stays true.
if grep -rlE "/usr/(bin/(linkhold|skiffpane|glyphcast|barcode-render)|share/skiffpane)|$work" "$prefix/share/doc"; then
    fail "installed documentation names the prefix it was installed to"
fi
grep -qF '`bin/linkhold`' "$prefix/share/doc/printer_apps/linkhold/README.md" ||
    fail "linkhold/README.md does not name bin/linkhold"

# Each shared library answers to lib<name>.so.MAJOR, with the links a caller and the loader use, and
# no library of a common name lies among the system's.
major=${version%%.*}
for name in barcodes barcodes-gdi; do
    lib=$prefix/$libdir/lib$name.so
    soname=$(readelf -d "$lib.$version" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    [ "$soname" = "lib$name.so.$major" ] || fail "lib$name.so.$version has the SONAME '$soname'"
    [ "$(readlink "$lib")" = "lib$name.so.$major" ] || fail "lib$name.so does not lead to lib$name.so.$major"
    [ "$(readlink "$lib.$major")" = "lib$name.so.$version" ] || fail "lib$name.so.$major does not lead to lib$name.so.$version"
done
readelf -d "$prefix/$libdir/libbarcodes.so.$version" | grep -qF "Shared library: [libbarcodes-gdi.so.$major]" ||
    fail "libbarcodes does not need libbarcodes-gdi.so.$major"
unexpected=$(cd "$prefix/$libdir" && find . -maxdepth 1 -name '*.so*' ! -name 'libbarcodes.so*' ! -name 'libbarcodes-gdi.so*')
[ -z "$unexpected" ] || fail "libraries of no name of ours are installed: $unexpected"

# A caller that knows only the prefix: every installed header compiles on its own, and a symbol drawn
# through the library is read back by a decoder.
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
[ "$(pkg-config --modversion barcodes)" = "$version" ] || fail "barcodes.pc gives the version $(pkg-config --modversion barcodes)"
read -r -a flags <<<"$(pkg-config --cflags --libs barcodes)"
for header in $(cd "$prefix/include/barcodes" && find . -name '*.h'); do
    echo "#include \"${header#./}\"" | "$cxx" -std=c++20 -fsyntax-only -x c++ "${flags[@]}" - ||
        fail "installed header $header does not compile alone"
done
"$cxx" -std=c++20 tests/install/caller.cpp -o "$work/caller" "${flags[@]}" -Wl,-rpath,"$prefix/$libdir"
"$work/caller" "$work/caller.pgm" || fail "the caller could not draw"
[ "$(ZXingReader -format QRCode -bytes "$work/caller.pgm")" = installed ] || fail "the caller's symbol does not read"
# The same caller as a CMake project that finds the package from the prefix.
cmake -S tests/install/cmake-caller -B "$work/cmake-caller" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_PREFIX_PATH="$prefix" -DBARCODES_VERSION="$version" >"$work/cmake-caller.log" 2>&1 ||
    { cat "$work/cmake-caller.log" >&2; fail "the CMake caller does not find the package"; }
cmake --build "$work/cmake-caller" >>"$work/cmake-caller.log" 2>&1 ||
    { cat "$work/cmake-caller.log" >&2; fail "the CMake caller does not build"; }
"$work/cmake-caller/caller" "$work/cmake-caller.pgm" || fail "the CMake caller could not draw"
[ "$(ZXingReader -format QRCode -bytes "$work/cmake-caller.pgm")" = installed ] || fail "the CMake caller's symbol does not read"

# Help and version on standard output, from a printer root and temporary folders that stay empty:
# neither starts anything nor writes a file. Linkhold refuses anything else, and Glyphcast an option
# it does not have, with the usage and 2.
asked=$work/asked
mkdir -p "$asked/runtime" "$asked/tmp" "$asked/home"
ask() {
    (cd "$asked/home" && env PRINTER_ROOT="$asked/root" PRINTER_DEVICE_DIR="$asked/dev" HOME="$asked/home" \
        TMPDIR="$asked/tmp" XDG_RUNTIME_DIR="$asked/runtime" UPGRADE_IPC_PREFIX="asked-$$-" QT_QPA_PLATFORM=offscreen \
        "$prefix/bin/$@")
}
# A section of the manual page shown last.
section() { sed -n "/^$1\$/,/^[A-Z]/{/^[A-Z]/!p}" "$work/man.out"; }
for program in "${programs[@]}"; do
    status=0
    ask "$program" --help >"$work/help.out" 2>"$work/help.err" || status=$?
    [ "$status" = 0 ] && [ ! -s "$work/help.err" ] || fail "$program --help ended with $status: $(cat "$work/help.err")"
    grep -qi '^usage: .*'"$program" "$work/help.out" || fail "$program --help shows no usage"
    grep -qi '^environment:' "$work/help.out" || fail "$program --help names no environment"
    [ "$(ask "$program" --version)" = "$program (printer_apps) $version" ] || fail "$program --version says '$(ask "$program" --version)'"
    LC_ALL=C MANWIDTH=80 man -P cat -l "$prefix/share/man/man1/$program.1" >"$work/man.out" 2>"$work/man.err" ||
        fail "man -l $program.1: $(cat "$work/man.err")"
    grep -q "^ *$program - " "$work/man.out" && grep -q "printer_apps $version" "$work/man.out" &&
        grep -q "^ENVIRONMENT" "$work/man.out" || fail "the manual page of $program lacks its name, version or environment"
    # As man-pages(7) lays a page out: DESCRIPTION says what it does, OPTIONS lists every option of its
    # help (the names before each option's text).
    section DESCRIPTION | grep -qE '^ +[A-Z][a-z]+ ' && ! section DESCRIPTION | grep -qE '^ +-' ||
        fail "the manual page of $program does not say what it does under DESCRIPTION, or lists options there"
    for option in $(grep -E '^  -' "$work/help.out" | sed -E 's/   *[^ -].*//' | grep -oE -- '--?[a-z][a-z0-9-]*'); do
        section OPTIONS | grep -qE -- "(^| )$option(,| |\$)" || fail "the manual page of $program lacks $option under OPTIONS"
    done
done
while IFS='|' read -r program argument line; do
    status=0
    ask "$program" "$argument" >"$work/refused.out" 2>"$work/refused.err" || status=$?
    [ "$status" = 2 ] && [ ! -s "$work/refused.out" ] || fail "$program $argument ended with $status"
    # The reason, then the program's usage.
    [ "$(sed -n 1p "$work/refused.err")" = "$line" ] && sed -n 2p "$work/refused.err" | grep -qE "^Usage: $program( |$)" ||
        fail "$program $argument is not refused with its usage: $(cat "$work/refused.err")"
done <<'REFUSED'
linkhold|--verbose|linkhold: takes no arguments: --verbose
linkhold|eth0|linkhold: takes no arguments: eth0
glyphcast|-label.xml|glyphcast: unknown option: -label.xml
REFUSED
written=$(find "$asked" -mindepth 1 ! -path "$asked/runtime" ! -path "$asked/tmp" ! -path "$asked/home")
[ -z "$written" ] || fail "help, version or a refused start wrote: $written"
! ls /dev/shm/asked-$$-* >/dev/null 2>&1 || fail "help, version or a refused start made shared memory"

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
# Qt's own options reach Qt: the platform comes from the command line alone.
env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/skiffpane" -platform offscreen 2>"$work/skiffpane.err" &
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
echo "installed below a staging folder: versioned libraries; callers built with pkg-config and CMake draw readable symbols; the programs answer --help and --version, have manual pages and run from it"
