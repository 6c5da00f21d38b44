#!/usr/bin/env bash
# Linkhold joins a Wi-Fi network: the module simulator, the property server running the steps below,
# and linkhold on the fake network backend, all in a folder of their own. Run it from the top
# folder; BUILD names the build folder (default build). It ends with 0 once the adapter showed
# "Connected" with the simulator's lease and linkhold stopped when asked, otherwise with 1.
set -euo pipefail
BUILD=${BUILD:-build}
. tools/property-server/examples/background.sh

export PRINTER_ROOT=$work/root PRINTER_DEVICE_DIR=$work/dev
export PRINTER_NET_FAKE_ADAPTERS=eth0,GS2K_SD1 LINKHOLD_KEY_FILE=$work/machine.key
mkdir -p "$PRINTER_ROOT"

# A station profile ("Connection Mode" 2) for the simulator's network VORNE-LAB with a WPA2
# passphrase, given in plain text to the test-only property, which stores it protected. That
# property is added once linkhold has started: the sets wait until it is published. Once the
# adapter is connected its address is asked for, then linkhold is asked to stop ("Exit").
cat >"$work/steps.txt" <<'STEPS'
wait-connection Linkhold 10000
expect Linkhold 10000 {"PropertyGetResponses": [{"GUID": "AdapterGS2K_SD1:BD938B15-0910-4D1E-B2B0-BAD4D0F93482", "Value": "Disconnected"}]}
expect Linkhold 10000 {"PropertyGetResponses": [{"GUID": "AdapterGS2K_SD1:DCF34F0D-B6E4-4B1A-A313-B1BD19F71590"}]}
set Linkhold AdapterGS2K_SD1:36E21528-1425-45AB-90F5-EE619A600475 2
set Linkhold AdapterGS2K_SD1:6392F424-FEF5-4303-8612-02BA66744C27 VORNE-LAB
set Linkhold AdapterGS2K_SD1:052E5163-6A2B-4314-BB86-668C3BB90DD7 WPA2PSK
set Linkhold AdapterGS2K_SD1:99CD006A-DA3A-46E9-8C8D-DCD17FEC2626 AES
set Linkhold AdapterGS2K_SD1:DCF34F0D-B6E4-4B1A-A313-B1BD19F71590 correct horse
set Linkhold AdapterGS2K_SD1:010BEB58-320D-4CAF-8306-193F5DD923EC True
expect Linkhold 10000 {"PropertyGetResponses": [{"GUID": "AdapterGS2K_SD1:BD938B15-0910-4D1E-B2B0-BAD4D0F93482", "Value": "Connecting"}]}
expect Linkhold 10000 {"PropertyGetResponses": [{"GUID": "AdapterGS2K_SD1:BD938B15-0910-4D1E-B2B0-BAD4D0F93482", "Value": "Connected"}]}
get Linkhold AdapterGS2K_SD1:85BA3FE7-596A-467A-ADB0-14D665DB27EF
expect Linkhold 10000 {"PropertyGetResponses": [{"GUID": "AdapterGS2K_SD1:85BA3FE7-596A-467A-ADB0-14D665DB27EF", "Value": "203.0.113.77"}]}
set Linkhold 99A61D40-20CE-41EA-A579-EB92C6ED94C6:3C558DC5-7B75-4BA0-9BE1-9E67EAEC351F True
expect Linkhold 10000 {"Disconnect": "True"}
wait-closed Linkhold 10000
STEPS

background "$BUILD/bin/gs2k-sim" --join-delay-ms=1000 >"$work/sim.out"
wait_for "$work/sim.out" ready
background tools/property-server/property-server --tcp 0 --script "$work/steps.txt" \
  --log "$work/server.log" >"$work/server.out"
server=${pids[-1]}
wait_for "$work/server.out" '^[0-9]'     # the port: both sockets listen
background "$BUILD/bin/linkhold"
linkhold=${pids[-1]}

if ! wait "$server"; then
  echo "a step failed; the last frame linkhold sent began:" >&2
  grep '"dir": "in"' "$work/server.log" | tail -n 1 | cut -c 1-400 >&2
  exit 1
fi
wait "$linkhold" || { echo "linkhold did not stop by itself" >&2; exit 1; }
# The passphrase reached the profile, protected.
grep -q '"Key": "[^"]' "$PRINTER_ROOT/boot/wirelessprofile.json"
echo "GS2K_SD1: Connected, 203.0.113.77; linkhold stopped"
