"""How linkhold ends: asked by "Exit", or stopped by SIGTERM or SIGINT, while the server floods it
with sets; what it does when its connection can no longer be read; what it finds of a write that a
kill cut short."""

import os
import signal
import threading
import unittest

from harness import EXIT, PICL_ZONE, RAMP_ZONE, TIMEOUT, LinkholdCase, adapter_key, wait_until
from propserver import HEADER, MAX_LENGTH, encode_text

FAKE = {"PRINTER_NET_FAKE_ADAPTERS": "eth0"}
DISCONNECT = {"Disconnect": "True"}
CLOSED = "the connection to the property server can no longer be read; closed it"
# A persistent text that nothing else changes: the requested DNS server of eth0.
STORED = adapter_key("eth0", "64DA8D11-9927-4D7D-849A-AECE533C90DC")


class Flood:
    """Frames of set requests for a persistent property, sent to one connection back to back from a
    thread of its own until the connection closes."""

    def __init__(self, server, connection, sets_per_frame: int = 20):
        self.server = server
        self.connection = connection
        entries = [{"Component": connection.component, "GUID": RAMP_ZONE, "Value": ("True", "False")[i % 2]}
                   for i in range(sets_per_frame)]
        self.message = {"PropertySetRequests": entries}
        self.frames = 0
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while self.server.send(self.connection, self.message) == 1:
            self.frames += 1

    def join(self):
        self.thread.join(TIMEOUT)
        return not self.thread.is_alive()


class EndingTest(LinkholdCase):

    def property_file(self) -> str:
        return os.path.join(self.root, "store", "linkholdproperties.ini")

    def stored_lines(self) -> dict:
        """The property file's lines, key -> value, after checking that the file is whole."""
        with open(self.property_file(), "rb") as f:
            data = f.read()
        lines, check = data[:-2], int.from_bytes(data[-2:], "little")
        self.assertEqual(crc16_maxim(lines), check, "the property file is not whole")
        stored = {}
        for line in lines.decode().split("\n")[:-1]:
            key_part, _, value = line.partition("=")
            stored[key_part.split("|")[0]] = value
        return stored

    def run_flooded(self, stop, runs: int):
        """Starts linkhold `runs` times; each time floods it, stores a value, then ends it with stop
        (given the run) while the flood goes on. Every run must end with 0 after its farewell."""
        farewells = 0
        for n in range(runs):
            with self.subTest(run=n):
                run = self.start(**FAKE)
                connection = self.server.wait_connection("Linkhold", TIMEOUT)
                flood = Flood(self.server, connection)
                self.assertTrue(wait_until(lambda: flood.frames >= 50), "the flood did not start")
                value = f"203.0.113.{n + 1}"
                since = self.server.mark()
                self.set(STORED, value)
                self.assertTrue(self.wait_published(STORED, value, since))
                stop(run)
                self.assertEqual(run.wait(), 0, run.output())
                self.assertTrue(self.server.wait_closed(connection, TIMEOUT))
                self.assertTrue(flood.join())
                said = [f for f in self.server.frames(target=connection) if f.message == DISCONNECT]
                farewells += len(said) == 1
                self.assertEqual(self.stored_lines().get(STORED), value)
        self.assertEqual(farewells, runs)

    def test_exit_under_a_flood_of_sets_says_disconnect_every_time(self):
        self.run_flooded(lambda run: self.set(EXIT, "True"), 20)

    def test_sigterm_and_sigint_end_it_as_exit_does(self):
        for stop_signal, runs in ((signal.SIGTERM, 20), (signal.SIGINT, 5)):
            with self.subTest(signal=stop_signal.name):
                self.run_flooded(lambda run: run.process.send_signal(stop_signal), runs)

    def test_a_connection_it_can_no_longer_read_is_closed_and_said_once(self):
        cases = (("a length above the limit", HEADER + (MAX_LENGTH + 1).to_bytes(4, "little"),
                  "length 4194305 is outside 1 to 4194304"),
                 ("a text that is not an object", encode_text(b"[1, 2]"), "the text is an array, not an object"))
        for what, data, reason in cases:
            with self.subTest(what):
                run = self.start(**FAKE)
                self.set(PICL_ZONE, "True")  # kept in the property file for the next run
                self.round_trip()
                connection = self.server.wait_connection("Linkhold", TIMEOUT)
                self.assertEqual(self.server.send_bytes(connection, data), 1)
                # The server sees the end of the stream: it knows it lost the component.
                self.assertTrue(self.server.wait_closed(connection, TIMEOUT))
                self.assertTrue(wait_until(lambda: CLOSED in run.output()), run.output())
                self.assertTrue(run.running())
                output = run.output()
                self.assertEqual(output.count(CLOSED), 1, output)
                self.assertIn("Debug Zone PICL: reading ends: " + reason + "\n", output)
                run.stop()

    def test_a_temporary_left_by_a_killed_write_is_removed_at_start(self):
        os.makedirs(os.path.dirname(self.property_file()))
        temporary = self.property_file() + ".tmp"
        with open(temporary, "wb") as f:
            f.write(b"a rewrite cut short")
        self.start(**FAKE)
        self.assertFalse(os.path.exists(temporary))


def crc16_maxim(data: bytes) -> int:
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc ^ 0xFFFF


if __name__ == "__main__":
    unittest.main()
