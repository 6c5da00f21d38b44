"""PICL frames: a fixed 16-byte header, a 32-bit little-endian length, then that many bytes of
UTF-8 JSON text holding one object."""

import json
import struct
from typing import Callable, NamedTuple, Optional

HEADER = bytes.fromhex("b3ec099a229248fa83d006840bc99102")
MAX_LENGTH = 4 * 1024 * 1024
PREFIX_SIZE = len(HEADER) + 4


class FrameError(Exception):
    """The byte stream no longer holds a usable frame; the connection cannot go on."""


class Frame(NamedTuple):
    header: bytes
    length: int
    message: dict


def encode_text(text: bytes) -> bytes:
    """The whole frame as one buffer, so that it goes out in one send."""
    if not 1 <= len(text) <= MAX_LENGTH:
        raise FrameError(f"frame text of {len(text)} bytes is outside 1 to {MAX_LENGTH}")
    return HEADER + struct.pack("<I", len(text)) + text


def dump_message(message: dict) -> bytes:
    return json.dumps(message, ensure_ascii=False, separators=(",", ":"),
                      sort_keys=True).encode("utf-8")


def encode_message(message: dict) -> bytes:
    return encode_text(dump_message(message))


def _first_key_wins(pairs):
    # The components' own parser keeps the first of two equal keys; read their frames the same way.
    obj = {}
    for key, value in pairs:
        obj.setdefault(key, value)
    return obj


def _refuse_constant(name):
    raise ValueError(f"{name} is not JSON")


_KIND = {list: "an array", str: "a string", int: "a number", float: "a number", bool: "a boolean",
         type(None): "null"}


def decode_text(text: bytes) -> dict:
    try:
        decoded = bytes(text).decode("utf-8")
    except UnicodeDecodeError as err:
        raise FrameError(f"frame text is not UTF-8 (byte {err.start}: {err.reason})") from None
    try:
        value = json.loads(decoded, object_pairs_hook=_first_key_wins,
                           parse_constant=_refuse_constant)
    except ValueError as err:
        raise FrameError(f"frame text is not JSON: {err}") from None
    except RecursionError:
        raise FrameError("frame text nests deeper than the server reads") from None
    if not isinstance(value, dict):
        raise FrameError(f"frame text holds {_KIND.get(type(value), 'a value')}, not an object")
    return value


class FrameReader:
    """Reads whole frames from a byte source, whatever pieces the bytes arrive in.

    recv_into(view) fills the front of a memoryview and returns the byte count; 0 means the
    peer has closed.
    """

    def __init__(self, recv_into: Callable[[memoryview], int]):
        self._recv_into = recv_into
        self._prefix = bytearray(PREFIX_SIZE)

    def _fill(self, buf: bytearray, what: str, at_boundary: bool) -> bool:
        view = memoryview(buf)
        got = 0
        while got < len(buf):
            n = self._recv_into(view[got:])
            if n == 0:
                if got == 0 and at_boundary:
                    return False
                raise FrameError(
                    f"connection ended inside a frame ({got} of {len(buf)} {what} bytes)")
            got += n
        return True

    def read(self) -> Optional[Frame]:
        """The next frame, or None when the peer closed cleanly between frames."""
        if not self._fill(self._prefix, "header and length", at_boundary=True):
            return None
        # The header is not checked: receivers on this link accept any 16 bytes there.
        header = bytes(self._prefix[:len(HEADER)])
        (length,) = struct.unpack_from("<I", self._prefix, len(HEADER))
        if not 1 <= length <= MAX_LENGTH:
            raise FrameError(f"frame length {length} is outside 1 to {MAX_LENGTH}")
        text = bytearray(length)
        self._fill(text, "text", at_boundary=False)
        return Frame(header, length, decode_text(text))
