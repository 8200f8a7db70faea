#!/usr/bin/env python3
"""Draws the developer console's sprites into resources/Log/Icons (PNG, RGBA).

The pictures are simple shapes in the console's palette, rasterised with 4 x 4 supersampling, so the
script needs nothing beyond the Python standard library. Run it again after changing a shape:
    python3 scripts/draw-console-icons.py [OUT_DIR]
"""
import json
import math
import os
import struct
import sys
import zlib

WHITE = (255, 255, 255)
GREY = (150, 150, 150)       # placeholder grey: debug lines
YELLOW = (255, 202, 0)       # the console's highlight: warnings
RED = (235, 64, 52)          # errors
FATAL = (190, 30, 120)       # fatal errors
GREEN = (26, 250, 41)        # the console's own (System) lines
DARK = (45, 45, 45)          # DarkColor: cut-outs drawn over a filled shape


def png(path, width, height, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


# Signed distances (negative inside), in pixels of a 64 x 64 picture with y downwards.
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r

def ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - w / 2

def box(x0, y0, x1, y1, r=0):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d

def frame(x0, y0, x1, y1, r, w):
    inner = box(x0, y0, x1, y1, r)
    return lambda x, y: abs(inner(x, y) + w / 2) - w / 2

def line(ax, ay, bx, by, w):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0, min(1, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - w / 2
    return d

def polygon(*points):
    def d(x, y):
        best, inside = 1e9, False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            best = min(best, line(ax, ay, bx, by, 0)(x, y))
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return -best if inside else best
    return d


def draw(layers, size=64):
    """layers: (shape, rgb) painted in order; rgb None erases."""
    pixels = bytearray(size * size * 4)
    for py in range(size):
        for px in range(size):
            r = g = b = a = 0.0
            for shape, rgb in layers:
                cover = 0
                for sy in range(4):
                    for sx in range(4):
                        if shape(px + (sx + 0.5) / 4, py + (sy + 0.5) / 4) <= 0:
                            cover += 1
                if not cover:
                    continue
                c = cover / 16
                if rgb is None:
                    a *= 1 - c
                    continue
                # "over" compositing in straight alpha
                na = c + a * (1 - c)
                r = (rgb[0] * c + r * a * (1 - c)) / na
                g = (rgb[1] * c + g * a * (1 - c)) / na
                b = (rgb[2] * c + b * a * (1 - c)) / na
                a = na
            i = (py * size + px) * 4
            pixels[i:i + 4] = bytes((round(r), round(g), round(b), round(a * 255)))
    return pixels


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


ICONS = {
    # A bin: lid, handle and a body with two grooves.
    "IconClear": [(union(box(14, 14, 50, 19, 2), box(26, 9, 38, 15, 2), box(18, 21, 46, 55, 4)), WHITE),
                  (union(box(25, 27, 28, 49, 1.5), box(36, 27, 39, 49, 1.5)), None)],
    # Three bars narrowing towards the bottom: identical lines folded into one.
    "IconCollapse": [(union(box(10, 14, 54, 21, 3), box(16, 29, 48, 36, 3), box(24, 44, 40, 51, 3)), WHITE)],
    # A chevron pointing down: put the console away.
    "IconHide": [(union(line(14, 24, 32, 42, 7), line(32, 42, 50, 24, 7)), WHITE)],
    # A floppy disk.
    "IconSave": [(box(12, 12, 52, 52, 5), WHITE), (box(20, 12, 42, 26, 1), None), (box(34, 14, 39, 23, 1), WHITE),
                 (box(19, 34, 45, 52, 2), None)],
    # A phone.
    "IconDevice": [(frame(19, 8, 45, 56, 5, 5), WHITE), (circle(32, 49, 2.5), WHITE)],
    # A person.
    "IconUser": [(circle(32, 22, 10), WHITE), (union(box(14, 38, 50, 60, 12)), WHITE), (box(0, 54, 64, 64), None)],
    # Level marks: a dot for debug, "i" for info, a warning triangle, a cross, a double bar, a prompt.
    "IconDebug": [(circle(32, 32, 22), GREY), (circle(32, 32, 8), None)],
    "IconInfo": [(circle(32, 32, 24), WHITE), (union(box(28, 28, 36, 47, 2), circle(32, 19, 4.5)), DARK)],
    "IconWarn": [(polygon((32, 8), (58, 54), (6, 54)), YELLOW),
                 (union(box(29, 22, 35, 40, 2), circle(32, 47, 3.5)), DARK)],
    "IconError": [(circle(32, 32, 24), RED), (union(line(23, 23, 41, 41, 6), line(41, 23, 23, 41, 6)), WHITE)],
    "IconFatal": [(polygon((22, 8), (42, 8), (56, 22), (56, 42), (42, 56), (22, 56), (8, 42), (8, 22)), FATAL),
                  (union(box(22, 18, 29, 38, 2), box(35, 18, 42, 38, 2), circle(25.5, 46, 3.5), circle(38.5, 46, 3.5)), WHITE)],
    "IconSystem": [(box(8, 12, 56, 52, 6), GREEN), (union(line(18, 24, 28, 32, 5), line(28, 32, 18, 40, 5),
                                                         box(32, 38, 46, 43, 1.5)), DARK)],
    # A magnifier.
    "IconSearch": [(union(ring(27, 27, 14, 6), line(38, 38, 52, 52, 8)), WHITE)],
    # A double arrow up and down: drag to change the panel's height.
    "IconResize": [(union(line(32, 12, 32, 52, 5), polygon((32, 4), (44, 18), (20, 18)),
                          polygon((32, 60), (44, 46), (20, 46))), WHITE)],
}

# Nine-slice backgrounds, white so that images tint them: the borders go in the ".meta" beside them.
BACKGROUNDS = {
    "BackgroundSliced": (16, 3, 4),   # size, corner radius, border
    "BackgroundSliced2": (24, 8, 9),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "Log", "Icons")
    os.makedirs(out, exist_ok=True)
    for name, layers in ICONS.items():
        png(os.path.join(out, name + ".png"), 64, 64, draw(layers))
    for name, (size, radius, border) in BACKGROUNDS.items():
        png(os.path.join(out, name + ".png"), size, size, draw([(box(0, 0, size, size, radius), WHITE)], size))
        with open(os.path.join(out, name + ".png.meta"), "w") as f:
            json.dump({"border": [border, border, border, border], "pixelsPerUnit": 100}, f)
            f.write("\n")


if __name__ == "__main__":
    main()
