#!/usr/bin/env python3
"""Finishes the browser build's folder after the game is linked.

- splits the asset pack into one pack per screen (hosts/web/packs.txt), the home screen's first;
- draws the PNG icons from icon.svg (rsvg-convert), a maskable one included;
- writes loader.js with the packs' sizes and sw.js with the files to keep, named after this build;
- writes a .br (when Debian's brotli is there) and a .gz beside every file they make smaller;
- prints the bytes a first visit needs before the first frame.

A pack is a 4-byte little-endian length, a JSON list of [name, size] and the files' bytes in that order.
"""
import argparse
import fnmatch
import gzip
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys

# What a first visit fetches before the first frame: the page, the game and the home screen's pack.
FIRST_FRAME = ["index.html", "page.css", "loader.js", "screen.js", "page.js", "icon.svg", "belladora.js",
               "belladora.wasm"]
# The page's own files, copied as they are.
PAGE_FILES = ["index.html", "page.js", "screen.js", "page.css", "manifest.webmanifest", "icon.svg"]
ICONS = [("icon-192.png", 192, False), ("icon-512.png", 512, False), ("apple-touch-icon.png", 180, True),
         ("icon-maskable-512.png", 512, True)]
COMPRESSED = (".html", ".js", ".css", ".wasm", ".data", ".webmanifest", ".svg", ".json")


def read_rules(path):
    order, rules = [], []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            pack, _, pattern = line.partition("\t")
            if pack == "packs":
                order = pattern.split()
            else:
                rules.append((pack, pattern))
    unknown = sorted({p for p, _ in rules} - set(order))
    if not order or unknown:
        sys.exit(f"{path}: the packs line must name every pack (missing: {', '.join(unknown) or 'the line'})")
    return order, rules


def assign(assets, order, rules):
    packs = {name: [] for name in order}
    names = sorted(os.path.relpath(os.path.join(d, f), assets).replace(os.sep, "/")
                   for d, _, files in os.walk(assets) for f in files if not f.startswith("."))
    for name in names:
        pack = next((p for p, pattern in rules if fnmatch.fnmatchcase(name, pattern)), None)
        if pack is None:
            print(f"site: {name} matches no line of packs.txt; it goes to the {order[0]} pack")
            pack = order[0]
        packs[pack].append(name)
    return packs


def write_pack(path, assets, names):
    index = json.dumps([[n, os.path.getsize(os.path.join(assets, n))] for n in names],
                       separators=(",", ":")).encode()
    with open(path, "wb") as out:
        out.write(struct.pack("<I", len(index)))
        out.write(index)
        for n in names:
            with open(os.path.join(assets, n), "rb") as f:
                shutil.copyfileobj(f, out)


def maskable(svg):
    """The icon on a full-bleed square, its drawing inside the middle 70 % that every mask keeps."""
    head, _, rest = svg.partition(">")
    first, _, drawing = rest.partition("/>")
    background = first.replace(' rx="96"', "") + "/>"
    return (head + ">" + background + '<g transform="translate(76.8 76.8) scale(0.7)">' + drawing
            .replace("</svg>", "") + "</g></svg>\n")


def draw_icons(page, site):
    with open(os.path.join(page, "icon.svg"), encoding="utf-8") as f:
        svg = f.read()
    full = os.path.join(site, "icon-maskable.svg.tmp")
    with open(full, "w", encoding="utf-8") as f:
        f.write(maskable(svg))
    for name, size, bleed in ICONS:
        source = full if bleed else os.path.join(page, "icon.svg")
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", os.path.join(site, name), source],
                       check=True)
    os.remove(full)


def compress(site):
    brotli = shutil.which("brotli")
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if not name.endswith(COMPRESSED) or not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        variants = {".gz": gzip.compress(data, 9, mtime=0)}
        if brotli:
            variants[".br"] = subprocess.run([brotli, "-q", "11", "-c", path], check=True,
                                             capture_output=True).stdout
        for ext in (".gz", ".br"):
            packed = variants.get(ext)
            if packed is not None and len(packed) < 0.95 * len(data):
                with open(path + ext, "wb") as f:
                    f.write(packed)
            elif os.path.exists(path + ext):
                os.remove(path + ext)


def sent(site, name):
    """The bytes a browser that accepts br and gzip receives for a file, as serve.sh sends it."""
    for ext in (".br", ".gz", ""):
        if os.path.exists(os.path.join(site, name + ext)):
            return os.path.getsize(os.path.join(site, name + ext))
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--page", required=True)
    ap.add_argument("--packs", required=True)
    args = ap.parse_args()
    site, page = args.site, args.page

    for stale in ("belladora.data", "belladora.data.gz", "belladora.data.br"):  # the single pack of before
        if os.path.exists(os.path.join(site, stale)):
            os.remove(os.path.join(site, stale))
    order, rules = read_rules(args.packs)
    packs = assign(args.assets, order, rules)
    table = []
    for name in order:
        url = f"belladora-{name}.data"
        write_pack(os.path.join(site, url), args.assets, packs[name])
        table.append({"name": name, "url": url, "bytes": os.path.getsize(os.path.join(site, url))})
    for name in PAGE_FILES:
        shutil.copyfile(os.path.join(page, name), os.path.join(site, name))
    with open(os.path.join(page, "icon.svg"), encoding="utf-8") as f:
        art = f.read().strip().replace("<svg ", '<svg class="art" width="112" height="112" aria-hidden="true" ', 1)
    with open(os.path.join(page, "index.html"), encoding="utf-8") as f:
        html = f.read().replace("@ICON_SVG@", art)
    with open(os.path.join(site, "index.html"), "w", encoding="utf-8") as f:
        f.write(html)
    draw_icons(page, site)

    config = {"packs": table, "wasmBytes": os.path.getsize(os.path.join(site, "belladora.wasm"))}
    with open(os.path.join(page, "loader.js"), encoding="utf-8") as f:
        loader = f.read().replace("@LOADER_CONFIG@", json.dumps(config, separators=(",", ":")))
    with open(os.path.join(site, "loader.js"), "w", encoding="utf-8") as f:
        f.write(loader)

    kept = PAGE_FILES + ["loader.js", "belladora.js", "belladora.wasm"] + [p["url"] for p in table] + \
        [name for name, _, _ in ICONS]
    digest = hashlib.sha256()
    for name in kept:
        with open(os.path.join(site, name), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    with open(os.path.join(page, "sw.js"), encoding="utf-8") as f:
        worker = f.read().replace("@BUILD@", digest.hexdigest()[:16]).replace(
            "@FILES@", json.dumps(["./"] + kept))
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)

    compress(site)
    first = FIRST_FRAME + [table[0]["url"]]
    total = sum(sent(site, n) for n in first)
    raw = sum(os.path.getsize(os.path.join(site, n)) for n in first)
    rest = sum(sent(site, p["url"]) for p in table[1:])
    print(f"site: {total} bytes sent before the first frame ({raw} uncompressed: "
          f"{', '.join(first)}); {rest} more in the background ({len(table) - 1} packs)")
    for p in table:
        print(f"site:   {p['url']}: {len(packs[p['name']])} files, {p['bytes']} bytes, {sent(site, p['url'])} sent")


if __name__ == "__main__":
    main()
