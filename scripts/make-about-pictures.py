#!/usr/bin/env python3
"""Draws the about box's pictures (shell/about/*.gif) with the report logos' GIF writer:
the program picture, the picture of the update group and the second picture that the update
memo's double-click shows."""
import math
import os
import runpy
import sys
import types

here = os.path.dirname(os.path.abspath(__file__))
# The logo script's functions, without running its drawing of the logos.
logos = types.SimpleNamespace(**runpy.run_path(os.path.join(here, "make-logos.py"), run_name="make_logos"))


def update_picture(w, h):
    """A sheet of paper with a circular arrow: the update record."""
    def pixel(x, y):
        cx, cy, r = w * 0.62, h * 0.62, min(w, h) * 0.26
        d = math.hypot(x - cx, y - cy)
        angle = math.atan2(y - cy, x - cx)
        if abs(d - r) < max(1.2, r * 0.18) and not (-0.5 < angle < 0.6):
            return 2  # arrow ring, open on the right
        if -0.5 < angle < 0.1 and r * 0.7 < d < r * 1.45 and abs(x - (cx + r)) < r * 0.45 - (y - cy) * 0.4:
            return 2  # arrow head
        left, right, top, bottom = int(w * 0.12), int(w * 0.62), int(h * 0.08), int(h * 0.78)
        if left <= x <= right and top <= y <= bottom:
            if x in (left, right) or y in (top, bottom):
                return 1  # sheet outline
            if (y - int(h * 0.2)) % 6 == 0 and left + 3 <= x < w * 0.55:
                return 3  # lines of text
            return 0
        return 0
    return logos.gif(w, h, [(255, 255, 255), (0x40, 0x40, 0x40), (0x00, 0x80, 0xC0), (0xA0, 0xA0, 0xA0)], pixel)


def crossing_picture(w, h):
    """A zebra crossing with two walkers: the picture the update memo hides."""
    def pixel(x, y):
        if y > h * 0.62:
            return 1 if (x // 8) % 2 == 0 else 3  # stripes on the road
        for fx in (w * 0.35, w * 0.62):
            head = math.hypot(x - fx, y - h * 0.14) < h * 0.07
            body = abs(x - fx) < h * 0.05 and h * 0.2 < y < h * 0.42
            legs = h * 0.42 <= y < h * 0.6 and abs(abs(x - fx) - (y - h * 0.42) * 0.5) < h * 0.035
            if head or body or legs:
                return 2
        return 0
    return logos.gif(w, h, [(0xEA, 0xF2, 0xFA), (255, 255, 255), (0x20, 0x50, 0xA0), (0x60, 0x60, 0x60)], pixel)


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "shell", "about")
    os.makedirs(folder, exist_ok=True)
    open(os.path.join(folder, "ProgramIcon.gif"), "wb").write(logos.logo(64, 64, False))
    open(os.path.join(folder, "Image1.gif"), "wb").write(update_picture(48, 48))
    open(os.path.join(folder, "Img_hide.gif"), "wb").write(crossing_picture(112, 72))
