#!/usr/bin/env python3
"""Draws Pellorin's icon, three sticks on a dark tile, and writes it as a Windows icon with
six 32-bit images: 256 x 256 stored as PNG, then 128, 64, 48, 32 and 16 as bitmaps; or as one
PNG image of the given size, for the icon themes of Linux desktops. Each size is drawn at its
own resolution, so the small ones stay sharp.
Usage: makeicon.py OUTPUT.ico | makeicon.py OUTPUT.png SIZE"""

import math
import struct
import sys
import zlib

SIZES = (256, 128, 64, 48, 32, 16)
TILE = (16, 20, 26)
# Centre, half length (fractions of the tile), angle in degrees, centre colour.
STICKS = (
    ((0.38, 0.40), 0.30, 28, (255, 255, 255)),
    ((0.60, 0.55), 0.32, -35, (90, 200, 255)),
    ((0.48, 0.72), 0.26, 8, (255, 170, 60)),
)


def coverage(distance, half_width):
    return max(0.0, min(1.0, half_width + 0.5 - distance))


def tile_alpha(x, y, size):
    """Rounded square with antialiased corners."""
    radius = size * 0.18
    cx = min(max(x, radius), size - radius)
    cy = min(max(y, radius), size - radius)
    return coverage(math.hypot(x - cx, y - cy), radius - 0.5)


def draw(size):
    """Returns rows of (r, g, b, a) tuples, top row first."""
    half_width = max(0.6, size / 90)
    sticks = []
    for (cx, cy), half, angle, colour in STICKS:
        a = math.radians(angle)
        sticks.append((cx * size, cy * size, half * size, math.cos(a), -math.sin(a), colour))
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            x, y = px + 0.5, py + 0.5
            alpha = tile_alpha(x, y, size)
            r, g, b = TILE
            for cx, cy, half, ux, uy, colour in sticks:
                along = (x - cx) * ux + (y - cy) * uy
                t = max(-half, min(half, along))
                across = math.hypot(x - (cx + t * ux), y - (cy + t * uy))
                cover = coverage(across, half_width)
                if cover > 0:
                    shade = 1.0 - abs(t) / half
                    r = r * (1 - cover) + colour[0] * shade * cover
                    g = g * (1 - cover) + colour[1] * shade * cover
                    b = b * (1 - cover) + colour[2] * shade * cover
            row.append((round(r), round(g), round(b), round(alpha * 255)))
        rows.append(row)
    return rows


def png(rows):
    size = len(rows)
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def bitmap(rows):
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def icon(sizes):
    images = [png(draw(s)) if s == 256 else bitmap(draw(s)) for s in sizes]
    offset = 6 + 16 * len(images)
    directory = b""
    for size, image in zip(sizes, images):
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return struct.pack("<HHH", 0, 1, len(images)) + directory + b"".join(images)


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(png(draw(int(sys.argv[2]))) if sys.argv[1].endswith(".png") else icon(SIZES))
