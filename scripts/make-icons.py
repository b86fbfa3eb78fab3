#!/usr/bin/env python3
"""Draws the program's icon: desktop/icons/pedestrian.svg and PNG files of the sizes desktops ask
for (desktop/icons/pedestrian-<size>.png), from one set of shapes on a 256-unit square.

Usage: scripts/make-icons.py [folder]   (default desktop/icons)
"""
import math
import struct
import sys
import zlib

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

BLUE = (0x20, 0x50, 0xA0)
WALKWAY = (0xE0, 0xD0, 0xB0)
GREEN = (0x30, 0xA0, 0x50)
WHITE = (0xFF, 0xFF, 0xFF)

# Shapes in painting order: ("box", x0, y0, x1, y1, corner radius, colour)
# and ("stroke", x0, y0, x1, y1, half width, colour), a segment with round ends.
SHAPES = [
    ("box", 8, 8, 248, 248, 44, BLUE),  # the tile
    ("box", 28, 200, 228, 226, 8, WALKWAY),  # the walkway
    ("box", 28, 200, 88, 226, 8, GREEN),  # its first grade band
    ("stroke", 142, 62, 142, 62, 21, WHITE),  # head
    ("stroke", 136, 98, 122, 150, 13, WHITE),  # body
    ("stroke", 122, 150, 94, 190, 11, WHITE),  # back leg
    ("stroke", 122, 150, 154, 188, 11, WHITE),  # front leg
    ("stroke", 134, 104, 104, 134, 9, WHITE),  # back arm
    ("stroke", 136, 104, 168, 128, 9, WHITE),  # front arm
]


def inside(shape, x, y):
    kind, x0, y0, x1, y1, r, _ = shape
    if kind == "box":
        # Distance to the inner rectangle shrunk by the corner radius.
        dx = max(x0 + r - x, 0, x - (x1 - r))
        dy = max(y0 + r - y, 0, y - (y1 - r))
        return x0 <= x <= x1 and y0 <= y <= y1 and dx * dx + dy * dy <= r * r
    vx, vy = x1 - x0, y1 - y0
    length2 = vx * vx + vy * vy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - x0) * vx + (y - y0) * vy) / length2))
    px, py = x0 + t * vx - x, y0 + t * vy - y
    return px * px + py * py <= r * r


def raster(size, samples=4):
    """RGBA rows; each pixel is the average of samples x samples points."""
    scale = 256.0 / size
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * scale
                    y = (py + (sy + 0.5) / samples) * scale
                    for shape in reversed(SHAPES):
                        if inside(shape, x, y):
                            c = shape[6]
                            acc[0] += c[0]
                            acc[1] += c[1]
                            acc[2] += c[2]
                            acc[3] += 255
                            break
            n = samples * samples
            alpha = acc[3] / n
            if alpha == 0:
                row += bytes(4)
            else:
                # Colours averaged over the covered samples only (straight alpha).
                covered = acc[3] / 255
                row += bytes((round(acc[0] / covered), round(acc[1] / covered), round(acc[2] / covered), round(alpha)))
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg():
    def colour(c):
        return "#%02X%02X%02X" % c

    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">']
    for kind, x0, y0, x1, y1, r, c in SHAPES:
        if kind == "box":
            out.append(f'  <rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" rx="{r}" fill="{colour(c)}"/>')
        elif (x0, y0) == (x1, y1):
            out.append(f'  <circle cx="{x0}" cy="{y0}" r="{r}" fill="{colour(c)}"/>')
        else:
            out.append(f'  <line x1="{x0}" y1="{y0}" x2="{x1}" y2="{y1}" stroke="{colour(c)}" '
                       f'stroke-width="{2 * r}" stroke-linecap="round"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "desktop/icons"
    with open(f"{folder}/pedestrian.svg", "w") as f:
        f.write(svg())
    for size in SIZES:
        with open(f"{folder}/pedestrian-{size}.png", "wb") as f:
            f.write(png(size, raster(size)))
