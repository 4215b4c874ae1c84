#!/usr/bin/env python3
"""Draws the game's pictures: bubble, light rays, the settle sparkle's frames, UI panels, buttons,
icons, praise words.

Shapes are thick round-capped strokes (lines and arcs) and rounded rectangles, rasterised here by
distance with a soft edge, so the same script always gives the same PNG bytes and no font or
image library is needed. The praise words use a small rounded stroke alphabet of our own. Run it
after changing a shape and commit what it writes:

    tools/generate_textures.py [--out content/Assets/AssetBundles/Textures]

Only the standard library is used: zlib and struct write the PNG files.
"""

import argparse
import math
import os
import random
import struct
import zlib

# ---- canvas -----------------------------------------------------------------------------------


class Canvas:
    """Straight RGBA floats, top row first."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[(0.0, 0.0, 0.0, 0.0)] * width for _ in range(height)]

    def blend(self, x, y, colour, alpha):
        """`colour` (rgb) over the pixel with coverage `alpha` (source-over, straight alpha)."""
        if alpha <= 0:
            return
        r, g, b, a = self.pixels[y][x]
        out_a = alpha + a * (1 - alpha)
        if out_a <= 0:
            return
        mixed = [(c * alpha + d * a * (1 - alpha)) / out_a for c, d in zip(colour, (r, g, b))]
        self.pixels[y][x] = (mixed[0], mixed[1], mixed[2], out_a)

    def save(self, path):
        raw = bytearray()
        for row in self.pixels:
            raw.append(0)
            for pixel in row:
                raw.extend(max(0, min(255, int(round(c * 255)))) for c in pixel)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                    chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def coverage(distance):
    """Soft one-pixel edge: 1 inside (negative distance), 0 outside."""
    return max(0.0, min(1.0, 0.5 - distance))


# ---- strokes ----------------------------------------------------------------------------------


def arc(cx, cy, r, start_degrees, end_degrees, steps=24):
    """Points along an arc, angles counter-clockwise from +x (y up)."""
    points = []
    for i in range(steps + 1):
        a = math.radians(start_degrees + (end_degrees - start_degrees) * i / steps)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def circle(cx, cy, r):
    return arc(cx, cy, r, 0, 360, 40)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


class StrokeField:
    """Distance from each pixel to the nearest stroke centre line, filled segment by segment
    within each segment's reach only."""

    def __init__(self, width, height, reach):
        self.width, self.height, self.reach = width, height, reach
        self.distance = [[float("inf")] * width for _ in range(height)]

    def add(self, points):
        """`points` in pixels (x right, y down)."""
        if len(points) == 1:
            points = points * 2
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            x0 = max(0, int(min(ax, bx) - self.reach))
            x1 = min(self.width - 1, int(max(ax, bx) + self.reach) + 1)
            y0 = max(0, int(min(ay, by) - self.reach))
            y1 = min(self.height - 1, int(max(ay, by) + self.reach) + 1)
            for y in range(y0, y1 + 1):
                row = self.distance[y]
                for x in range(x0, x1 + 1):
                    d = segment_distance(x + 0.5, y + 0.5, ax, ay, bx, by)
                    if d < row[x]:
                        row[x] = d


def paint_strokes(canvas, field, radius, fill, outline=None, outline_width=0.0, shade=None):
    """Fills everything within `radius` of a stroke; an outline band around it; `shade(x, y)`
    may return the fill colour per pixel (for gradients)."""
    for y in range(canvas.height):
        for x in range(canvas.width):
            d = field.distance[y][x]
            if outline:
                canvas.blend(x, y, outline, coverage(d - radius - outline_width))
            colour = shade(x, y) if shade else fill
            canvas.blend(x, y, colour, coverage(d - radius))


def to_pixels(points, size):
    """Unit-square points (y up) to pixels of a square canvas."""
    return [(x * size, (1 - y) * size) for x, y in points]


# ---- rounded rectangles -----------------------------------------------------------------------


def rounded_rect_distance(x, y, width, height, radius, inset):
    """Signed distance to a rounded rectangle inset from the canvas edge (negative inside)."""
    hw, hh = width / 2 - inset, height / 2 - inset
    qx = abs(x - width / 2) - (hw - radius)
    qy = abs(y - height / 2) - (hh - radius)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - radius


def rounded_panel(width, height, radius, top, bottom, rim, rim_width, shadow=0.0):
    """A rounded plate with a vertical gradient, a rim and an optional soft drop shadow below."""
    canvas = Canvas(width, height)
    inset = 2 + shadow
    for y in range(height):
        for x in range(width):
            px, py = x + 0.5, y + 0.5
            if shadow:
                d = rounded_rect_distance(px, py - shadow * 0.6, width, height, radius, inset)
                canvas.blend(x, y, (0.05, 0.1, 0.2), 0.35 * max(0.0, min(1.0, -d / shadow + 0.5)))
            d = rounded_rect_distance(px, py, width, height, radius, inset)
            t = y / (height - 1)
            body = tuple(a + (b - a) * t for a, b in zip(top, bottom))
            colour = rim if d > -rim_width else body
            canvas.blend(x, y, colour, coverage(d))
    return canvas


def disc(size, top, bottom, rim, rim_width, shadow):
    return rounded_panel(size, size, size / 2 - 2 - shadow, top, bottom, rim, rim_width, shadow)


# ---- game pictures ----------------------------------------------------------------------------


def bubble(size=112):
    """Translucent, denser towards the rim, with a highlight at the upper left."""
    canvas = Canvas(size, size)
    c = size / 2
    for y in range(size):
        for x in range(size):
            r = math.hypot(x + 0.5 - c, y + 0.5 - c) / (c - 1)
            body = coverage((r - 1) * (c - 1))
            alpha = (0.18 + 0.6 * r ** 4) * body
            canvas.blend(x, y, (0.85, 0.95, 1.0), alpha)
            spot = math.hypot(x + 0.5 - c * 0.62, y + 0.5 - c * 0.62) / (c * 0.22)
            canvas.blend(x, y, (1, 1, 1), 0.9 * max(0.0, 1 - spot ** 2) * body)
    return canvas


def rays(width=270, height=480):
    """Soft white light rays from the surface, leaning right and fading towards the floor."""
    canvas = Canvas(width, height)
    sources = ((0.18, 0.09, 0.7), (0.42, 0.06, 1.0), (0.63, 0.1, 0.8), (0.85, 0.07, 0.6))
    for y in range(height):
        v = y / height
        fade = (1 - v) ** 1.6
        for x in range(width):
            u = x / width
            alpha = 0.0
            for centre, half_width, strength in sources:
                offset = u - (centre + 0.18 * v)
                alpha += strength * max(0.0, 1 - abs(offset) / (half_width * (1 + v)))
            canvas.blend(x, y, (1, 1, 1), min(0.18, 0.12 * alpha * fade))
    return canvas


SPARKLE_FRAMES = 8
SPARKLE_GOLD = (1.0, 0.93, 0.62)


def sparkle(frame, size=280):
    """One picture of the burst played where a ring settles: twelve short rays and four glints
    that fly out past the ring's rim, thin out and fade (the last picture is faint, not empty).
    `frame` runs 0..SPARKLE_FRAMES-1."""
    t = frame / SPARKLE_FRAMES
    c = size / 2
    rays_field = StrokeField(size, size, 12)
    for k in range(12):
        a = math.radians(k * 30 + 15 * t)
        inner, outer = c * (0.34 + 0.3 * t), c * (0.5 + 0.42 * t)
        rays_field.add([(c + inner * math.cos(a), c - inner * math.sin(a)),
                        (c + outer * math.cos(a), c - outer * math.sin(a))])
    glints_field = StrokeField(size, size, 12)
    arm = c * 0.13 * math.sin(math.pi * (0.15 + 0.85 * t))
    for k in range(4):
        a = math.radians(45 + 90 * k + 15 * t)  # between two rays
        gx, gy = c + c * (0.62 + 0.22 * t) * math.cos(a), c - c * (0.62 + 0.22 * t) * math.sin(a)
        glints_field.add([(gx - arm, gy), (gx + arm, gy)])
        glints_field.add([(gx, gy - arm), (gx, gy + arm)])
    fade = 1 - t ** 1.5
    ray_radius = 1.2 + 3.0 * (1 - t)
    canvas = Canvas(size, size)
    for y in range(size):
        for x in range(size):
            ring = abs(math.hypot(x + 0.5 - c, y + 0.5 - c) - c * (0.42 + 0.36 * t))
            canvas.blend(x, y, SPARKLE_GOLD, 0.3 * fade * max(0.0, 1 - ring / (c * 0.12)))
            for field, radius in ((rays_field, ray_radius), (glints_field, 1.6)):
                d = field.distance[y][x] - radius
                canvas.blend(x, y, SPARKLE_GOLD, 0.45 * fade * max(0.0, 1 - d / 5))
                canvas.blend(x, y, WHITE, fade * coverage(d))
    return canvas


# ---- UI pictures ------------------------------------------------------------------------------

NAVY = (0.08, 0.2, 0.36)
WHITE = (1.0, 1.0, 1.0)


def icon(strokes, size=96, radius=6.5):
    """White round-capped strokes with a thin dark outline, so the icon reads on light plates
    and on the water alike; tint it through the image colour."""
    canvas = Canvas(size, size)
    field = StrokeField(size, size, radius + 4)
    for points in strokes:
        field.add(to_pixels(points, size))
    paint_strokes(canvas, field, radius, WHITE, NAVY, 2.5)
    return canvas


def gear():
    strokes = [circle(0.5, 0.5, 0.16), circle(0.5, 0.5, 0.29)]
    for i in range(8):
        a = math.radians(i * 45)
        strokes.append([(0.5 + 0.3 * math.cos(a), 0.5 + 0.3 * math.sin(a)),
                        (0.5 + 0.4 * math.cos(a), 0.5 + 0.4 * math.sin(a))])
    return strokes


ICONS = {
    "icon_map": [[(0.14, 0.22), (0.14, 0.84), (0.38, 0.74), (0.62, 0.84), (0.86, 0.74),
                  (0.86, 0.12), (0.62, 0.22), (0.38, 0.12), (0.14, 0.22)],
                 [(0.38, 0.12), (0.38, 0.74)], [(0.62, 0.22), (0.62, 0.84)]],
    "icon_settings": gear(),
    "icon_help": [arc(0.5, 0.66, 0.18, 160, -60) + [(0.5, 0.42), (0.5, 0.36)], [(0.5, 0.17)]],
    "icon_delete": [circle(0.5, 0.5, 0.32), [(0.34, 0.5), (0.66, 0.5)]],
    "icon_close": [[(0.22, 0.22), (0.78, 0.78)], [(0.22, 0.78), (0.78, 0.22)]],
    "icon_lock": [[(0.22, 0.12), (0.78, 0.12), (0.78, 0.52), (0.22, 0.52), (0.22, 0.12)],
                  arc(0.5, 0.56, 0.2, 180, 0) + [(0.7, 0.52)], [(0.5, 0.26), (0.5, 0.36)]],
    "icon_back": [[(0.8, 0.5), (0.2, 0.5)], [(0.45, 0.78), (0.2, 0.5), (0.45, 0.22)]],
    "icon_next": [[(0.2, 0.5), (0.8, 0.5)], [(0.55, 0.78), (0.8, 0.5), (0.55, 0.22)]],
    "icon_replay": [arc(0.5, 0.5, 0.3, 120, -200), [(0.2, 0.82), (0.35, 0.76), (0.3, 0.6)]],
}


def jet_button(size=260):
    """The big round jet button: aqua disc, white rim, three rising bubbles."""
    canvas = disc(size, (0.45, 0.9, 1.0), (0.05, 0.5, 0.85), WHITE, 9, 6)
    field = StrokeField(size, size, 26)
    for cx, cy, r in ((0.5, 0.32, 0.1), (0.38, 0.58, 0.07), (0.6, 0.74, 0.05)):
        field.add(to_pixels(circle(cx, cy, r), size))
    paint_strokes(canvas, field, 5, WHITE)
    return canvas


# ---- praise words -----------------------------------------------------------------------------

# A rounded alphabet in x-height units: baseline y = 0, x-height 1, ascenders 1.5, descenders
# -0.5. Each glyph is (advance width, strokes).
GLYPHS = {
    "a": (1.0, [circle(0.5, 0.5, 0.5), [(1.0, 1.0), (1.0, 0.0)]]),
    "b": (1.0, [[(0.0, 1.5), (0.0, 0.0)], circle(0.5, 0.5, 0.5)]),
    "c": (0.95, [arc(0.5, 0.5, 0.5, 40, 320)]),
    "e": (1.0, [[(0.0, 0.5), (1.0, 0.5)] + arc(0.5, 0.5, 0.5, 0, 315)]),
    "f": (0.8, [[(0.0, 1.0), (0.75, 1.0)], [(0.3, 0.0), (0.3, 1.1)] + arc(0.68, 1.1, 0.38, 180, 45)]),
    "g": (1.0, [circle(0.5, 0.5, 0.5), [(1.0, 1.0), (1.0, -0.05)] + arc(0.5, -0.05, 0.5, 0, -160)]),
    "i": (0.0, [[(0.0, 0.0), (0.0, 1.0)], [(0.0, 1.45)]]),
    "l": (0.0, [[(0.0, 0.0), (0.0, 1.5)]]),
    "m": (1.6, [[(0.0, 0.0), (0.0, 1.0)], arc(0.4, 0.6, 0.4, 180, 0) + [(0.8, 0.0)],
                arc(1.2, 0.6, 0.4, 180, 0) + [(1.6, 0.0)]]),
    "n": (1.0, [[(0.0, 0.0), (0.0, 1.0)], arc(0.5, 0.5, 0.5, 180, 0) + [(1.0, 0.0)]]),
    "o": (1.0, [circle(0.5, 0.5, 0.5)]),
    "p": (1.0, [[(0.0, 1.0), (0.0, -0.5)], circle(0.5, 0.5, 0.5)]),
    "r": (0.75, [[(0.0, 0.0), (0.0, 1.0)], arc(0.55, 0.45, 0.55, 180, 70)]),
    "s": (0.95, [[(0.9, 0.86), (0.62, 1.0), (0.28, 0.98), (0.06, 0.8), (0.14, 0.6), (0.5, 0.5),
                  (0.84, 0.4), (0.94, 0.2), (0.72, 0.02), (0.36, 0.0), (0.05, 0.14)]]),
    "t": (0.75, [[(0.0, 1.0), (0.72, 1.0)], [(0.3, 1.45), (0.3, 0.3)] + arc(0.65, 0.3, 0.35, 180, 290)]),
    "u": (1.0, [[(0.0, 1.0), (0.0, 0.5)] + arc(0.5, 0.5, 0.5, 180, 360), [(1.0, 1.0), (1.0, 0.0)]]),
    "w": (1.3, [[(0.0, 1.0), (0.32, 0.0), (0.65, 0.75), (0.98, 0.0), (1.3, 1.0)]]),
    " ": (0.2, []),
}

# Each word its own warm colour: (top of the letters, bottom of the letters).
PRAISE = {
    "nice": ((1.0, 0.78, 0.3), (1.0, 0.5, 0.1)),
    "great": ((1.0, 0.92, 0.35), (1.0, 0.66, 0.05)),
    "awesome": ((1.0, 0.6, 0.55), (0.95, 0.25, 0.3)),
    "beautiful": ((1.0, 0.65, 0.85), (0.92, 0.3, 0.6)),
    "perfect": ((1.0, 0.7, 0.4), (0.95, 0.32, 0.12)),
}
PRAISE_OUTLINE = (0.32, 0.1, 0.12)
X_HEIGHT = 64
LETTER_GAP = 0.62
STROKE = 13
OUTLINE = 7


def word_strokes(word):
    """Glyph strokes laid out along the baseline, in x-height units; returns (width, strokes)."""
    x, strokes = 0.0, []
    for letter in word:
        advance, glyph = GLYPHS[letter]
        strokes.extend([(x + px, py) for px, py in points] for points in glyph)
        x += advance + LETTER_GAP
    return x - LETTER_GAP, strokes


def praise_word(word):
    width_units, strokes = word_strokes(word)
    margin = STROKE + OUTLINE + 6
    width = int(width_units * X_HEIGHT + 2 * margin)
    height = int(2.0 * X_HEIGHT + 2 * margin)
    baseline = margin + 1.5 * X_HEIGHT
    canvas = Canvas(width, height)
    field = StrokeField(width, height, STROKE + OUTLINE + 2)
    for points in strokes:
        field.add([(margin + px * X_HEIGHT, baseline - py * X_HEIGHT) for px, py in points])
    top, bottom = PRAISE[word]
    letters_top, letters_bottom = baseline - 1.5 * X_HEIGHT, baseline + 0.5 * X_HEIGHT

    def shade(x, y):
        t = max(0.0, min(1.0, (y - letters_top) / (letters_bottom - letters_top)))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))

    paint_strokes(canvas, field, STROKE, None, PRAISE_OUTLINE, OUTLINE, shade)
    return canvas


def spotlight(size=128):
    """The guide's mask over a round button: opaque in the corners, clear in the circle, so the
    square hole under it shows as a round one."""
    canvas = Canvas(size, size)
    c = size / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - c, y + 0.5 - c) - (c - 1.5)
            canvas.blend(x, y, (1, 1, 1), coverage(-d))
    return canvas


def spotlight_ring(size=128):
    """A soft bright ring just inside the edge, around the button the guide points at."""
    canvas = Canvas(size, size)
    c = size / 2
    for y in range(size):
        for x in range(size):
            d = abs(math.hypot(x + 0.5 - c, y + 0.5 - c) - (c - 5))
            canvas.blend(x, y, (1, 1, 1), max(0.0, 1 - d / 4.0) ** 1.5)
    return canvas


def switch(on, width=240, height=112):
    """A settings switch: a pill track, green when on and grey when off, with a white knob at the
    end it is switched to and a soft shadow under the knob. The on picture covers the off one."""
    canvas = Canvas(width, height)
    track_top, track_bottom = ((0.18, 0.66, 0.38), (0.25, 0.76, 0.46)) if on else \
        ((0.6, 0.65, 0.71), (0.7, 0.75, 0.8))
    radius = height / 2 - 2
    knob_radius = radius - 8
    knob_x = width - 2 - radius if on else 2 + radius
    for y in range(height):
        for x in range(width):
            px, py = x + 0.5, y + 0.5
            t = y / (height - 1)
            track = tuple(a + (b - a) * t for a, b in zip(track_top, track_bottom))
            canvas.blend(x, y, track, coverage(rounded_rect_distance(px, py, width, height, radius, 2)))
            shadow = math.hypot(px - knob_x, py - height / 2 - 3) - knob_radius
            canvas.blend(x, y, (0.05, 0.1, 0.2), 0.3 * max(0.0, min(1.0, -shadow / 4 + 0.5)))
            knob = math.hypot(px - knob_x, py - height / 2) - knob_radius
            shade = 1.0 - 0.08 * t
            canvas.blend(x, y, (shade, shade, shade), coverage(knob))
    return canvas


def jet_plume(width=96, height=256):
    """A burst of water from a nozzle at the bottom centre: a translucent column widening upward,
    streaked, with bubbles in it, fading towards its top."""
    canvas = Canvas(width, height)
    rng = random.Random(11)
    bubbles = [(rng.uniform(-0.35, 0.35), rng.uniform(0.15, 0.95), rng.uniform(3, 7)) for _ in range(16)]
    for y in range(height):
        v = 1 - (y + 0.5) / height  # 0 at the nozzle, 1 at the top
        half = width * (0.12 + 0.34 * v ** 0.7)
        for x in range(width):
            u = (x + 0.5 - width / 2) / half
            body = max(0.0, 1 - u * u)
            streak = 0.75 + 0.25 * math.sin(u * 9.0 + v * 5.0)
            fade = (1 - v) ** 1.2 * min(1.0, v * 12)
            canvas.blend(x, y, (0.88, 0.98, 1.0), 0.8 * body * streak * fade)
    for bu, bv, r in bubbles:
        cx, cy = width / 2 + bu * width * (0.12 + 0.34 * bv ** 0.7) * 2, height * (1 - bv)
        for y in range(max(0, int(cy - r - 2)), min(height, int(cy + r + 2))):
            for x in range(max(0, int(cx - r - 2)), min(width, int(cx + r + 2))):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                canvas.blend(x, y, (1, 1, 1), 0.85 * coverage(abs(d - r) - 0.8))
    return canvas


def title():
    """The logo page's title: "water" over "ring toss" in the game's aqua and white, outlined,
    over three rings in ring colours."""
    lines = [("water", 0.0), ("ring toss", 1.0)]
    unit = 80
    margin = 40
    widths = [word_strokes(text)[0] for text, _ in lines]
    width = int(max(widths) * unit + 2 * margin)
    rings_height = 2.2 * unit
    height = int(2 * 2.0 * unit + rings_height + 2 * margin)
    canvas = Canvas(width, height)
    stroke, outline = 16, 9
    field = StrokeField(width, height, stroke + outline + 2)
    for (text, row), text_width in zip(lines, widths):
        left = (width - text_width * unit) / 2
        baseline = margin + (1.5 + 2.0 * row) * unit
        for points in word_strokes(text)[1]:
            field.add([(left + px * unit, baseline - py * unit) for px, py in points])
    top, bottom = (1.0, 1.0, 1.0), (0.55, 0.92, 1.0)

    def shade(x, y):
        t = max(0.0, min(1.0, (y - margin) / (4.0 * unit)))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))

    paint_strokes(canvas, field, stroke, None, (0.03, 0.16, 0.32), outline, shade)
    ring_y = height - margin - rings_height / 2
    for i, colour in enumerate(((0.9, 0.22, 0.21), (1.0, 0.84, 0.0), (0.49, 0.86, 0.23))):
        ring = StrokeField(width, height, 30)
        cx = width / 2 + (i - 1) * 1.9 * unit
        ring.add([(cx + px * unit, ring_y - py * unit) for px, py in circle(0, 0, 0.75)])
        paint_strokes(canvas, ring, 17, colour, (0.03, 0.16, 0.32), 7)
    return canvas


# ---- output -----------------------------------------------------------------------------------


def pictures():
    """(sub folder, file name without .png, drawing function)."""
    yield "Game", "bubble", bubble
    yield "Game", "rays", rays
    yield "Game", "jet_plume", jet_plume
    yield "UI", "spotlight", spotlight
    yield "UI", "spotlight_ring", spotlight_ring
    yield "UI", "title", title
    yield "UI", "switch_on", lambda: switch(True)
    yield "UI", "switch_off", lambda: switch(False)
    for frame in range(SPARKLE_FRAMES):
        yield "Game", f"sparkle_{frame}", lambda frame=frame: sparkle(frame)
    yield "UI", "panel", lambda: rounded_panel(128, 128, 40, (1.0, 1.0, 1.0), (0.9, 0.95, 1.0),
                                               (0.7, 0.82, 0.92), 4)
    yield "UI", "button", lambda: rounded_panel(256, 112, 46, (1.0, 1.0, 1.0), (0.82, 0.86, 0.9),
                                                (0.6, 0.66, 0.74), 4, shadow=6)
    yield "UI", "button_round", jet_button
    yield "UI", "button_small", lambda: disc(120, (1.0, 1.0, 1.0), (0.8, 0.9, 0.97),
                                             (0.55, 0.7, 0.85), 4, 4)
    for name, strokes in ICONS.items():
        yield "UI", name, lambda strokes=strokes: icon(strokes)
    for word in PRAISE:
        yield "Praise", word, lambda word=word: praise_word(word)


def main():
    default_out = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "content",
                               "Assets", "AssetBundles", "Textures")
    parser = argparse.ArgumentParser(description="Draws the game's pictures.")
    parser.add_argument("--out", default=os.path.normpath(default_out))
    parser.add_argument("only", nargs="*", help="picture names to draw (default: all)")
    args = parser.parse_args()
    for folder, name, draw in pictures():
        if args.only and name not in args.only:
            continue
        os.makedirs(os.path.join(args.out, folder), exist_ok=True)
        path = os.path.join(args.out, folder, name + ".png")
        picture = draw()
        picture.save(path)
        print(f"{path}: {picture.width} x {picture.height}")


if __name__ == "__main__":
    main()
