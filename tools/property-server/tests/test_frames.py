import json
import os
import socket
import tempfile
import unittest

from fake_component import FakeComponent, frame, frame_of

from propserver import FrameError, FrameReader, PropertyServer
from propserver.frames import MAX_LENGTH


class ChunkedSource:
    """Hands out the bytes in pieces of the given sizes (the last size repeats)."""

    def __init__(self, data: bytes, sizes):
        self.data, self.sizes, self.pos = data, list(sizes), 0

    def recv_into(self, view) -> int:
        size = self.sizes.pop(0) if len(self.sizes) > 1 else self.sizes[0]
        n = min(size, len(view), len(self.data) - self.pos)
        view[:n] = self.data[self.pos:self.pos + n]
        self.pos += n
        return n


def read_all(data: bytes, sizes=(1 << 20,)):
    reader = FrameReader(ChunkedSource(data, sizes).recv_into)
    frames = []
    while (f := reader.read()) is not None:
        frames.append(f)
    return frames


TWO = frame_of({"a": "1"}) + frame_of({"PropertyGetResponses": [{"GUID": "g:p"}]})


class FrameReaderTest(unittest.TestCase):
    def test_frames_come_out_whole_however_the_bytes_are_split(self):
        for sizes in [(1,), (7,), (16, 2, 2, 1), (21,), (len(TWO),)]:
            with self.subTest(sizes=sizes):
                got = [f.message for f in read_all(TWO, sizes)]
                self.assertEqual(got, [{"a": "1"}, {"PropertyGetResponses": [{"GUID": "g:p"}]}])

    def test_refused_frames(self):
        cases = {
            "length 0": frame(b"", length=0),
            "length above 4 MiB": frame(b"{}", length=MAX_LENGTH + 1),
            "array": frame(b"[1]"),
            "string": frame(b'"x"'),
            "number": frame(b"7"),
            "not JSON": frame(b"{'a': 1}"),
            "NaN": frame(b'{"a": NaN}'),
            "not UTF-8": frame(b'{"a": "\xff"}'),
            "zero byte after the object": frame(b"{}\x00"),
            "ends inside the header": frame(b"{}")[:10],
            "ends inside the text": frame(b'{"a": "1"}')[:-3],
        }
        for name, data in cases.items():
            with self.subTest(name):
                with self.assertRaises(FrameError):
                    read_all(data)

    def test_any_header_and_the_first_of_equal_keys(self):
        (f,) = read_all(frame(b'{"k": "first", "k": "second"}', header=bytes(16)))
        self.assertEqual(f.message, {"k": "first"})
        self.assertEqual(f.header, bytes(16))

    def test_largest_frame(self):
        text = b'{"v": "' + b"x" * (MAX_LENGTH - 9) + b'"}'
        self.assertEqual(len(text), MAX_LENGTH)
        (f,) = read_all(frame(text), sizes=(65536,))
        self.assertEqual(len(f.message["v"]), MAX_LENGTH - 9)


class ServerFramesTest(unittest.TestCase):
    """Frames over the two real transports."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.log_path = os.path.join(self.tmp.name, "log.jsonl")
        self.server = PropertyServer(os.path.join(self.tmp.name, "dev"), tcp_port=0,
                                     log=self.log_path).start()
        self.addCleanup(self.tmp.cleanup)
        self.addCleanup(self.server.stop)

    def components(self):
        return [("unix", lambda: FakeComponent.over_unix(self.server.unix_path)),
                ("tcp", lambda: FakeComponent.over_tcp(self.server.tcp_port))]

    def test_frame_split_across_reads_is_taken_once_whole(self):
        for transport, connect in self.components():
            with self.subTest(transport), connect() as fake:
                since = self.server.mark()
                data = frame_of({"PropertyGetResponses": [fake.response("g:p", "split")]})
                fake.send_raw(data[:9])
                self.assertIsNone(self.server.wait_frame(since=since, timeout=0.1))
                fake.send_raw(data[9:30])
                self.assertIsNone(self.server.wait_frame(since=since, timeout=0.1))
                fake.send_raw(data[30:])
                got = self.server.wait_frame(since=since)
                self.assertEqual(got.connection.transport, transport)
                self.assertEqual(self.server.value(fake.guid, "g:p"), "split")

    def test_two_frames_in_one_send(self):
        for transport, connect in self.components():
            with self.subTest(transport), connect() as fake:
                since = self.server.mark()
                fake.send_raw(frame_of({"n": "1"}) + frame_of({"n": "2"}))
                self.assertIsNotNone(self.server.wait_frame(pattern={"n": "2"}, since=since))
                got = [f.message for f in self.server.frames(since=since)]
                self.assertEqual(got, [{"n": "1"}, {"n": "2"}])

    def test_largest_frame_is_taken_and_the_connection_goes_on(self):
        for transport, connect in self.components():
            with self.subTest(transport), connect() as fake:
                entry = fake.response("g:big", "")
                padding = MAX_LENGTH - len(json.dumps({"PropertyGetResponses": [entry]}))
                entry["Value"] = "v" * padding
                text = json.dumps({"PropertyGetResponses": [entry]}).encode()
                self.assertEqual(len(text), MAX_LENGTH)
                since = self.server.mark()
                fake.send_raw(frame(text) + frame_of({"after": "big"}))
                self.assertIsNotNone(self.server.wait_frame(pattern={"after": "big"}, since=since))
                self.assertEqual(len(self.server.value(fake.guid, "g:big")), padding)

    def test_bad_frame_closes_only_its_connection(self):
        deep = 100_000
        cases = {"length 0": frame(b"", length=0),
                 "length above 4 MiB": frame(b"{}", length=MAX_LENGTH + 1),
                 "text that is no object": frame(b"[]"),
                 "array nested 100,000 deep": frame(b'{"a": ' + b"[" * deep + b"]" * deep + b"}"),
                 "object nested 100,000 deep": frame(b'{"a": ' * deep + b"1" + b"}" * deep),
                 "number of 10,000 digits": frame(b'{"a": ' + b"9" * 10_000 + b"}")}
        for name, data in cases.items():
            with self.subTest(name), FakeComponent.over_unix(self.server.unix_path) as bad, \
                    FakeComponent.over_tcp(self.server.tcp_port) as good:
                errors_before, since = self.errors_logged(), self.server.mark()
                bad.send_raw(data)
                self.assertTrue(bad.closed_by_peer())
                good.send({"still": "served"})
                self.assertIsNotNone(self.server.wait_frame(pattern={"still": "served"},
                                                            target="tcp", since=since))
                self.assertEqual(self.errors_logged(), errors_before + 1)
        with FakeComponent.over_tcp(self.server.tcp_port) as later:
            since = self.server.mark()
            later.send({"new": "connection"})
            self.assertIsNotNone(self.server.wait_frame(pattern={"new": "connection"}, since=since))

    def test_frame_the_server_fails_on_closes_only_its_connection(self):
        def fail_on_marker(conn, message, route=self.server._route):
            if "fail" in message:
                raise RuntimeError("handling failed")
            return route(conn, message)
        self.server._route = fail_on_marker
        with FakeComponent.over_unix(self.server.unix_path) as bad, \
                FakeComponent.over_tcp(self.server.tcp_port) as good:
            errors_before, since = self.errors_logged(), self.server.mark()
            bad.send({"fail": "now"})
            self.assertTrue(bad.closed_by_peer())
            good.send({"still": "served"})
            self.assertIsNotNone(self.server.wait_frame(pattern={"still": "served"}, since=since))
            self.assertEqual(self.errors_logged(), errors_before + 1)
        with FakeComponent.over_tcp(self.server.tcp_port) as later:
            later.send({"new": "connection"})
            self.assertIsNotNone(self.server.wait_frame(pattern={"new": "connection"}, since=since))

    def test_every_received_frame_is_one_log_line(self):
        with FakeComponent.over_tcp(self.server.tcp_port) as fake:
            since = self.server.mark()
            sent = [{"PropertyGetResponses": [fake.response("g:p", 'a "quoted"\nvalue')]},
                    {"Disconnect": "True"}]
            for message in sent:
                fake.send(message)
            self.assertIsNotNone(self.server.wait_frame(pattern={"Disconnect": None}, since=since))
            received = [r for r in self.log() if r["event"] == "frame" and r["dir"] == "in"]
            self.assertEqual([r["frame"] for r in received], sent)
            self.assertTrue(all(r["component"] == fake.guid and r["transport"] == "tcp"
                                for r in received))

    def test_tcp_listens_on_127_0_0_1_only(self):
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.2", self.server.tcp_port), timeout=10).close()

    def errors_logged(self):
        return sum(r["event"] == "error" for r in self.log())

    def log(self):
        with open(self.log_path, encoding="utf-8") as f:
            return [json.loads(line) for line in f]


if __name__ == "__main__":
    unittest.main()
