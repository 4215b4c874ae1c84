#!/usr/bin/env python3
"""Writes the level table "GameLevelConfig.json" and the level scenes from the tables below.

Retune a level by editing LEVELS (ring count, ring size, scene) or a layout in SCENES (column x
positions, slanted bars), then run the script and commit what it writes:

    tools/generate_levels.py [--content content]

Each level is checked before anything is written: its rings fit between the tank's walls, the
water leaves start places off the columns, the columns can hold all its rings, neighbouring
columns leave room for two settled rings, and a ring's hole clears the column.
"""

import argparse
import json
import os
import sys

BUNDLES = "Assets/AssetBundles"
SCENE_FOLDER = BUNDLES + "/Game/GameScenes"

# The tank, in world units (see the game page's anchors and the screen).
TANK_HALF_WIDTH = 4.8
RING_START_Y = (-4.5, 2.0)
# Rings start no closer than this to a column's x, and this far inside the walls (plus their radius).
COLUMN_KEEP_OUT = 1.0
WALL_KEEP_OUT = 1.0

# Columns: a foot standing just above the jet buttons, reaching about a third up the screen.
BASE_TOP = -4.9
COLUMN_WIDTH = 0.3
COLUMN_HEIGHT = 2.0
BASE_SIZE = (1.5, 0.25, 1.5)
# Only a ring the column passes through overlaps this volume: thinner than the column, so a ring
# pressed against the column's side does not reach it, and only over its lower part.
TARGET_WIDTH = 0.2
TARGET_HEIGHT = 1.1
# Low friction so threaded rings slide down instead of hanging on the column.
COLUMN_SURFACE = {"friction": 0.15, "bounciness": 0.0}
# A rounded cap over the column's top edges, so a tilted ring slides off it instead of hanging
# on a corner; wide enough to cover the corners of the column's square top.
CAP_RADIUS = 0.22
BAR_SIZE = (1.4, 0.22, 1.2)
# A ring lying flat is a little taller than its thickness; this many fit on the target.
RINGS_PER_COLUMN = 3
# A ring's spheres collide with this radius in units of the ring's thickness.
SPHERE_COLLIDER = 0.55

# name -> columns (x) and bars (x, y, degrees). Bars sit above the rings' start band, where the
# jets throw rings, and slant so that rings slide off them.
SCENES = {
    "Scene01": {"columns": [0.0], "bars": []},
    "Scene02": {"columns": [-2.0, 2.0], "bars": []},
    "Scene03": {"columns": [1.2], "bars": []},
    "Scene04": {"columns": [-2.2, 0.8], "bars": []},
    "Scene05": {"columns": [0.0], "bars": [(-2.0, 3.4, 25), (2.0, 3.4, -25)]},
    "Scene06": {"columns": [-2.0, 2.0], "bars": [(0.0, 3.0, 12)]},
    "Scene07": {"columns": [-2.4, 0.0, 2.4], "bars": []},
    "Scene08": {"columns": [-1.7, 1.7], "bars": []},
    "Scene09": {"columns": [-2.4, 0.0, 2.4], "bars": [(-1.2, 3.6, 20), (1.2, 3.6, -20)]},
    "Scene10": {"columns": [-2.6, -0.4, 1.8], "bars": [(3.0, 3.2, -30)]},
    "Scene11": {"columns": [-1.7, 1.7], "bars": [(-2.6, 3.0, 30), (0.0, 4.0, 16), (2.6, 3.0, -30)]},
    "Scene13": {"columns": [-2.5, 0.0, 2.5], "bars": [(-3.4, 3.0, 30), (3.4, 3.0, -30)]},
    "Scene12": {"columns": [-2.4, 0.0, 2.4],
                "bars": [(-1.2, 3.2, 25), (1.2, 3.2, -25), (0.0, 4.6, 0)]},
}

# Ring sizes (outer radius, inner radius), from roomy holes to tight ones.
ROOMY, WIDE, MEDIUM, SNUG, NARROW, TIGHT, TIGHTEST = (
    (1.0, 0.6), (0.95, 0.57), (0.9, 0.52), (0.85, 0.47), (0.8, 0.43), (0.76, 0.39), (0.72, 0.36))

# (rings, ring size, scene), level 1 first. Level 1 teaches the jets: one ring, one column.
LEVELS = [
    (1, ROOMY, "Scene01"),
    (2, ROOMY, "Scene01"),
    (2, ROOMY, "Scene02"),
    (3, ROOMY, "Scene02"),
    (2, WIDE, "Scene03"),
    (3, WIDE, "Scene04"),
    (2, WIDE, "Scene05"),
    (4, WIDE, "Scene02"),
    (3, MEDIUM, "Scene07"),
    (4, MEDIUM, "Scene06"),
    (4, MEDIUM, "Scene08"),
    (3, MEDIUM, "Scene02"),
    (4, SNUG, "Scene07"),
    (5, SNUG, "Scene07"),
    (4, SNUG, "Scene09"),
    (5, SNUG, "Scene12"),
    (5, NARROW, "Scene10"),
    (4, NARROW, "Scene12"),
    (5, NARROW, "Scene09"),
    (5, NARROW, "Scene07"),
    (5, TIGHT, "Scene12"),
    (6, TIGHT, "Scene07"),
    (5, TIGHT, "Scene11"),
    (6, TIGHT, "Scene09"),
    (6, TIGHT, "Scene12"),
    (6, TIGHT, "Scene13"),
    (6, TIGHTEST, "Scene12"),
    (6, TIGHTEST, "Scene09"),
    (6, TIGHTEST, "Scene10"),
    (6, TIGHTEST, "Scene07"),
]


class LevelError(Exception):
    pass


def ring_geometry(outer, inner):
    """(centre-line radius, distance from the ring's centre to its spheres' colliders)."""
    thickness = outer - inner
    middle = outer - thickness / 2
    return middle, middle - SPHERE_COLLIDER * thickness


def free_start_width(columns, middle):
    """How much of the rings' start range along x lies off the columns (sampled)."""
    low = -TANK_HALF_WIDTH + WALL_KEEP_OUT + middle
    high = TANK_HALF_WIDTH - WALL_KEEP_OUT - middle
    steps = 2000
    free = 0
    for i in range(steps + 1):
        x = low + (high - low) * i / steps
        if all(abs(x - c) >= COLUMN_KEEP_OUT for c in columns):
            free += 1
    return (high - low) * free / (steps + 1)


def check_level(number, rings, size, scene):
    outer, inner = size
    if scene not in SCENES:
        raise LevelError(f"level {number}: no scene {scene}")
    if not 0 < inner < outer:
        raise LevelError(f"level {number}: radii {outer}/{inner} make no ring")
    columns = SCENES[scene]["columns"]
    middle, clearance = ring_geometry(outer, inner)
    if clearance <= max(COLUMN_WIDTH / 2 * 2 ** 0.5, CAP_RADIUS):
        raise LevelError(f"level {number}: the ring's hole does not clear the column")
    if number > 1 and free_start_width(columns, middle) < 0.3:
        raise LevelError(f"level {number}: hardly any start place off the columns")
    if rings > RINGS_PER_COLUMN * len(columns):
        raise LevelError(f"level {number}: {rings} rings do not fit on {len(columns)} columns")
    ordered = sorted(columns)
    for left, right in zip(ordered, ordered[1:]):
        if right - left < 2 * outer + 0.1:
            raise LevelError(f"level {number}: columns {left} and {right} leave no room for rings")
    if any(abs(c) + BASE_SIZE[0] / 2 > TANK_HALF_WIDTH for c in columns):
        raise LevelError(f"level {number}: a column stands outside the tank")


def level_rows():
    rows = []
    for number, (rings, size, scene) in enumerate(LEVELS, start=1):
        check_level(number, rings, size, scene)
        rows.append({"level": number, "ring_num": rings, "ring_out_radius": size[0],
                     "ring_in_radius": size[1], "colum_name": scene})
    return rows


def mesh(primitive, colour="Column"):
    return [{"class": "MeshFilter", "fields": {"primitive": primitive}},
            {"class": "MeshRenderer",
             "fields": {"sharedMaterial": {"asset": f"{BUNDLES}/Materials/{colour}.mat"}}}]


def box(size, trigger=False, surface=None):
    fields = {"size": list(size)}
    if trigger:
        fields["isTrigger"] = True
    if surface:
        fields["material"] = surface
    return {"class": "BoxCollider", "fields": fields}


def sphere(radius, surface):
    return {"class": "SphereCollider", "fields": {"radius": radius, "material": surface}}


def column(index, x):
    base_y = -BASE_SIZE[1] / 2
    return {
        "name": f"Colum{index}",
        "tag": "ColumAnchor",
        "transform": {"localPosition": [x, BASE_TOP, 0]},
        "children": [
            {"name": "Body", "transform": {"localPosition": [0, COLUMN_HEIGHT / 2, 0]},
             "components": [box((COLUMN_WIDTH, COLUMN_HEIGHT, COLUMN_WIDTH), surface=COLUMN_SURFACE)],
             "children": [{"name": "Model",
                           "transform": {"localScale": [COLUMN_WIDTH, COLUMN_HEIGHT / 2, COLUMN_WIDTH]},
                           "components": mesh("Cylinder")}]},
            {"name": "Cap", "transform": {"localPosition": [0, COLUMN_HEIGHT, 0]},
             "components": [sphere(CAP_RADIUS, surface=COLUMN_SURFACE)],
             "children": [{"name": "Model",
                           "transform": {"localScale": [COLUMN_WIDTH] * 3},
                           "components": mesh("Sphere")}]},
            {"name": "Target", "tag": "Target",
             "transform": {"localPosition": [0, TARGET_HEIGHT / 2, 0]},
             "components": [box((TARGET_WIDTH, TARGET_HEIGHT, TARGET_WIDTH), trigger=True)]},
            {"name": "Base", "transform": {"localPosition": [0, base_y, 0]},
             "components": [box(BASE_SIZE, surface=COLUMN_SURFACE)],
             "children": [{"name": "Model",
                           "transform": {"localScale": [BASE_SIZE[0], BASE_SIZE[1] / 2, 0.6]},
                           "components": mesh("Cylinder")}]},
        ],
    }


def bar(index, x, y, degrees):
    # The model is a child scaled to the bar, so the collider stays unscaled.
    return {
        "name": f"Bar{index}",
        "transform": {"localPosition": [x, y, 0], "localRotation": [0, 0, degrees]},
        "components": [box(BAR_SIZE, surface=COLUMN_SURFACE)],
        "children": [{"name": "Model", "transform": {"localScale": [BAR_SIZE[0], BAR_SIZE[1], 0.5]},
                      "components": mesh("Cube")}],
    }


def scene_prefab(name, layout):
    children = [column(i, x) for i, x in enumerate(layout["columns"])]
    children += [bar(i, *b) for i, b in enumerate(layout["bars"])]
    return {"name": name, "children": children}


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, indent=2)
        f.write("\n")


def main():
    default_content = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "content")
    parser = argparse.ArgumentParser(description="Writes the level table and level scenes.")
    parser.add_argument("--content", default=os.path.normpath(default_content))
    args = parser.parse_args()
    try:
        rows = level_rows()
    except LevelError as error:
        sys.exit(f"generate_levels: {error}")
    write_json(os.path.join(args.content, BUNDLES, "Config", "GameLevelConfig.json"), rows)
    used = sorted({row["colum_name"] for row in rows})
    for name in used:
        write_json(os.path.join(args.content, SCENE_FOLDER, name + ".prefab"),
                   scene_prefab(name, SCENES[name]))
    print(f"{len(rows)} levels, {len(used)} scenes")


if __name__ == "__main__":
    main()
