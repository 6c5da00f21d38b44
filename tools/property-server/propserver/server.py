"""The property server: listens on the "PRN0:" device socket and on loopback TCP, reads PICL frames
from every component connection on a thread of its own, keeps the latest value of every property
per component and routes what one component asks of another."""

import json
import os
import selectors
import socket
import stat
import sys
import threading
import time
from typing import Callable, NamedTuple, Optional

from . import messages as m
from .frames import HEADER, PREFIX_SIZE, FrameError, FrameReader, encode_message

DEVICE_NAME = "PRN0"
DEFAULT_TCP_PORT = 9102


class ServerError(Exception):
    """The server could not start."""


class Connection:
    """One component connection. component and component_name are learned from the first
    response entry the component sends (every response names the answering component)."""

    def __init__(self, number: int, transport: str, sock: socket.socket):
        self.number = number
        self.transport = transport
        self.sock = sock
        self.component: Optional[str] = None
        self.component_name: Optional[str] = None
        self.open = True
        self.close_reason: Optional[str] = None
        self.send_lock = threading.Lock()
        self.thread: Optional[threading.Thread] = None

    @property
    def label(self) -> str:
        return f"@{self.number}"

    def shutdown(self, reason: str) -> None:
        """Ends the connection; its reader then wakes and drops it, and a blocked send fails."""
        self.close_reason = self.close_reason or reason
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def __repr__(self):
        return f"<Connection {self.label} {self.transport} {self.component or '?'}>"


class Target:
    """Which connections a call means: "*" every one, "@N" the N-th accepted, "tcp" or "unix" by
    transport, anything else the component GUID or component name that a connection sent."""

    def __init__(self, text: str):
        text = text.strip()
        if not text:
            raise ValueError("empty target")
        self.text = text
        self.number = None
        if text.startswith("@"):
            if not text[1:].isdigit() or int(text[1:]) < 1:
                raise ValueError(f"bad target {text!r}: @ takes a connection number from 1")
            self.number = int(text[1:])

    def matches(self, conn: Connection) -> bool:
        if self.text == "*":
            return True
        if self.number is not None:
            return conn.number == self.number
        if self.text in ("tcp", "unix"):
            return conn.transport == self.text
        return self.text in (conn.component, conn.component_name)

    def __str__(self):
        return self.text


def as_target(target) -> Target:
    if isinstance(target, Target):
        return target
    if isinstance(target, Connection):
        return Target(target.label)
    return Target(target)


class ReceivedFrame(NamedTuple):
    index: int
    connection: Connection
    message: dict
    time: float


class EventLog:
    """One JSON line per event, to a file (appended) or a stream."""

    def __init__(self, dest):
        self._lock = threading.Lock()
        self._owned = dest is not None and not hasattr(dest, "write")
        self._out = open(dest, "a", encoding="utf-8") if self._owned else (dest or sys.stderr)
        self._failed = False

    def write(self, event: str, **fields) -> None:
        line = json.dumps({"t": round(time.time(), 6), "event": event, **fields},
                          ensure_ascii=False)
        with self._lock:
            try:
                self._out.write(line + "\n")
                self._out.flush()
            except (OSError, ValueError) as err:
                if not self._failed:
                    self._failed = True
                    print(f"property-server: cannot write the log: {err}", file=sys.stderr)

    def close(self) -> None:
        if self._owned:
            self._out.close()


class PropertyServer:
    """Start with start(), end with stop() (or use it as a context manager). Every public
    call is safe from any thread."""

    def __init__(self, device_dir, tcp_port: int = DEFAULT_TCP_PORT, log=None):
        self.device_dir = os.fspath(device_dir)
        self.unix_path = os.path.join(self.device_dir, DEVICE_NAME)
        self.tcp_port: Optional[int] = None
        self._requested_port = tcp_port
        self._log_dest = log
        self._log: Optional[EventLog] = None
        self._lock = threading.RLock()
        self._changed = threading.Condition(self._lock)
        self._connections: list = []
        self._frames: list = []
        self._held: dict = {}           # component GUID -> {property key -> response entry}
        self._subscriptions: dict = {}  # Connection -> {(component GUID, property key)}
        self._listeners: list = []
        self._wake = None
        self._unix_ino = None
        self._accept_thread = None
        self._running = False

    # ---- life cycle

    def start(self) -> "PropertyServer":
        try:
            self._log = EventLog(self._log_dest)
        except OSError as err:
            raise ServerError(f"cannot open the log: {err}") from None
        try:
            os.makedirs(self.device_dir, exist_ok=True)
            self._listeners.append((self._listen_unix(), "unix"))
            tcp = socket.create_server(("127.0.0.1", self._requested_port))
            self._listeners.append((tcp, "tcp"))
            self.tcp_port = tcp.getsockname()[1]
            self._wake = os.pipe()
        except OSError as err:
            self._close_listeners()
            self._log.close()
            raise ServerError(f"cannot listen: {err}") from None
        for sock, _ in self._listeners:
            sock.setblocking(False)
        self._running = True
        self._log.write("listen", unix=self.unix_path, tcp=self.tcp_port)
        self._accept_thread = threading.Thread(target=self._accept_loop, name="picl-accept",
                                               daemon=True)
        self._accept_thread.start()
        return self

    def stop(self) -> None:
        with self._lock:
            if not self._running:
                return
            self._running = False
            conns = [c for c in self._connections if c.open]
        os.write(self._wake[1], b"x")
        self._accept_thread.join()
        self._close_listeners()
        for fd in self._wake:
            os.close(fd)
        for conn in conns:
            conn.shutdown("server stopped")
        for conn in conns:
            conn.thread.join(timeout=10)
        self._log.close()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def _listen_unix(self) -> socket.socket:
        path = self.unix_path
        if os.path.lexists(path):
            if not stat.S_ISSOCK(os.lstat(path).st_mode):
                raise OSError(f"{path} exists and is not a socket")
            probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                probe.connect(path)
                raise OSError(f"another server listens on {path}")
            except ConnectionRefusedError:
                os.unlink(path)  # left behind by a server that ended without cleaning up
            finally:
                probe.close()
        sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            sock.bind(path)
            sock.listen()
        except OSError:
            sock.close()
            raise
        self._unix_ino = os.lstat(path).st_ino
        return sock

    def _close_listeners(self) -> None:
        for sock, transport in self._listeners:
            sock.close()
            if transport == "unix":
                try:
                    if os.lstat(self.unix_path).st_ino == self._unix_ino:
                        os.unlink(self.unix_path)
                except OSError:
                    pass
        self._listeners = []

    def _accept_loop(self) -> None:
        with selectors.DefaultSelector() as sel:
            for sock, transport in self._listeners:
                sel.register(sock, selectors.EVENT_READ, transport)
            sel.register(self._wake[0], selectors.EVENT_READ, None)
            while True:
                for key, _ in sel.select():
                    if key.data is None:
                        return
                    try:
                        sock, _ = key.fileobj.accept()
                    except OSError:
                        continue
                    self._adopt(sock, key.data)

    def _adopt(self, sock: socket.socket, transport: str) -> None:
        sock.setblocking(True)
        if transport == "tcp":
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        with self._lock:
            if not self._running:
                sock.close()
                return
            conn = Connection(len(self._connections) + 1, transport, sock)
            self._connections.append(conn)
            self._log.write("connect", conn=conn.number, transport=transport)
            conn.thread = threading.Thread(target=self._read_loop, args=(conn,),
                                           name=f"picl-conn-{conn.number}", daemon=True)
            conn.thread.start()
            self._changed.notify_all()

    def _read_loop(self, conn: Connection) -> None:
        reader = FrameReader(conn.sock.recv_into)
        reason = None
        try:
            while (frame := reader.read()) is not None:
                self._receive(conn, frame)
        except FrameError as err:
            reason = str(err)
            self._log.write("error", conn=conn.number, error=reason)
        except OSError as err:
            reason = f"connection failed: {err.strerror or err}"
        except Exception as err:  # noqa: BLE001 - whatever a frame does, only its connection ends
            reason = f"frame not handled: {type(err).__name__}: {err}"
            self._log.write("error", conn=conn.number, error=reason)
        self._drop(conn, conn.close_reason or reason or "peer closed")

    def _drop(self, conn: Connection, reason: str) -> None:
        with self._lock:
            conn.open = False
            self._subscriptions.pop(conn, None)
            self._log.write("close", conn=conn.number, reason=reason)
            self._changed.notify_all()
        conn.shutdown(reason)
        with conn.send_lock:
            conn.sock.close()

    # ---- what components send

    def _receive(self, conn: Connection, frame) -> None:
        with self._lock:
            self._learn_identity(conn, frame.message)
            self._frames.append(ReceivedFrame(len(self._frames), conn, frame.message, time.time()))
            fields = {"conn": conn.number, "dir": "in", "transport": conn.transport,
                      "component": conn.component, "length": frame.length}
            if frame.header != HEADER:
                fields["header"] = frame.header.hex()
            self._log.write("frame", **fields, frame=frame.message)
            out = self._route(conn, frame.message)
            self._changed.notify_all()
        for dest, message in out:
            self._send(dest, message)

    def _learn_identity(self, conn: Connection, message: dict) -> None:
        if conn.component is not None:
            return
        for entry in m.entries(message, m.GET_RESPONSES):
            # A not-found answer repeats whatever component the request named.
            if m.text(entry, "Status") != m.NOT_FOUND and m.text(entry, "Component"):
                conn.component = m.text(entry, "Component")
                conn.component_name = m.text(entry, "ComponentString")
                self._log.write("identified", conn=conn.number, component=conn.component,
                                name=conn.component_name)
                return

    def _route(self, conn: Connection, message: dict) -> list:
        """What the message makes the server send, as (connection, message) pairs; the
        caller sends them after releasing the lock."""
        out = []
        forwards: dict = {}
        for entry in m.entries(message, m.GET_RESPONSES):
            self._take_response(conn, entry, forwards)
        out += [(dest, {m.GET_RESPONSES: es}) for dest, es in forwards.items()]

        sets: dict = {}
        for entry in m.entries(message, m.SET_REQUESTS):
            owner = m.text(entry, "Component")
            dests = [c for c in self._connections if c.open and owner and c.component == owner]
            if not dests:
                self._log.write("unrouted", conn=conn.number, entry=entry)
            for dest in dests:
                sets.setdefault(dest, []).append(entry)
        out += [(dest, {m.SET_REQUESTS: es}) for dest, es in sets.items()]

        reply = self._answer_requests(conn, message)
        if reply:
            out.append((conn, {m.GET_RESPONSES: reply}))
        return out

    def _take_response(self, sender: Optional[Connection], entry: dict, forwards: dict) -> None:
        status = m.text(entry, "Status")
        if status == m.NOT_FOUND:
            return
        owner, key = m.text(entry, "Component"), m.text(entry, "GUID")
        held = self._held.setdefault(owner, {})
        if status == m.NO_LONGER_AVAILABLE:
            held.pop(key, None)
        else:
            held[key] = m.response_entry(entry, m.SUCCESSFUL)
        wanted = {(owner, key), (owner, m.split_key(key)[0] + ":")}
        for conn, subs in self._subscriptions.items():
            if conn is not sender and conn.open and subs & wanted:
                forwards.setdefault(conn, []).append(entry)

    def _answer_requests(self, conn: Connection, message: dict) -> list:
        responses, answered = [], set()
        for entry in m.entries(message, m.GET_REQUESTS):
            wanted = (m.text(entry, "Component"), m.text(entry, "GUID"))
            responses += self._lookup(*wanted, report_missing=True)
            answered.add(wanted)
        for entry in m.entries(message, m.SUBSCRIBE_REQUESTS):
            wanted = (m.text(entry, "Component"), m.text(entry, "GUID"))
            self._subscriptions.setdefault(conn, set()).add(wanted)
            # A remote get asks with a get and a subscribe at once: answer it once.
            if wanted not in answered:
                responses += self._lookup(*wanted, report_missing=False)
                answered.add(wanted)
        return responses

    def _lookup(self, owner: str, key: str, report_missing: bool) -> list:
        held = self._held.get(owner, {})
        group, guid = m.split_key(key)
        if not guid:
            return [dict(e) for k, e in sorted(held.items()) if m.split_key(k)[0] == group]
        if key in held:
            return [dict(held[key])]
        return [m.not_found_response(owner, key)] if report_missing else []

    # ---- sending

    def _send(self, conn: Connection, message: dict) -> bool:
        try:
            data = encode_message(message)
        except FrameError as err:
            self._log.write("error", conn=conn.number, error=f"not sent: {err}")
            return False
        return self._send_bytes(conn, data, {"length": len(data) - PREFIX_SIZE, "frame": message})

    def _send_bytes(self, conn: Connection, data: bytes, logged: dict) -> bool:
        with conn.send_lock:
            if not conn.open:
                return False
            try:
                conn.sock.sendall(data)
            except OSError as err:
                self._log.write("error", conn=conn.number, error=f"send failed: {err}")
                return False
        self._log.write("frame", conn=conn.number, dir="out", transport=conn.transport,
                        component=conn.component, **logged)
        return True

    def _each(self, target, build: Callable[[Connection], dict]) -> int:
        sent = 0
        for conn in self.connections(target):
            sent += self._send(conn, build(conn))
        return sent

    # ---- the API for scripts and tests

    def connections(self, target="*") -> list:
        """The open connections the target names, in the order they were accepted."""
        t = as_target(target)
        with self._lock:
            return [c for c in self._connections if c.open and t.matches(c)]

    def wait_connection(self, target="*", timeout: float = 5.0) -> Optional[Connection]:
        """The first open connection the target names, waiting up to timeout seconds for it."""
        t = as_target(target)
        deadline = time.monotonic() + timeout
        with self._changed:
            while True:
                found = [c for c in self._connections if c.open and t.matches(c)]
                remaining = deadline - time.monotonic()
                if found or remaining <= 0:
                    return found[0] if found else None
                self._changed.wait(remaining)

    def wait_closed(self, target, timeout: float = 5.0) -> bool:
        """True once no open connection is named by the target (at once when none is)."""
        t = as_target(target)
        with self._changed:
            return self._changed.wait_for(
                lambda: not any(c.open and t.matches(c) for c in self._connections), timeout)

    def mark(self) -> int:
        """A position in the received frames: pass it as since= to see only later frames."""
        with self._lock:
            return len(self._frames)

    def frames(self, since: int = 0, target="*") -> list:
        t = as_target(target)
        with self._lock:
            return [f for f in self._frames[since:] if t.matches(f.connection)]

    def wait_frame(self, predicate: Optional[Callable[[dict], bool]] = None, *, pattern=None,
                   target="*", since: int = 0, timeout: float = 5.0) -> Optional[ReceivedFrame]:
        """The oldest frame received at or after since from a connection the target names that
        matches the pattern (see messages.matches) and the predicate (called with the message),
        waiting up to timeout seconds for one to come; None when none did."""
        t = as_target(target)
        deadline = time.monotonic() + timeout
        i = since
        with self._changed:
            while True:
                while i < len(self._frames):
                    f = self._frames[i]
                    i += 1
                    if (t.matches(f.connection)
                            and (pattern is None or m.matches(pattern, f.message))
                            and (predicate is None or predicate(f.message))):
                        return f
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    return None
                self._changed.wait(remaining)

    def send(self, target, message: dict) -> int:
        """Sends the message as one frame to every open connection the target names; returns
        how many took it whole."""
        return self._each(target, lambda conn: message)

    def send_bytes(self, target, data: bytes) -> int:
        """Sends raw bytes, framed or not, for tests of how a component takes bad input."""
        logged = {"size": len(data), "bytes": data.hex()}
        return sum(self._send_bytes(c, data, logged) for c in self.connections(target))

    # Requests carry the component GUID the connection announced ("" before it has).
    def send_get(self, target, key: str) -> int:
        return self._each(target, lambda c: m.get_request(c.component or "", key))

    def send_subscribe(self, target, key: str) -> int:
        return self._each(target, lambda c: m.subscribe_request(c.component or "", key))

    def send_set(self, target, key: str, value: str) -> int:
        return self._each(target, lambda c: m.set_request(c.component or "", key, value))

    def send_get_all(self, target) -> int:
        return self._each(target, lambda c: m.get_all_request())

    def send_subscribe_all(self, target) -> int:
        return self._each(target, lambda c: m.subscribe_all_request())

    def close(self, target) -> int:
        """Closes the open connections the target names; returns how many."""
        conns = self.connections(target)
        for conn in conns:
            conn.shutdown("closed by the server")
        return len(conns)

    def hold(self, entry: dict) -> None:
        """Takes in a property value as if its component had published it: for components that
        are not there, such as a firmware component another component asks about."""
        if not m.text(entry, "Component") or not m.text(entry, "GUID"):
            raise ValueError("a held property needs the texts \"Component\" and \"GUID\"")
        entry = m.response_entry(entry)
        entry["Status"] = entry["Status"] or m.SUCCESSFUL
        forwards: dict = {}
        with self._lock:
            self._log.write("hold", entry=entry)
            self._take_response(None, entry, forwards)
        for dest, es in forwards.items():
            self._send(dest, {m.GET_RESPONSES: es})

    def value(self, component: str, key: str) -> Optional[str]:
        """The latest value of a property the server has been told of, or None."""
        with self._lock:
            entry = self._held.get(component, {}).get(key)
            return entry["Value"] if entry else None
