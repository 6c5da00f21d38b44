#!/usr/bin/env bash
# A component meets the property server: the server on a device folder of its own, linkhold pointed
# at it. The server's steps wait for linkhold to attach and publish, then ask it to stop. Run it
# from the top folder; BUILD names the build folder (default build). It ends with 0 once linkhold
# attached, published its properties and stopped when asked, otherwise with 1.
set -euo pipefail
BUILD=${BUILD:-build}
. tools/property-server/examples/background.sh

cat >"$work/steps.txt" <<'STEPS'
wait-connection Linkhold 10000
expect Linkhold 10000 {"PropertyGetResponses": [{"GUID": "99A61D40-20CE-41EA-A579-EB92C6ED94C6:3C558DC5-7B75-4BA0-9BE1-9E67EAEC351F", "Value": "False"}]}
set Linkhold 99A61D40-20CE-41EA-A579-EB92C6ED94C6:3C558DC5-7B75-4BA0-9BE1-9E67EAEC351F True
expect Linkhold 10000 {"Disconnect": "True"}
wait-closed Linkhold 10000
STEPS

background tools/property-server/property-server --device-dir "$work/dev" --tcp 0 \
  --script "$work/steps.txt" --log "$work/server.log" >"$work/port"
server=${pids[-1]}
wait_for "$work/port" '^[0-9]'     # the port: both sockets listen
PRINTER_DEVICE_DIR=$work/dev PRINTER_ROOT=$work/printer background "$BUILD/bin/linkhold"
linkhold=${pids[-1]}

wait "$server" || { echo "a step failed; the log: $(tail -n 3 "$work/server.log")" >&2; exit 1; }
wait "$linkhold" || { echo "linkhold did not stop by itself" >&2; exit 1; }
grep -c '"event": "frame"' "$work/server.log" | sed 's/$/ frames logged/'
echo "linkhold attached, published and stopped"
