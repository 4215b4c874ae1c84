#!/usr/bin/env python3
"""Packs the content tree into the data folder the game reads.

content/Assets/AssetBundles/<folder>/<file>  ->  <out>/assetbundle/<archive file>  (one zip per folder)
content/Assets/Resources/...                 ->  <out>/Resources/...              (copied as is)
plus the manifest archive <out>/assetbundle/assetbundle and the resource list <out>/files.txt.

Every archive records its own file name as the zip comment, and its entries keep their full project
paths. The same input always gives the same bytes: entries are sorted and carry a fixed time stamp.
Nothing is written unless the whole content tree is sound; a problem is reported as
"<file>: <problem>" and the exit status is 1.
"""

import argparse
import hashlib
import json
import os
import sys
import tempfile
import zipfile
import zlib

BUNDLE_ROOT = "Assets/AssetBundles"
RESOURCES_ROOT = "Assets/Resources"
BUNDLE_EXTENSION = ".assetbundle"
MANIFEST_FILE = "assetbundle"
MANIFEST_ENTRY = "AssetBundleManifest"
JSON_EXTENSIONS = (".json", ".prefab", ".mat")
FIXED_TIME = (1980, 1, 1, 0, 0, 0)


class ContentError(Exception):
    def __init__(self, file, problem):
        super().__init__(f"{file}: {problem}")


def bundle_file_name(name):
    """The loader's archive file-name rule, in its loading order."""
    if BUNDLE_EXTENSION not in name:
        name += BUNDLE_EXTENSION
    return name.lower().replace("/", "-").replace(" ", "(_)")


def is_content_file(name):
    return not name.startswith(".") and not name.endswith(".meta")


def list_files(content_dir, root):
    """Project paths ("Assets/...") of every content file below `root`, sorted."""
    found = []
    base = os.path.join(content_dir, root)
    for folder, dirs, files in os.walk(base):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in files:
            if is_content_file(name):
                relative = os.path.relpath(os.path.join(folder, name), content_dir)
                found.append(relative.replace(os.sep, "/"))
    return sorted(found)


def read_json(content_dir, path):
    try:
        with open(os.path.join(content_dir, path), encoding="utf-8") as f:
            return json.load(f)
    except (ValueError, UnicodeDecodeError) as error:
        raise ContentError(path, f"broken JSON: {error}") from None


def prefab_references(value):
    """Every {"asset": "<path>"} anywhere in a prefab's tree."""
    if isinstance(value, dict):
        asset = value.get("asset")
        if isinstance(asset, str):
            yield asset
        for child in value.values():
            yield from prefab_references(child)
    elif isinstance(value, list):
        for child in value:
            yield from prefab_references(child)


def material_references(value):
    if not isinstance(value, dict):
        return
    if isinstance(value.get("shader"), str):
        yield value["shader"]
    textures = value.get("textures")
    if isinstance(textures, dict):
        yield from (t for t in textures.values() if isinstance(t, str))


def asset_references(content_dir, path):
    if not path.endswith(JSON_EXTENSIONS):
        return []
    document = read_json(content_dir, path)
    if path.endswith(".prefab"):
        return sorted(set(prefab_references(document)))
    if path.endswith(".mat"):
        return sorted(set(material_references(document)))
    return []


def find_cycle(graph, describe):
    """Raises a ContentError for the first cycle found in `graph` (node -> sorted neighbours)."""
    visiting, done = [], set()

    def visit(node):
        if node in done:
            return
        if node in visiting:
            loop = visiting[visiting.index(node):] + [node]
            raise ContentError(describe(loop), "dependency cycle: " + " -> ".join(loop))
        visiting.append(node)
        for neighbour in graph.get(node, ()):
            visit(neighbour)
        visiting.pop()
        done.add(node)

    for node in sorted(graph):
        visit(node)


def all_dependencies(graph, bundle):
    """Every archive `bundle` needs, directly or not, each after the archives it needs itself."""
    ordered = []

    def visit(node):
        for neighbour in graph.get(node, ()):
            if neighbour not in ordered:
                visit(neighbour)
                ordered.append(neighbour)

    visit(bundle)
    return ordered


class ContentSet:
    def __init__(self, content_dir):
        self.content_dir = content_dir
        self.bundle_assets = list_files(content_dir, BUNDLE_ROOT)
        self.resource_assets = list_files(content_dir, RESOURCES_ROOT)
        self.bundles = {}  # archive file name -> sorted asset paths
        self.bundle_of = {}  # asset path -> archive file name
        self.references = {}  # asset path -> referenced asset paths
        self._group_into_bundles()
        self._read_references()

    def _group_into_bundles(self):
        folder_of_file = {}
        for path in self.bundle_assets:
            folder = path.rsplit("/", 1)[0]
            file_name = bundle_file_name(folder)
            other = folder_of_file.setdefault(file_name, folder)
            if other != folder:
                raise ContentError(path, f"folders {other} and {folder} both pack into {file_name}")
            if file_name == MANIFEST_FILE:
                raise ContentError(path, f"archive name clashes with the manifest {MANIFEST_FILE}")
            self.bundles.setdefault(file_name, []).append(path)
            self.bundle_of[path] = file_name

    def _read_references(self):
        known = set(self.bundle_assets) | set(self.resource_assets)
        for path in self.bundle_assets + self.resource_assets:
            references = asset_references(self.content_dir, path)
            for reference in references:
                if reference not in known:
                    raise ContentError(path, f"reference to missing asset {reference}")
            self.references[path] = references
        find_cycle(self.references, lambda loop: loop[-2])

    def bundle_graph(self):
        graph, example = {name: set() for name in self.bundles}, {}
        for path, references in self.references.items():
            source = self.bundle_of.get(path)
            for reference in references:
                target = self.bundle_of.get(reference)
                if source and target and target != source:
                    graph[source].add(target)
                    example.setdefault((source, target), path)
        graph = {name: sorted(targets) for name, targets in graph.items()}
        find_cycle(graph, lambda loop: example[(loop[-2], loop[-1])])
        return graph


# An entry that deflating does not shrink by at least this share is stored as it is: pictures and
# compressed sound barely shrink, and every start would pay for inflating them.
MIN_DEFLATE_SAVING = 0.25
DEFLATE_LEVEL = 6


def compression_for(data):
    deflated = zlib.compressobj(DEFLATE_LEVEL, zlib.DEFLATED, -15)
    size = len(deflated.compress(data)) + len(deflated.flush())
    return zipfile.ZIP_DEFLATED if size <= len(data) * (1 - MIN_DEFLATE_SAVING) else zipfile.ZIP_STORED


def write_zip(target, file_name, entries):
    """entries: (entry name, bytes) pairs. Deterministic: sorted, fixed times and attributes."""
    with zipfile.ZipFile(target, "w") as archive:
        for name, data in sorted(entries):
            info = zipfile.ZipInfo(name, date_time=FIXED_TIME)
            info.compress_type = compression_for(data)
            info.create_system = 3
            info.external_attr = 0o644 << 16
            archive.writestr(info, data, compresslevel=DEFLATE_LEVEL)
        archive.comment = file_name.encode("utf-8")


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def write_if_changed(path, data):
    """Atomic replace, and only when the bytes differ, so nothing is ever half-written."""
    if os.path.exists(path) and read_bytes(path) == data:
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    handle, temporary = tempfile.mkstemp(dir=os.path.dirname(path), prefix=".pack-")
    with os.fdopen(handle, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def zip_bytes(file_name, entries):
    with tempfile.TemporaryFile() as buffer:
        write_zip(buffer, file_name, entries)
        buffer.seek(0)
        return buffer.read()


def build_archives(content):
    """Archive file name -> archive bytes, the manifest archive included."""
    archives = {}
    for file_name, paths in content.bundles.items():
        entries = [(p, read_bytes(os.path.join(content.content_dir, p))) for p in paths]
        archives[file_name] = zip_bytes(file_name, entries)
    graph = content.bundle_graph()
    manifest = {
        "AssetBundles": {name: {"Dependencies": all_dependencies(graph, name)} for name in sorted(graph)}
    }
    text = json.dumps(manifest, indent=2, sort_keys=True, ensure_ascii=False) + "\n"
    archives[MANIFEST_FILE] = zip_bytes(MANIFEST_FILE, [(MANIFEST_ENTRY, text.encode("utf-8"))])
    return archives


def resource_list(archives):
    lines = []
    for file_name in sorted(archives):
        data = archives[file_name]
        lines.append(f"assetbundle/{file_name}|{hashlib.md5(data).hexdigest()}|{len(data)}\n")
    return "".join(lines).encode("utf-8")


def remove_stale(folder, keep):
    if not os.path.isdir(folder):
        return
    for current, dirs, files in os.walk(folder, topdown=False):
        for name in files:
            path = os.path.join(current, name)
            if os.path.relpath(path, folder).replace(os.sep, "/") not in keep:
                os.remove(path)
        if current != folder and not os.listdir(current):
            os.rmdir(current)


def pack(content_dir, out_dir):
    content = ContentSet(content_dir)
    archives = build_archives(content)

    bundle_dir = os.path.join(out_dir, "assetbundle")
    for file_name, data in archives.items():
        write_if_changed(os.path.join(bundle_dir, file_name), data)
    remove_stale(bundle_dir, set(archives))

    resources_dir = os.path.join(out_dir, "Resources")
    copied = set()
    for path in content.resource_assets:
        relative = path[len(RESOURCES_ROOT) + 1:]
        write_if_changed(os.path.join(resources_dir, relative), read_bytes(os.path.join(content_dir, path)))
        copied.add(relative)
    remove_stale(resources_dir, copied)

    write_if_changed(os.path.join(out_dir, "files.txt"), resource_list(archives))


def main():
    parser = argparse.ArgumentParser(description="Packs content into archives, a manifest and files.txt.")
    parser.add_argument("--content", required=True, help="the content folder (holds Assets/)")
    parser.add_argument("--out", required=True, help="the data folder to write")
    parser.add_argument("--stamp", help="a file touched after a successful run")
    arguments = parser.parse_args()
    try:
        pack(arguments.content, arguments.out)
    except ContentError as error:
        print(f"pack_content: error: {error}", file=sys.stderr)
        return 1
    except OSError as error:
        print(f"pack_content: error: {error.filename}: {error.strerror}", file=sys.stderr)
        return 1
    if arguments.stamp:
        with open(arguments.stamp, "w", encoding="utf-8") as f:
            f.write("packed\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
