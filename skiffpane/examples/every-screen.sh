#!/usr/bin/env bash
# Skiffpane through every screen: the property server on port 9102, the upgrader simulator running
# tools/upgrader-sim/scripts/every-screen.sim, and Skiffpane in German with the printer's address
# saved, all on a printer root of their own. Run it from the top folder; BUILD names the build
# folder (default build). Without DISPLAY the screens are drawn offscreen. It ends with 0 once the
# upgrader walked through every screen, Skiffpane ended on its request and its properties reached
# the server, otherwise with 1.
set -euo pipefail
BUILD=${BUILD:-build}
. tools/property-server/examples/background.sh

export PRINTER_ROOT=$work/root UPGRADE_IPC_PREFIX=walkthrough-$$-
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
mkdir -p "$PRINTER_ROOT"

# The printer's address (Skiffpane reaches the property server over TCP, port 9102) and a language.
"$BUILD/bin/propfile" set '\Store\AppPreferences.ini' \
  80453947-6089-4EC7-9742-AAF6725EFAEA:C1C53326-8256-4A0D-8654-6600348C7A0F \
  "Locally Stored Preferences" "Connected Printer IP Address" 127.0.0.1
"$BUILD/bin/propfile" set '\Store\AppPreferences.ini' \
  42A35D75-EA59-4012-8996-8813760C353A:9F8EE615-2887-4AF9-8A06-37902964D991 \
  "Display Preferences" "Language" skiffpane_de

background tools/property-server/property-server --tcp 9102 --log "$work/server.log" >"$work/server.out"
wait_for "$work/server.out" 9102
background "$BUILD/bin/upgrader-sim" tools/upgrader-sim/scripts/every-screen.sim >"$work/sim.out"
sim=${pids[-1]}
wait_for "$work/sim.out" ready
background "$BUILD/bin/skiffpane"
skiffpane=${pids[-1]}

# What each screen shows, as the upgrader passes it (about a minute in all).
tail -n +1 -f --pid="$sim" "$work/sim.out" | sed -un 's/^  //p'
wait "$sim" || { echo "the upgrader's script failed:" >&2; tail -n 3 "$work/sim.out" >&2; exit 1; }
wait "$skiffpane" || { echo "skiffpane did not end with 0" >&2; exit 1; }
grep -c '^ok' "$work/sim.out" | sed 's/$/ upgrader steps passed/'
# Skiffpane published its language to the server.
grep -q '"Value": "skiffpane_de"' "$work/server.log"
echo "every screen shown; skiffpane ended with 0 when asked; its language reached the server"
