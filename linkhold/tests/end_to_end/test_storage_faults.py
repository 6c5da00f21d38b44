"""What linkhold keeps when its storage fails: a printer root on a small tmpfs filled to the last
block (then space freed and linkhold killed, or asked to end while still full), and property files
damaged before a start. The mounts are made in a mount namespace of this process's own, so none
outlives the test run; a machine where they cannot be made skips the tests that need them."""

import ctypes
import errno
import os
import random
import signal
import subprocess
import time
import unittest

from harness import INFO_ZONE, PICL_ZONE, TIMEOUT, LinkholdCase, adapter_key, wait_until
from test_ending import crc16_maxim

FAKE = {"PRINTER_NET_FAKE_ADAPTERS": "eth0"}
# Persistent texts that nothing else changes: eth0's requested DNS servers.
PRIMARY = adapter_key("eth0", "64DA8D11-9927-4D7D-849A-AECE533C90DC")
SECONDARY = adapter_key("eth0", "26A82435-B3AD-491C-84D8-2784685D16E8")
CLONE_NEWNS = 0x00020000

_no_mounts = None  # why the mounts cannot be made, once known


def setUpModule():
    global _no_mounts
    if os.geteuid() != 0:
        _no_mounts = "not root: no tmpfs can be mounted as the printer root"
        return
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(CLONE_NEWNS) != 0:
        _no_mounts = "no mount namespace of its own: " + os.strerror(ctypes.get_errno())
        return
    made = subprocess.run(["mount", "--make-rprivate", "/"], capture_output=True, text=True)
    if made.returncode != 0:
        _no_mounts = "mounts cannot be made private: " + made.stderr.strip()


def fill(path: str):
    """Writes into the file until not one more byte fits on its file system."""
    block = b"\0" * 65536
    with open(path, "wb", buffering=0) as f:
        while block:
            try:
                f.write(block)
            except OSError as e:
                if e.errno != errno.ENOSPC:
                    raise
                block = block[:len(block) // 2]


def with_check(lines: bytes) -> bytes:
    return lines + crc16_maxim(lines).to_bytes(2, "little")


class StorageCase(LinkholdCase):

    def property_file(self) -> str:
        return os.path.join(self.root, "store", "linkholdproperties.ini")

    def stored(self) -> dict:
        """The property file's lines, key -> value; empty while the file is not whole."""
        try:
            with open(self.property_file(), "rb") as f:
                data = f.read()
        except FileNotFoundError:
            return {}
        lines = data[:-2]
        if len(data) <= 2 or crc16_maxim(lines) != int.from_bytes(data[-2:], "little"):
            return {}
        return {line.partition(b"=")[0].split(b"|")[0].decode(): line.partition(b"=")[2].decode()
                for line in lines.split(b"\n")[:-1]}

    def set_published(self, key: str, value: str):
        since = self.server.mark()
        self.set(key, value)
        self.assertTrue(self.wait_published(key, value, since))


class FullDiskTest(StorageCase):

    def setUp(self):
        super().setUp()
        if _no_mounts:
            self.skipTest(_no_mounts)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4m,mode=0755", "tmpfs", self.root],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            self.skipTest("no tmpfs can be mounted: " + mounted.stderr.strip())
        # Ends before the folder goes, after the programs that use it (clean-ups run in reverse).
        self.addCleanup(subprocess.run, ["umount", "-l", self.root], check=False)
        self.filler = os.path.join(self.root, "filler")

    def outage_lines(self, run, how: str) -> int:
        return run.output().count(f"property store: could not write {self.property_file()}: "
                                  f"No space left on device; {how}\n")

    def test_values_set_while_full_reach_the_file_once_space_returns(self):
        run = self.start(**FAKE)
        self.set_published(PRIMARY, "203.0.113.1")
        self.assertTrue(wait_until(lambda: self.stored().get(PRIMARY) == "203.0.113.1"), run.output())

        fill(self.filler)
        # Answered and published as ever, for several seconds of sets: said once, not once a try.
        for n in range(2, 8):
            self.set_published(PRIMARY, f"203.0.113.{n}")
            time.sleep(0.5)
        self.set_published(INFO_ZONE, "True")
        self.round_trip()
        self.assertEqual(self.stored().get(PRIMARY), "203.0.113.1")
        self.assertEqual(self.outage_lines(run, "trying again"), 1, run.output())

        # Space returns; no further set: the store's own next try writes them, and then a kill.
        os.remove(self.filler)
        written = f"property store: {self.property_file()} written again\n"
        self.assertTrue(wait_until(lambda: written in run.output()), run.output())
        run.process.send_signal(signal.SIGKILL)
        run.wait()
        stored = self.stored()
        self.assertEqual((stored.get(PRIMARY), stored.get(INFO_ZONE)), ("203.0.113.7", "True"), run.output())
        self.assertEqual(run.output().count(written), 1, run.output())
        self.assertEqual(self.outage_lines(run, "trying again"), 1, run.output())

    def test_exit_while_still_full_names_what_is_lost(self):
        run = self.start(**FAKE)
        fill(self.filler)
        self.set_published(PRIMARY, "203.0.113.9")
        self.exit(run)
        self.assertEqual(self.outage_lines(run, "values lost"), 1, run.output())


class DamagedFileTest(StorageCase):
    """Each damaged file in place before a start; then one set, a restart, and what comes back."""

    HAND_WRITTEN = (f"{PRIMARY}|Adaptereth0:Requested Primary DNS=198.51.100.7\n"
                    f"{INFO_ZONE}|Debug Zone:Enable Info Debug Zone=True\n"
                    f"{SECONDARY}|Adaptereth0:Requested Secondary DNS=198.51.100.9\n").encode()

    def test_a_damaged_file_keeps_its_readable_lines_and_a_copy(self):
        run = self.start(**FAKE)
        default = {key: self.attached[key] for key in (PRIMARY, SECONDARY, INFO_ZONE)}
        self.exit(run)
        lines = self.HAND_WRITTEN
        whole = with_check(lines)
        random_bytes = bytes(random.Random(40).randrange(256) for _ in range(300))
        mismatch = "its check value does not match its lines"
        cases = (
            ("a line edited by hand", whole.replace(b"198.51.100.7", b"198.51.100.8"), mismatch,
             {PRIMARY: "198.51.100.8", INFO_ZONE: "True", SECONDARY: "198.51.100.9"}),
            ("cut short", whole[:lines.index(b"198.51.100.9")], mismatch,
             {PRIMARY: "198.51.100.7", INFO_ZONE: "True"}),
            ("random bytes", random_bytes, mismatch, {}),
            ("empty", b"", "it is empty", {}),
        )
        damaged_copy = self.property_file() + ".damaged"
        for what, content, reason, kept in cases:
            with self.subTest(what):
                for left in (self.property_file(), damaged_copy):
                    if os.path.exists(left):
                        os.remove(left)
                os.makedirs(os.path.dirname(self.property_file()), exist_ok=True)
                with open(self.property_file(), "wb") as f:
                    f.write(content)

                run = self.start(**FAKE)
                self.assertEqual(self.attached[PRIMARY], default[PRIMARY])  # not loaded
                self.set_published(PICL_ZONE, "True")
                self.round_trip()
                self.exit(run)
                output = run.output()
                self.assertEqual(output.count(f"property store: {self.property_file()} is damaged: {reason}; "
                                              "not loaded"), 1, output)
                self.assertEqual(output.count(" is damaged"), 1, output)
                with open(damaged_copy, "rb") as f:
                    self.assertEqual(f.read(), content)

                run = self.start(**FAKE)
                self.assertEqual({key: self.attached[key] for key in default}, {**default, **kept})
                self.assertEqual(self.attached[PICL_ZONE], "True")
                self.exit(run)

if __name__ == "__main__":
    unittest.main()
