#!/usr/bin/env python3
"""Writes the fuzzer's seed inputs: well-formed dump replies that carry the
fuzzer's request numbers, so that mutation starts past the framing checks."""
import pathlib
import socket
import struct
import sys

SEQ, PORTID = 0x01020304, 0x0A0B0C0D
NLMSG_DONE, RTM_NEWLINK, RTM_NEWADDR = 3, 16, 20
NLM_F_MULTI = 2
IFA_ADDRESS, IFA_LOCAL, IFA_BROADCAST, IFA_LABEL, IFA_FLAGS = 1, 2, 4, 3, 8
IFF_UP, IFF_RUNNING = 0x1, 0x40


def align(data):
    return data + b"\0" * (-len(data) % 4)


def attribute(kind, payload):
    return align(struct.pack("=HH", 4 + len(payload), kind) + payload)


def message(kind, payload, flags=NLM_F_MULTI):
    return align(struct.pack("=IHHII", 16 + len(payload), kind, flags, SEQ, PORTID) + payload)


def address(index, text, prefix, flags=0, broadcast=None):
    body = struct.pack("=BBBBI", socket.AF_INET, prefix, flags & 0xFF, 0, index)
    raw = socket.inet_aton(text)
    body += attribute(IFA_ADDRESS, raw) + attribute(IFA_LOCAL, raw)
    if broadcast:
        body += attribute(IFA_BROADCAST, socket.inet_aton(broadcast))
    body += attribute(IFA_LABEL, b"a0\0") + attribute(IFA_FLAGS, struct.pack("=I", flags))
    return message(RTM_NEWADDR, body)


def link(index, flags):
    return message(RTM_NEWLINK, struct.pack("=BBHiII", 0, 0, 1, index, flags, 0xFFFFFFFF) + attribute(3, b"a0\0"))


def done():
    return message(NLMSG_DONE, struct.pack("=i", 0))


SEEDS = {
    "addresses": b"\0" + address(2, "192.0.2.1", 24, 0x80, "192.0.2.255") + address(2, "192.0.2.2", 24, 0x81)
    + address(3, "203.0.113.9", 8) + done(),
    "addresses-unfinished": b"\0" + address(4, "198.51.100.7", 32, 0x80),
    "links": b"\1" + link(1, IFF_UP | IFF_RUNNING) + link(2, IFF_UP) + done(),
}

if __name__ == "__main__":
    folder = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent / "seeds")
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in SEEDS.items():
        (folder / name).write_bytes(data)
