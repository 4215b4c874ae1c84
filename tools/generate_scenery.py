#!/usr/bin/env python3
"""Draws the tank's scenery pictures: four water backgrounds and the fish.

Every picture is computed here from simple shapes, so the same script always gives the same
bytes. Run it after changing a shape; the pictures land in the content tree:

    tools/generate_scenery.py [--assets content/Assets]

The backgrounds go to Resources/Scenery, because the first scene shows them before any archive
is open; the fish go to AssetBundles/Scenery with the game template that swims them.

Only the standard library is used: zlib and struct write the PNG files.
"""

import argparse
import math
import os
import struct
import zlib

# Backgrounds are drawn at a quarter of the 1080 x 1920 reference screen; the page stretches them.
BG_WIDTH = 270
BG_HEIGHT = 480


def write_png(path, width, height, pixels):
    """Writes RGBA rows (top row first, floats 0..1) as an 8-bit PNG."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            raw.extend(to_byte(c) for c in (r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def to_byte(value):
    return max(0, min(255, int(round(value * 255))))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def smoothstep(edge0, edge1, x):
    t = max(0.0, min(1.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def over(base, colour, alpha):
    """`colour` laid over the opaque `base` with coverage `alpha`."""
    return mix(base, colour, max(0.0, min(1.0, alpha)))


def hash01(n):
    """A fixed pseudo-random number in [0, 1) for an integer, the same on every run."""
    n = (n * 374761393 + 668265263) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFFFF) / float(0x1000000)


class Water:
    """The shared look: a vertical gradient with soft light rays from the upper left."""

    def __init__(self, top, bottom, ray_strength):
        self.top = top
        self.bottom = bottom
        self.ray_strength = ray_strength

    def colour(self, u, v):
        """u across from the left, v down from the top, both 0..1."""
        base = mix(self.top, self.bottom, v ** 0.8)
        # Rays lean to the right as they go down and fade out towards the floor.
        slant = u - 0.35 * v
        ray = 0.5 + 0.5 * math.sin(slant * 19.0) * math.sin(slant * 7.3 + 1.1)
        ray = smoothstep(0.55, 1.0, ray) * (1.0 - v) ** 1.6 * self.ray_strength
        return over(base, (1.0, 1.0, 0.95), ray)


CORAL_TONES = [(0.98, 0.45, 0.50), (1.00, 0.62, 0.35), (0.86, 0.40, 0.66)]


def segment_distance(px, py, segment):
    """Distance from a point to a capsule's axis, how far along it (0..1) the nearest point lies,
    and on which side of the axis the point is (-1 left, 1 right)."""
    ax, ay, bx, by = segment[:4]
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    side = 1.0 if (px - ax) * dy - (py - ay) * dx < 0 else -1.0
    return math.hypot(px - ax - t * dx, py - ay - t * dy), t, side


def branching_coral(x, height, seed):
    """A coral that forks three times from a trunk on the floor, as capsules
    (x0, y0, x1, y1, base radius, tip radius) in picture pixels."""
    capsules = []

    def grow(x0, y0, angle, length, radius, depth, n):
        x1 = x0 + math.sin(angle) * length
        y1 = y0 - math.cos(angle) * length
        tip = radius * 0.85
        capsules.append((x0, y0, x1, y1, radius, tip))
        if depth == 0:
            return
        spread = 0.38 + 0.30 * hash01(seed * 31 + n)
        grow(x1, y1, angle - spread, length * 0.78, tip, depth - 1, n * 2)
        grow(x1, y1, angle + spread * 0.9, length * 0.74, tip, depth - 1, n * 2 + 1)

    trunk = height / (1 + 0.78 + 0.78 ** 2 + 0.78 ** 3) * 1.1
    grow(x, BG_HEIGHT + 2, (hash01(seed) - 0.5) * 0.35, trunk, 7.0 + 2.0 * hash01(seed + 5), 3, 1)
    return capsules


def branch_pixel(px, py, capsules, tone, colour):
    """The coral as one shape: the capsule whose edge is nearest shades the pixel, so joints
    show no seams."""
    nearest = None
    for capsule in capsules:
        x0, y0, x1, y1, r0, r1 = capsule
        reach = max(r0, r1) + 1
        if not (min(x0, x1) - reach < px < max(x0, x1) + reach and
                min(y0, y1) - reach < py < max(y0, y1) + reach):
            continue
        d, t, side = segment_distance(px, py, capsule)
        radius = r0 + (r1 - r0) * t
        if nearest is None or d - radius < nearest[0] - nearest[1]:
            nearest = (d, radius, side)
    if nearest is None:
        return colour
    d, radius, side = nearest
    coverage = smoothstep(radius + 0.7, radius - 0.7, d)
    across = d / radius * side  # -1 on the lit left edge .. 1 on the right
    shade = 0.78 + 0.22 * (1 - across) * 0.5 + 0.18 * smoothstep(0.2, -0.6, across)
    rim = smoothstep(radius - 1.4, radius, d)
    lit = tuple(min(1.0, c * shade) for c in tone)
    return over(colour, mix(lit, tuple(c * 0.55 for c in tone), rim * 0.7), coverage)


def dome_pixel(px, py, cx, radius, tone, colour):
    """A rounded boulder coral sitting on the floor, with soft winding grooves."""
    dx, dy = px - cx, (py - BG_HEIGHT) * 1.25
    d = math.hypot(dx, dy)
    coverage = smoothstep(radius + 0.7, radius - 0.7, d)
    if coverage <= 0:
        return colour
    light = smoothstep(radius, 0.0, math.hypot(dx + 0.35 * radius, dy + 0.45 * radius))
    grooves = 0.5 + 0.5 * math.sin(d * 0.9 + 2.5 * math.sin(dx * 0.18 + dy * 0.11))
    shade = 0.70 + 0.30 * light - 0.10 * grooves
    rim = smoothstep(radius - 1.6, radius, d)
    lit = tuple(min(1.0, c * shade) for c in tone)
    return over(colour, mix(lit, tuple(c * 0.55 for c in tone), rim * 0.7), coverage)


# Colonies along the bottom edge, under the translucent button bar: none reaches the tank's floor
# line, so nothing warm stands behind a ring resting there.
# (across 0..1, height in picture pixels or a dome's radius, kind, tone)
CORAL_COLONIES = [
    (0.05, 100, "branch", 0), (0.14, 30, "dome", 1), (0.24, 62, "branch", 2), (0.38, 26, "dome", 0),
    (0.52, 54, "branch", 1), (0.66, 28, "dome", 2), (0.78, 66, "branch", 0), (0.90, 96, "branch", 1),
    (0.985, 30, "dome", 2),
]
CORAL_SHAPES = [
    (branching_coral(u * BG_WIDTH, size, i) if kind == "branch" else None, u * BG_WIDTH, size, tone)
    for i, (u, size, kind, tone) in enumerate(CORAL_COLONIES)
]


def coral_floor(u, v, colour):
    """Branching corals and rounded boulder corals along the floor, in soft warm tones, a little
    faded into the water so they stay behind the rings."""
    px, py = u * BG_WIDTH, v * BG_HEIGHT
    if py < BG_HEIGHT - 115:
        return colour
    water = colour
    for capsules, cx, size, tone in CORAL_SHAPES:
        tone = mix(CORAL_TONES[tone], water, 0.22)
        if capsules is None:
            colour = dome_pixel(px, py, cx, size, tone, colour)
        else:
            colour = branch_pixel(px, py, capsules, tone, colour)
    return colour


def sand_floor(u, v, colour):
    """Two soft dunes with a lighter crest."""
    sand = (0.93, 0.82, 0.60)
    far = 0.86 + 0.025 * math.sin(u * 7.0 + 0.5)
    near = 0.92 + 0.03 * math.sin(u * 4.0 + 2.0)
    colour = over(colour, mix(sand, (0.55, 0.62, 0.70), 0.45), smoothstep(far - 0.004, far + 0.004, v))
    colour = over(colour, sand, smoothstep(near - 0.004, near + 0.004, v))
    crest = smoothstep(0.02, 0.0, abs(v - near - 0.01))
    return over(colour, (1.0, 0.95, 0.82), crest * 0.35)


def kelp_sides(u, v, colour):
    """Swaying kelp strands near both walls, leaving the middle clear for the rings."""
    greens = [(0.22, 0.55, 0.30), (0.30, 0.65, 0.32), (0.18, 0.45, 0.28)]
    strands = [0.05, 0.12, 0.20, 0.82, 0.90, 0.96]
    for i, base_x in enumerate(strands):
        height = 0.45 + 0.25 * hash01(i + 7)
        top = 1.0 - height
        if v < top:
            continue
        sway = 0.025 * math.sin(v * 12.0 + i * 1.7)
        width = 0.012 * (0.4 + 0.6 * (v - top) / height)
        coverage = smoothstep(width, width * 0.5, abs(u - base_x - sway))
        colour = over(colour, greens[i % len(greens)], coverage * 0.8)
    return colour


def night_sky(u, v, colour):
    """Tiny specks of drifting plankton that glow softly."""
    cell_x = int(u * 45)
    cell_y = int(v * 80)
    seed = cell_x * 131 + cell_y * 977
    if hash01(seed) > 0.93:
        px = (cell_x + hash01(seed + 1)) / 45.0
        py = (cell_y + hash01(seed + 2)) / 80.0
        d = math.hypot((u - px) * BG_WIDTH, (v - py) * BG_HEIGHT)
        colour = over(colour, (0.75, 0.95, 1.0), smoothstep(1.6, 0.2, d) * 0.7)
    return colour


BACKGROUNDS = {
    "bg_coral": (Water((0.45, 0.88, 0.92), (0.05, 0.30, 0.62), 0.22), coral_floor),
    "bg_sand": (Water((0.50, 0.90, 0.95), (0.08, 0.36, 0.68), 0.25), sand_floor),
    "bg_kelp": (Water((0.38, 0.84, 0.86), (0.04, 0.28, 0.50), 0.18), kelp_sides),
    "bg_night": (Water((0.10, 0.28, 0.48), (0.01, 0.04, 0.14), 0.08), night_sky),
}


def background(water, decorate):
    rows = []
    for y in range(BG_HEIGHT):
        v = (y + 0.5) / BG_HEIGHT
        row = []
        for x in range(BG_WIDTH):
            u = (x + 0.5) / BG_WIDTH
            r, g, b = decorate(u, v, water.colour(u, v))
            row.append((r, g, b, 1.0))
        rows.append(row)
    return rows


# Fish: a rounded body facing +x, a tail fin, a belly highlight and an eye. Warm colours.
FISH_WIDTH = 128
FISH_HEIGHT = 80
FISH = {
    "fish_orange": ((1.00, 0.55, 0.15), (1.00, 0.80, 0.45), 1.0),
    "fish_coral": ((0.96, 0.38, 0.36), (1.00, 0.70, 0.62), 0.8),
    "fish_yellow": ((1.00, 0.82, 0.20), (1.00, 0.95, 0.65), 1.15),
    "fish_pink": ((0.98, 0.52, 0.66), (1.00, 0.80, 0.86), 0.9),
}


def fish(body, belly, roundness):
    """`roundness` above 1 gives a taller body."""
    outline = tuple(c * 0.55 for c in body)
    rows = []
    for y in range(FISH_HEIGHT):
        row = []
        for x in range(FISH_WIDTH):
            px = (x + 0.5) / FISH_WIDTH * 2 - 1  # -1 tail end .. 1 nose
            py = 1 - (y + 0.5) / FISH_HEIGHT * 2  # -1 bottom .. 1 top
            row.append(fish_pixel(px, py, body, belly, outline, roundness))
        rows.append(row)
    return rows


def fish_pixel(px, py, body, belly, outline, roundness):
    pixel_size = 2.0 / FISH_WIDTH
    # Body: an ellipse slightly forward of the middle.
    bx, by = (px - 0.15) / 0.72, py / (0.62 * min(roundness, 1.2))
    body_d = math.sqrt(bx * bx + by * by)
    # Tail: a triangle between x = -0.95 and the body's back, with a notched end.
    tail_depth = (-0.45 - px) / 0.5
    tail_half = 0.15 + 0.55 * tail_depth
    tail_inside = 0 <= tail_depth <= 1 and abs(py) < tail_half and not (
        tail_depth > 0.8 and abs(py) < 0.25 * (tail_depth - 0.8) / 0.2)
    colour, alpha = (0.0, 0.0, 0.0), 0.0
    if tail_inside:
        colour, alpha = mix(body, outline, 0.25), 1.0
    body_alpha = smoothstep(1.0, 1.0 - pixel_size * 2.5, body_d)
    if body_alpha > 0:
        shade = mix(belly, body, smoothstep(-0.7, 0.2, by))
        rim = smoothstep(0.88, 1.0, body_d)
        shade = mix(shade, outline, rim * 0.6)
        colour = mix(colour, shade, body_alpha) if alpha > 0 else shade
        alpha = max(alpha, body_alpha)
    # Eye: white with a dark pupil, near the nose and a little up.
    eye_d = math.hypot((px - 0.55) / 0.62 * 0.62, (py - 0.15) * 0.8)
    if eye_d < 0.13:
        colour = mix((1, 1, 1), (0.08, 0.08, 0.12), smoothstep(0.07, 0.05, eye_d))
    # A small highlight from the upper left.
    glint = math.hypot(px - 0.0, py - 0.32)
    colour = over(colour, (1, 1, 1), smoothstep(0.14, 0.02, glint) * 0.45 * (alpha > 0))
    return (*colour, alpha)


def main():
    default_assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "content",
                                  "Assets")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.normpath(default_assets))
    args = parser.parse_args()
    backgrounds = os.path.join(args.assets, "Resources", "Scenery")
    fishes = os.path.join(args.assets, "AssetBundles", "Scenery")
    os.makedirs(backgrounds, exist_ok=True)
    os.makedirs(fishes, exist_ok=True)

    for name, (water, decorate) in BACKGROUNDS.items():
        write_png(os.path.join(backgrounds, name + ".png"), BG_WIDTH, BG_HEIGHT,
                  background(water, decorate))
    for name, (body, belly, roundness) in FISH.items():
        write_png(os.path.join(fishes, name + ".png"), FISH_WIDTH, FISH_HEIGHT,
                  fish(body, belly, roundness))


if __name__ == "__main__":
    main()
