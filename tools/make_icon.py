#!/usr/bin/env python3
"""Draws the application icon (res/Morvane.ico): a violet disc with a white "M", in 16, 32 and 48
pixels, as 32-bit BMP entries with an AND mask so that every Windows version shows it."""
import struct
import sys


def pixel(size, x, y):
    c = (size - 1) / 2.0
    r = size / 2.0 - 0.5
    dx, dy = x - c, y - c
    d = (dx * dx + dy * dy) ** 0.5
    if d > r + 0.5:
        return (0, 0, 0, 0)
    alpha = 255 if d <= r - 0.5 else int(255 * (r + 0.5 - d))
    # The letter M on a 10x10 grid inside the disc.
    u = (x - size * 0.22) / (size * 0.56)
    v = (y - size * 0.25) / (size * 0.5)
    stroke = 0.17
    inside = 0 <= u <= 1 and 0 <= v <= 1
    on_m = inside and (u < stroke or u > 1 - stroke or
                       (v < 0.65 and abs(u - 0.5) < 0.5 - v * 0.5 + stroke / 2 and abs(u - 0.5) > 0.5 - v * 0.5 - stroke / 2 - 0.08))
    if on_m:
        return (255, 255, 255, alpha)
    shade = int(40 * (y / size))
    return (120 - shade, 60 - shade // 2, 170 - shade, alpha)


def entry(size):
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        for x in range(size):
            r, g, b, a = pixel(size, x, y)
            rows.append(struct.pack("BBBB", b, g, r, a))
    xor = b"".join(rows)
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        bits = bytearray(mask_row)
        for x in range(size):
            if pixel(size, x, y)[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + bytes(mask)


def main(path):
    sizes = [16, 32, 48]
    images = [entry(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "res/Morvane.ico")
