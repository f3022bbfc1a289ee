#!/usr/bin/env python3
"""Writes the PNG images of the skin drawing tests into the folder given as argument.

strip.png  12 x 16: a two-cell button strip, cell 0 (rows 0-7) opaque 0xC03020, cell 1 (rows 8-15)
           opaque 0x2050C0; the tests read these colours back after drawing.
noise.png  128 x 128 RGBA of random bytes, which do not compress: about 64 KiB of PNG, so that a
           load that keeps its bytes shows in the process's memory after a thousand loads.
"""
import random
import struct
import sys
import zlib
from pathlib import Path


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)  # filter type 0 on every row
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    cell0 = bytes([0xC0, 0x30, 0x20, 0xFF]) * 12
    cell1 = bytes([0x20, 0x50, 0xC0, 0xFF]) * 12
    (out / "strip.png").write_bytes(png(12, 16, [cell0] * 8 + [cell1] * 8))
    noise = random.Random(11)
    rows = [bytes(noise.getrandbits(8) for _ in range(128 * 4)) for _ in range(128)]
    (out / "noise.png").write_bytes(png(128, 128, rows))


if __name__ == "__main__":
    main()
