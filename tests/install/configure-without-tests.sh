#!/usr/bin/env bash
# configure-without-tests.sh: configures the tree into scratch folders as a packager does (tests and
# benchmarks off) and as `make run` does (the main job alone), tracing every lookup, and fails when
# either looks for what it leaves out: the test frameworks, oracles and peers, and for the main job
# also Qt, OpenSSL and help2man. A lookup leaves its trace and a cache entry even when it finds
# nothing, so neither may name them. Run from the top folder. Everything lies in one temporary folder,
# removed however the test ends.
set -euo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/configure-without-tests.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "configure without tests: $*" >&2
    exit 1
}
tests_only='GTest|GMock|gtest|gmock|benchmark|ZXing|zxing|zint|dmtx|zbar|Python3|lconvert|"Test"'
lookups='"cmd":"(find_package|find_library|find_path|find_program|pkg_check_modules|pkg_search_module)"'
while IFS='|' read -r name options unwanted; do
    read -r -a flags <<<"$options"
    build=$work/$name
    cmake -S . -B "$build" -G Ninja "${flags[@]}" --trace-format=json-v1 --trace-redirect="$work/$name.trace" \
        >"$work/$name.log" 2>&1 || { cat "$work/$name.log" >&2; fail "the $name configuration fails"; }
    # Lookups made by the tree's own files (a package's own modules look for their parts in turn).
    grep -E "$lookups" "$work/$name.trace" | grep -F "\"file\":\"$PWD/" >"$work/$name.lookups" || true
    [ -s "$work/$name.lookups" ] || fail "the $name configuration's trace shows no lookup at all"
    if grep -E "$unwanted" "$work/$name.lookups" >&2; then
        fail "the $name configuration looks for the above"
    fi
    if grep -vE '^(//|#|$)' "$build/CMakeCache.txt" | grep -E "^[^:]*(${unwanted//\"/})" >&2; then
        fail "the $name configuration's cache records the above"
    fi
done <<CONFIGURATIONS
packager|-DPRINTER_BUILD_TESTS=OFF -DPRINTER_BUILD_BENCH=OFF|$tests_only
main-job|-DPRINTER_MAIN_JOB_ONLY=ON -DPRINTER_BUILD_TESTS=OFF -DPRINTER_BUILD_BENCH=OFF|$tests_only|Qt5|OpenSSL|help2man|HELP2MAN|lrelease|LRELEASE
CONFIGURATIONS
echo "with the tests off nothing only they use is looked for; the main job looks for no Qt, OpenSSL or help2man"
