#!/usr/bin/env python3
"""Draws the game's application icon at the desktop's usual sizes.

The icon is the game in one picture: a rounded tile of water (bright aqua at the top, deep blue
at the bottom) with light rays, a pale column on its base, a glossy ring threaded on it (its back
half behind the column, its front half before it), a second ring sinking towards it and a few
bubbles. Every size is drawn from the same shapes in unit coordinates, by distance with a soft
edge, so small sizes stay sharp and the same script always gives the same PNG bytes. Run it after
changing a shape and commit what it writes:

    tools/generate_icon.py [--out packaging/icons]

It writes <out>/<N>x<N>/apps/<identifier>.png for every size, the layout of an icon theme.
Only the standard library is used; the canvas comes from generate_textures.
"""

import argparse
import math
import os

from generate_textures import Canvas, coverage

IDENTIFIER = "com.brix.waterringtoss"
SIZES = (16, 24, 32, 48, 64, 128, 256, 512)

WATER_TOP = (0.45, 0.9, 1.0)
WATER_BOTTOM = (0.04, 0.32, 0.72)
RIM = (0.9, 0.97, 1.0)
COLUMN = (0.93, 0.95, 0.98)
BASE_TOP, BASE_BOTTOM = (0.88, 0.92, 0.96), (0.62, 0.7, 0.8)
# Light from the upper left and in front (x right, y down, z towards the viewer).
LIGHT = (-0.5, -0.6, 0.62)

TILE_INSET, TILE_RADIUS = 0.03, 0.2
COLUMN_X, COLUMN_TOP, COLUMN_FOOT, COLUMN_HALF_WIDTH = 0.5, 0.3, 0.8, 0.055
BASE = (0.3, 0.78, 0.7, 0.86, 0.035)  # left, top, right, bottom, corner radius
# A ring: centre, radii of its centre line (a tilted circle seen as an ellipse), tube radius,
# turn in degrees, colour.
THREADED_RING = ((0.5, 0.64), (0.29, 0.1), 0.055, 0.0, (0.98, 0.3, 0.36))
SINKING_RING = ((0.31, 0.27), (0.17, 0.1), 0.045, -28.0, (1.0, 0.8, 0.16))
BUBBLES = ((0.76, 0.3, 0.045), (0.82, 0.17, 0.03), (0.7, 0.12, 0.022))


def normalised(v):
    length = math.sqrt(sum(c * c for c in v))
    return tuple(c / length for c in v)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def lit(colour, normal, ambient=0.45, shine=40):
    """Diffuse and a specular highlight for a surface `normal`, looked at from the front."""
    light = normalised(LIGHT)
    diffuse = max(0.0, sum(n * l for n, l in zip(normal, light)))
    half = normalised((light[0], light[1], light[2] + 1))
    specular = max(0.0, sum(n * h for n, h in zip(normal, half))) ** shine
    body = tuple(c * (ambient + (1 - ambient) * diffuse) for c in colour)
    return tuple(min(1.0, c + 0.9 * specular) for c in body)


def rounded_box_distance(x, y, left, top, right, bottom, radius):
    """Signed distance to a rounded rectangle (negative inside)."""
    qx = abs(x - (left + right) / 2) - ((right - left) / 2 - radius)
    qy = abs(y - (top + bottom) / 2) - ((bottom - top) / 2 - radius)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius


# ---- layers -----------------------------------------------------------------------------------
# Each layer takes a point in unit coordinates (x right, y down) and the size of one pixel in
# those units, and returns (colour, coverage) or None where it leaves the pixel alone.


def tile_distance(x, y):
    return rounded_box_distance(x, y, TILE_INSET, TILE_INSET, 1 - TILE_INSET, 1 - TILE_INSET,
                                TILE_RADIUS)


def water(x, y, pixel):
    d = tile_distance(x, y)
    if d > pixel:
        return None
    t = max(0.0, min(1.0, (y - TILE_INSET) / (1 - 2 * TILE_INSET)))
    colour = mix(WATER_TOP, WATER_BOTTOM, t ** 1.2)
    # Soft rays from the surface, leaning right as they fall and fading towards the floor.
    ray = 0.0
    for centre, half_width in ((0.22, 0.06), (0.46, 0.08), (0.7, 0.05)):
        offset = x - (centre + 0.22 * y)
        ray += max(0.0, 1 - abs(offset) / (half_width * (1 + y)))
    colour = mix(colour, (1, 1, 1), min(0.3, 0.22 * ray * (1 - y) ** 1.5))
    # A thin light rim keeps the tile apart from a dark panel.
    if d > -0.022:
        colour = mix(colour, RIM, 0.75)
    return colour, coverage(d / pixel)


def column(x, y, pixel):
    if y < COLUMN_TOP + COLUMN_HALF_WIDTH:
        d = math.hypot(x - COLUMN_X, y - COLUMN_TOP - COLUMN_HALF_WIDTH) - COLUMN_HALF_WIDTH
    else:
        d = max(abs(x - COLUMN_X) - COLUMN_HALF_WIDTH, y - COLUMN_FOOT)
    if d > pixel:
        return None
    u = max(-1.0, min(1.0, (x - COLUMN_X) / COLUMN_HALF_WIDTH))
    normal = (u, 0.0, math.sqrt(1 - u * u))
    if y < COLUMN_TOP + COLUMN_HALF_WIDTH:
        v = max(-1.0, min(1.0, (y - COLUMN_TOP - COLUMN_HALF_WIDTH) / COLUMN_HALF_WIDTH))
        normal = normalised((u, v, math.sqrt(max(0.0, 1 - u * u - v * v)) + 1e-6))
    return lit(COLUMN, normal, ambient=0.7, shine=24), coverage(d / pixel)


def base(x, y, pixel):
    left, top, right, bottom, radius = BASE
    d = rounded_box_distance(x, y, left, top, right, bottom, radius)
    if d > pixel:
        return None
    t = max(0.0, min(1.0, (y - top) / (bottom - top)))
    return mix(BASE_TOP, BASE_BOTTOM, t), coverage(d / pixel)


def ring(shape, half):
    """The ring's tube around its tilted centre line; `half` is "back", "front" or "all"."""
    (cx, cy), (a, b), tube, turn, colour = shape
    cos_t, sin_t = math.cos(math.radians(turn)), math.sin(math.radians(turn))

    def layer(x, y, pixel):
        # Into the ring's own frame, where its centre line is the ellipse (x/a)^2 + (y/b)^2 = 1.
        dx, dy = x - cx, y - cy
        px, py = dx * cos_t + dy * sin_t, -dx * sin_t + dy * cos_t
        if half == "back" and py > 0 or half == "front" and py <= 0:
            return None
        f = math.hypot(px / a, py / b)
        if f == 0:
            return None
        grad = (px / (a * a * f), py / (b * b * f))
        grad_length = math.hypot(*grad)
        across = (f - 1) / grad_length  # distance from the centre line, outwards positive
        d = abs(across) - tube
        if d > pixel:
            return None
        # The tube's surface normal: outwards in the picture plane, towards the viewer on top.
        s = max(-1.0, min(1.0, across / tube))
        ox, oy = grad[0] / grad_length, grad[1] / grad_length
        outward = (ox * cos_t - oy * sin_t, ox * sin_t + oy * cos_t)
        normal = (s * outward[0], s * outward[1], math.sqrt(1 - s * s))
        return lit(colour, normal), coverage(d / pixel)

    return layer


def bubble(bx, by, r):
    def layer(x, y, pixel):
        distance = math.hypot(x - bx, y - by)
        if distance > r + pixel:
            return None
        edge = distance / r
        alpha = (0.3 + 0.6 * min(1.0, edge) ** 4) * coverage((distance - r) / pixel)
        spot = math.hypot(x - (bx - 0.35 * r), y - (by - 0.35 * r)) / (0.3 * r)
        colour = mix((0.85, 0.95, 1.0), (1, 1, 1), max(0.0, 1 - spot * spot))
        return colour, max(alpha, max(0.0, 1 - spot * spot))

    return layer


def layers():
    """Back to front: the threaded ring's back half lies behind the column."""
    yield water
    yield ring(THREADED_RING, "back")
    yield column
    yield base
    yield ring(THREADED_RING, "front")
    yield ring(SINKING_RING, "all")
    for b in BUBBLES:
        yield bubble(*b)


def icon(size):
    canvas = Canvas(size, size)
    pixel = 1.0 / size
    drawing = list(layers())
    for row in range(size):
        y = (row + 0.5) * pixel
        for col in range(size):
            x = (col + 0.5) * pixel
            # Nothing is drawn outside the tile: the other layers are clipped to it.
            inside = coverage(tile_distance(x, y) / pixel)
            for layer in drawing:
                painted = layer(x, y, pixel)
                if painted:
                    colour, alpha = painted
                    canvas.blend(col, row, colour, alpha * (1.0 if layer is water else inside))
    return canvas


def main():
    default_out = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                               "packaging", "icons")
    parser = argparse.ArgumentParser(description="Draws the application icon.")
    parser.add_argument("--out", default=os.path.normpath(default_out))
    parser.add_argument("sizes", nargs="*", type=int, help="sizes to draw (default: all)")
    args = parser.parse_args()
    for size in args.sizes or SIZES:
        folder = os.path.join(args.out, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, IDENTIFIER + ".png")
        icon(size).save(path)
        print(f"{path}: {size} x {size}")


if __name__ == "__main__":
    main()
