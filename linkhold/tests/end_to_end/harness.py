"""Runs the linkhold program against the property server: a printer root of its own per test,
the server in this process, linkhold as a child; everything ended and removed afterwards, also
when the test fails."""

import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.environ["PROPERTY_SERVER_DIR"])
from propserver import PropertyServer  # noqa: E402

LINKHOLD_PROGRAM = os.environ["LINKHOLD_PROGRAM"]

COMPONENT = "7B72F275-4D29-42A2-97F2-CBC2FCDD633E"
GENERAL = "99A61D40-20CE-41EA-A579-EB92C6ED94C6"
EXIT = GENERAL + ":3C558DC5-7B75-4BA0-9BE1-9E67EAEC351F"
ERROR_LOG_NAME = GENERAL + ":32244D1F-E72E-4F42-A4DE-CAB2C6AF88A9"
INFO_ZONE = "E96B0063-C2EF-4545-92E1-AC4990BA1B37:8D6BC3E1-3943-4E0D-97E7-601690F93C1E"
RAMP_ZONE = "E96B0063-C2EF-4545-92E1-AC4990BA1B37:1ACE8409-C525-41D7-89F7-023AD44BBA72"
PICL_ZONE = "E96B0063-C2EF-4545-92E1-AC4990BA1B37:E61A6BE6-42F5-4EF9-84F0-3030263CCE3F"
ALL_ADAPTERS = "8D8870D4-F44C-4A4F-9ED8-BF5EA1412505"
FIRMWARE = "B80EB2EA-4F49-423A-875C-8ACB1ACB9734"

IS_WIRELESS = "DC83D8E5-D0D3-40CB-8519-88CADF6B550A"
IS_CONNECTED = "07E878A0-A786-415E-B6F7-D523FC87493A"
IS_DHCP = "455F3E1D-7F31-4194-965C-574D1127B584"
MAC = "0AD755CE-9FC7-4C6C-B7BA-69A40FA3227F"
IP = "85BA3FE7-596A-467A-ADB0-14D665DB27EF"
MASK = "6D21DFD4-F7DB-4CC7-A9C9-8B98DCE708F3"
GATEWAY = "E430B36D-2475-4E1B-875B-A6202A96DEC0"
PRIMARY_DNS = "64DA8D11-9927-4D7D-849A-AECE533C90DC"
SECONDARY_DNS = "26A82435-B3AD-491C-84D8-2784685D16E8"
SUBMIT = "0A43DCF1-3A40-4046-9C7D-E0C3C59D1B31"
STATUS = "0284E689-4B0B-41A6-AA16-DFC3B257C1B9"
PLAIN_KEY = "DCF34F0D-B6E4-4B1A-A313-B1BD19F71590"

# Generous: a loaded machine must not fail a test that waits on a condition.
TIMEOUT = 30.0


def adapter_key(adapter: str, guid: str) -> str:
    group = "Adapter" + adapter
    return group + ":" + guid


def values(message: dict) -> dict:
    """Property key -> published value of every response entry of the message."""
    return {e.get("GUID"): e.get("Value") for e in message.get("PropertyGetResponses", [])
            if isinstance(e, dict)}


class Linkhold:
    """One run of the program; ended by the test's clean-up when the test did not end it."""

    def __init__(self, env: dict, log_path: str, prefix=()):
        self.log_path = log_path
        self._log = open(log_path, "ab")
        self.process = subprocess.Popen([*prefix, LINKHOLD_PROGRAM], env=env, stdin=subprocess.DEVNULL,
                                        stdout=self._log, stderr=subprocess.STDOUT)

    def wait(self, timeout: float = TIMEOUT):
        """The exit code, or None when it still runs after the time-out."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def running(self) -> bool:
        return self.process.poll() is None

    def stop(self):
        if self.running():
            self.process.send_signal(signal.SIGTERM)
            if self.wait(10) is None:
                self.process.kill()
                self.process.wait()
        self._log.close()

    def output(self) -> str:
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()


class LinkholdCase(unittest.TestCase):
    """A printer root with its store folder, the property server on its "PRN0:" socket, and the
    firmware component's two texts held for linkhold's remote gets."""

    def setUp(self):
        tmp = tempfile.TemporaryDirectory(prefix="linkhold-e2e-")
        self.addCleanup(tmp.cleanup)
        self.folder = tmp.name
        self.root = os.path.join(self.folder, "root")
        os.makedirs(self.root)  # linkhold makes the folders it writes into
        self.device_dir = os.path.join(self.folder, "dev")
        self.server = PropertyServer(self.device_dir, tcp_port=0,
                                     log=os.path.join(self.folder, "server.jsonl")).start()
        self.addCleanup(self.server.stop)
        for guid, value in (("F2EF2A72-D816-4D36-8F0D-905C3528A5D6", "Printer 300"),
                            ("AE2955D7-1AE3-4520-BB1C-1DC0C2B5A58B", "Serial Number")):
            self.server.hold({"Component": FIRMWARE, "GUID": GENERAL + ":" + guid, "Value": value})
        self.runs = 0

    def environment(self, **extra) -> dict:
        env = {k: v for k, v in os.environ.items() if not k.startswith("PRINTER_")}
        env.update(PRINTER_ROOT=self.root, PRINTER_DEVICE_DIR=self.device_dir,
                   LINKHOLD_KEY_FILE=os.path.join(self.folder, "machine.key"))
        env.update(extra)
        return env

    def start(self, prefix=(), **extra) -> Linkhold:
        """Starts linkhold and waits for it to attach; its first frame is self.attached."""
        since = self.server.mark()
        self.runs += 1
        run = Linkhold(self.environment(**extra), os.path.join(self.folder, f"linkhold-{self.runs}.log"), prefix)
        self.addCleanup(run.stop)
        frame = self.server.wait_frame(pattern={"PropertyGetResponses": [{"GUID": EXIT}]}, target="Linkhold",
                                       since=since, timeout=TIMEOUT)
        self.assertIsNotNone(frame, "linkhold did not attach:\n" + run.output())
        self.attached = values(frame.message)
        self.attached_entries = frame.message["PropertyGetResponses"]
        return run

    def set(self, key: str, value: str):
        self.assertEqual(self.server.send_set("Linkhold", key, value), 1)

    def wait_published(self, key: str, value: str, since: int, timeout: float = TIMEOUT) -> bool:
        return self.server.wait_frame(lambda m: values(m).get(key) == value, target="Linkhold", since=since,
                                      timeout=timeout) is not None

    def round_trip(self):
        """Returns once linkhold has taken in every set sent before: frames are handled in order."""
        for value in ("True", "False"):
            since = self.server.mark()
            self.set(RAMP_ZONE, value)
            self.assertTrue(self.wait_published(RAMP_ZONE, value, since))

    def exit(self, run: Linkhold):
        self.set(EXIT, "True")
        self.assertEqual(run.wait(), 0, run.output())

    def frames_text(self) -> str:
        return "\n".join(json.dumps(f.message) for f in self.server.frames(target="Linkhold"))


def wait_until(condition, timeout: float = TIMEOUT, pause: float = 0.05) -> bool:
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() >= deadline:
            return False
        time.sleep(pause)
    return True


GS2K_SIM_PROGRAM = os.environ.get("GS2K_SIM_PROGRAM", "")


class ModuleSimulator:
    """gs2k-sim in the test's printer root; it ends with its standard input, so never outlives the test."""

    def __init__(self, env: dict, log_path: str, arguments=(), prefix=()):
        self._log = open(log_path, "ab")
        self.process = subprocess.Popen([*prefix, GS2K_SIM_PROGRAM, "--exit-with-stdin", *arguments], env=env,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self._log)
        line = self.process.stdout.readline()
        if line.strip() != b"ready":
            self.stop()
            raise AssertionError("gs2k-sim did not start: " + line.decode(errors="replace"))

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        for stream in (self.process.stdin, self.process.stdout):
            stream.close()
        self._log.close()
