#!/usr/bin/env python3
"""Draws the two report pictures (data/Orq.gif, data/orq_logo_s.gif) as small GIF files."""
import math
import struct
import sys


def gif(width, height, palette, pixel):
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0xF1, 0, 0)  # global table of 4 colours
    for r, g, b in palette:
        out += bytes((r, g, b))
    out += b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0)
    out += b"\x02"  # minimum code size
    # Literal codes of 3 bits with a clear code every two pixels keep the table from growing.
    bits, nbits, data = 0, 0, bytearray()

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += 3
        while nbits >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    pixels = [pixel(x, y) for y in range(height) for x in range(width)]
    for i in range(0, len(pixels), 2):
        emit(4)
        for p in pixels[i:i + 2]:
            emit(p)
    emit(5)
    if nbits:
        data.append(bits & 0xFF)
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out += bytes((len(chunk),)) + chunk
    out += b"\x00\x3b"
    return bytes(out)


def logo(w, h, light):
    cx, cy, r = w / 2, h / 2, min(w, h) * 0.42

    def pixel(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) < max(1.0, r * 0.12):
            return 1  # ring
        if d < r * 0.55 and abs(x - cx) < r * 0.18:
            return 2  # walking figure's body
        if abs(y - (cy + r * 0.62)) < max(0.8, r * 0.06) and abs(x - cx) < r * 0.8:
            return 3  # walkway
        return 0

    palette = [(255, 255, 255), (0xB0, 0xC8, 0xE8), (0xC8, 0xE0, 0xC8), (0xE0, 0xD0, 0xB0)] if light else \
        [(255, 255, 255), (0x20, 0x50, 0xA0), (0x20, 0x80, 0x40), (0x90, 0x60, 0x20)]
    return gif(w, h, palette, pixel)


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "data"
    open(f"{folder}/Orq.gif", "wb").write(logo(240, 180, True))
    open(f"{folder}/orq_logo_s.gif", "wb").write(logo(29, 25, False))
