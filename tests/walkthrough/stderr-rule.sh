#!/usr/bin/env bash
# stderr-rule.sh: runs cmake/RunWalkthrough.cmake over walkthroughs of its own, each writing lines on
# stderr beside a README, and fails unless a line the README quotes (in backticks or as a line of an
# indented block) passes and one it does not quote, or has only inside other words, fails the
# walkthrough by name. Run from the top folder. Everything lies in one temporary folder, removed
# however the test ends.
set -euo pipefail
top=$PWD
work=$(mktemp -d "${TMPDIR:-/tmp}/walkthrough-stderr.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "walkthrough stderr rule: $*" >&2
    exit 1
}
mkdir "$work/examples"
# Writes the walkthrough printing LINES on stderr (each given as words, so that the script itself,
# which its README shows, does not quote them) and a README of it followed by EXPLANATION.
walkthrough() {
    local explanation=$1
    shift
    { echo '#!/bin/sh'; for line in "$@"; do echo "printf '%s %s\\n' $line >&2"; done; } >"$work/examples/w.sh"
    chmod +x "$work/examples/w.sh"
    { echo '# w'; echo; sed 's/^/    /' "$work/examples/w.sh"; echo; printf '%b\n' "$explanation"; } >"$work/README.md"
}
check() {
    (cd "$work" && cmake -D SCRIPT=examples/w.sh -D README=README.md -D BUILD="$work" \
        -P "$top/cmake/RunWalkthrough.cmake") >"$work/out" 2>&1
}
walkthrough 'It says `all well` and\n\n    one [more\n    and ]done' 'all well' 'one [more' 'and ]done'
check || { cat "$work/out" >&2; fail "lines the README quotes fail the walkthrough"; }
for explanation in 'Nothing of it.' 'It says nothing at all well before the end.'; do
    walkthrough "$explanation" 'all well'
    if check; then fail "a line the README does not quote ($explanation) passes"; fi
    grep -q 'wrote on stderr what no README explains: all well' "$work/out" ||
        { cat "$work/out" >&2; fail "the unexplained line is not named"; }
done
echo "a quoted line on stderr passes a walkthrough, an unquoted one fails it by name"
