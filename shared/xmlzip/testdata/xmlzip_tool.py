#!/usr/bin/env python3
"""Independent reader and writer of the XmlZip container, for interop tests.

decode CONTAINER OUTDIR
    Checks the zlib header, inflates with the checksum verified and writes every
    entry to OUTDIR under the hex of its raw name bytes. Prints the count.
build CONTAINER [--endmark N] [NAMEHEX:DATAHEX ...]
    Writes a container holding the given entries (names as raw bytes).
Several commands may be joined with "+" to spare interpreter start-ups.
"""
import struct
import sys
import zlib


def decode(container, outdir):
    blob = open(container, "rb").read()
    if blob[:2] != b"\x78\xda":
        sys.exit("bad zlib header: " + blob[:2].hex())
    raw = zlib.decompress(blob)  # verifies the Adler-32 trailer
    pos = 0

    def take(n):
        nonlocal pos
        if pos + n > len(raw):
            sys.exit("truncated")
        chunk = raw[pos:pos + n]
        pos += n
        return chunk

    (count,) = struct.unpack("<i", take(4))
    for _ in range(count):
        (name_len,) = struct.unpack("<i", take(4))
        name = take(name_len)
        (size,) = struct.unpack("<i", take(4))
        data = take(size)
        if take(1) != b"\x00":
            sys.exit("end mark is not 00")
        with open(outdir + "/" + name.hex(), "wb") as f:
            f.write(data)
    if pos != len(raw):
        sys.exit("trailing bytes")
    print(count)


def build(container, args):
    endmark = 0
    if args[:1] == ["--endmark"]:
        endmark = int(args[1], 0)
        args = args[2:]
    raw = struct.pack("<i", len(args))
    for arg in args:
        name_hex, data_hex = arg.split(":")
        name, data = bytes.fromhex(name_hex), bytes.fromhex(data_hex)
        raw += struct.pack("<i", len(name)) + name + struct.pack("<i", len(data)) + data
        raw += bytes([endmark])
    comp = zlib.compressobj(9, zlib.DEFLATED, 15, 8, zlib.Z_DEFAULT_STRATEGY)
    with open(container, "wb") as f:
        f.write(comp.compress(raw) + comp.flush())


def run(args):
    if len(args) == 3 and args[0] == "decode":
        decode(args[1], args[2])
    elif len(args) >= 2 and args[0] == "build":
        build(args[1], args[2:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    command = []
    for arg in sys.argv[1:] + ["+"]:
        if arg == "+":
            if command:
                run(command)
            command = []
        else:
            command.append(arg)
