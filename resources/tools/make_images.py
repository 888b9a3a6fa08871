#!/usr/bin/env python3
"""Draws the title-bar buttons and the window icons of the client.

The PNGs are kept in the repository; run this again only to change a
picture: python3 resources/tools/make_images.py [output folder]
(default: the resources folder). Needs nothing beyond the standard library.

Shapes are distance fields sampled 4x4 per pixel, which gives smooth edges
without an imaging library.
"""

import math
import os
import struct
import sys
import zlib

SUBSAMPLES = 4


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, straight alpha, 0-255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return (struct.pack(">I", len(data)) + body +
                struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
           chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


# Signed distances: negative inside.
def segment(px, py, ax, ay, bx, by, half_width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - half_width


def rounded_box(px, py, cx, cy, half_w, half_h, radius):
    qx = abs(px - cx) - half_w + radius
    qy = abs(py - cy) - half_h + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def box_outline(px, py, cx, cy, half_w, half_h, radius, half_width):
    return abs(rounded_box(px, py, cx, cy, half_w, half_h, radius)) - half_width


def triangle(px, py, points):
    """Convex triangle given by its three corners, in any order."""
    gx = sum(x for x, _ in points) / 3
    gy = sum(y for _, y in points) / 3
    worst = -1e9
    for i in range(3):
        ax, ay = points[i]
        bx, by = points[(i + 1) % 3]
        ex, ey = bx - ax, by - ay
        length = math.hypot(ex, ey)
        nx, ny = -ey / length, ex / length
        # Point the edge's normal away from the centre.
        if (gx - ax) * nx + (gy - ay) * ny > 0:
            nx, ny = -nx, -ny
        worst = max(worst, (px - ax) * nx + (py - ay) * ny)
    return worst


def render(width, height, layers):
    """layers: (distance function, (r, g, b, a)) drawn bottom to top."""
    rows = []
    step = 1.0 / SUBSAMPLES
    for y in range(height):
        row = []
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(SUBSAMPLES):
                for sx in range(SUBSAMPLES):
                    px = x + (sx + 0.5) * step
                    py = y + (sy + 0.5) * step
                    color = [0.0, 0.0, 0.0, 0.0]
                    for shape, (r, g, b, a) in layers:
                        if shape(px, py) > 0:
                            continue
                        alpha = a / 255.0
                        for i, c in enumerate((r, g, b)):
                            color[i] = c / 255.0 * alpha + color[i] * (1 - alpha)
                        color[3] = alpha + color[3] * (1 - alpha)
                    for i in range(4):
                        acc[i] += color[i]
            n = SUBSAMPLES * SUBSAMPLES
            a = acc[3] / n
            if a <= 0:
                row.append((0, 0, 0, 0))
                continue
            row.append(tuple(round(acc[i] / n / a * 255) for i in range(3)) +
                       (round(a * 255),))
        rows.append(row)
    return rows


BUTTON_W, BUTTON_H = 32, 22
CX, CY = BUTTON_W / 2, BUTTON_H / 2
GLYPH = (64, 64, 64, 255)
GLYPH_HOVER = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
CLOSE_RED = (232, 17, 35, 255)
HOVER_GREY = (0, 0, 0, 40)
STROKE = 0.75  # half of a 1.5 px line
ARM = 4.5


def hover_plate(px, py):
    return rounded_box(px, py, CX, CY, CX - 1, CY - 1, 4)


def cross(px, py):
    return min(segment(px, py, CX - ARM, CY - ARM, CX + ARM, CY + ARM, STROKE),
               segment(px, py, CX - ARM, CY + ARM, CX + ARM, CY - ARM, STROKE))


def dash(px, py):
    return segment(px, py, CX - 5, CY, CX + 5, CY, STROKE)


def square(px, py):
    return box_outline(px, py, CX, CY, 4.5, 4.5, 1, STROKE)


def buttons():
    return {
        "close.png": [(cross, GLYPH)],
        "close_hover.png": [(hover_plate, CLOSE_RED), (cross, WHITE)],
        "min.png": [(dash, GLYPH)],
        "min_hover.png": [(hover_plate, HOVER_GREY), (dash, GLYPH_HOVER)],
        "max.png": [(square, GLYPH)],
        "max_hover.png": [(hover_plate, HOVER_GREY), (square, GLYPH_HOVER)],
    }


def icon_layers(size):
    """A blue tile with a white board that shows a play mark: a lesson."""
    s = size / 64.0
    c = size / 2
    blue = (30, 111, 217, 255)

    def tile(px, py):
        return rounded_box(px, py, c, c, c - 2 * s, c - 2 * s, 12 * s)

    def board(px, py):
        return box_outline(px, py, c, c - 3 * s, 20 * s, 14 * s, 3 * s, 2 * s)

    def stand(px, py):
        return min(segment(px, py, c, c + 11 * s, c - 8 * s, c + 22 * s, 2 * s),
                   segment(px, py, c, c + 11 * s, c + 8 * s, c + 22 * s, 2 * s))

    def play(px, py):
        return triangle(px, py, [(c - 5 * s, c - 11 * s), (c + 8 * s, c - 3 * s),
                                 (c - 5 * s, c + 5 * s)])

    return [(tile, blue), (board, WHITE), (stand, WHITE), (play, WHITE)]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(here)
    os.makedirs(out, exist_ok=True)
    for name, layers in buttons().items():
        write_png(os.path.join(out, name), BUTTON_W, BUTTON_H,
                  render(BUTTON_W, BUTTON_H, layers))
    for name, size in (("window_icon.png", 64), ("window_app_icon.png", 256)):
        write_png(os.path.join(out, name), size, size,
                  render(size, size, icon_layers(size)))


if __name__ == "__main__":
    main()
