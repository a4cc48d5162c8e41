#!/usr/bin/env python3
"""Builds the game's pictures from the SVG sources under art/.

    artbuild.py --src art --out <build>/data --sheet <build>/contact_sheet.png
                [--work DIR] [--rsvg rsvg-convert] [--padding 2] [--max-page 2048]
                [--alias NAME=TEXTURE[:FONT]] ...

Conventions (docs/art.md):
- art/images/<path>.svg becomes the texture gfx/<path>.png of its own
  (splash pictures, the cursor, anything drawn whole or stretched).
- art/<group>/<path>.svg becomes the sub-texture "<group>/<path>.png" on the
  atlas pages gfx/<group>_<n>.png, listed in atlases.xml with one map
  gfx/<group>_<n>.xml per page.
- The SVG's width and height (pixels at the 800x600 logical scale) are the
  size it is rendered at.
- textures.xml holds the aliases given with --alias.

Every output is made in a staging folder first and moved into place only
when everything succeeded, so a bad source never leaves a half-made data
set. Errors name the file (and the line, for XML errors) and exit with 1.
"""
import argparse
import base64
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import xml.parsers.expat
from xml.sax.saxutils import escape, quoteattr

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import packer  # noqa: E402
import pngio  # noqa: E402

STAGING = ".art-staging"
LISTING = ".art-outputs"


class BuildError(Exception):
    pass


def find_sources(src):
    """Sorted list of (relative path without .svg, absolute path)."""
    found = []
    for root, dirs, files in os.walk(src):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(files):
            if name.startswith(".") or not name.endswith(".svg"):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")[:-4]
            if rel != rel.lower() or not re.fullmatch(r"[a-z0-9_/]+", rel):
                raise BuildError("%s: picture names are lower case letters, digits and '_'" % path)
            if "/" not in rel:
                raise BuildError("%s: a picture belongs in a group folder (art/<group>/) or art/images/" % path)
            found.append((rel, path))
    return found


_LENGTH = re.compile(r"^\s*([0-9]+(?:\.[0-9]+)?)\s*(px)?\s*$")


def svg_size(path):
    """Checks the SVG is well-formed XML and answers its pixel size."""
    parser = xml.parsers.expat.ParserCreate()
    root = {}

    def start(name, attrs):
        if not root:
            root["name"] = name
            root["attrs"] = attrs
            root["line"] = parser.CurrentLineNumber

    parser.StartElementHandler = start
    try:
        with open(path, "rb") as f:
            parser.ParseFile(f)
    except xml.parsers.expat.ExpatError as e:
        raise BuildError("%s:%d:%d: %s" % (path, e.lineno, e.offset + 1, xml.parsers.expat.ErrorString(e.code)))
    if root.get("name") not in ("svg", "http://www.w3.org/2000/svg svg"):
        raise BuildError("%s:%d: the root element is not <svg>" % (path, root.get("line", 1)))
    size = []
    for key in ("width", "height"):
        match = _LENGTH.match(root["attrs"].get(key, ""))
        if not match or float(match.group(1)) < 1:
            raise BuildError("%s:%d: <svg> needs a %s in pixels" % (path, root["line"], key))
        size.append(int(round(float(match.group(1)))))
    return tuple(size)


def render(rsvg, path, size, out):
    result = subprocess.run([rsvg, "-w", str(size[0]), "-h", str(size[1]), "-f", "png", "-o", out, path],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0 or not os.path.exists(out):
        message = (result.stderr or result.stdout).strip().replace("\n", " ")
        raise BuildError("%s: rsvg-convert failed: %s" % (path, message or "no picture"))


def write_bytes(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def map_document(names_places):
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<map>"]
    for name, (x, y, w, h) in names_places:
        lines.append("    <s><Name>%s</Name><Pos>%d %d</Pos><Size>%d %d</Size></s>" % (escape(name), x, y, w, h))
    lines.append("</map>")
    return ("\n".join(lines) + "\n").encode("utf-8")


def atlases_document(atlases):
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             "<!-- Made by tools/art/artbuild.py from art/: do not edit. -->", "<atlases>"]
    for page, map_path in atlases:
        lines.append("    <atlas><Path>%s</Path><Map>%s</Map></atlas>" % (escape(page), escape(map_path)))
    lines.append("</atlases>")
    return ("\n".join(lines) + "\n").encode("utf-8")


def textures_document(aliases):
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             "<!-- Made by tools/art/artbuild.py: do not edit. -->", "<textures>"]
    for name, texture, font in aliases:
        attrs = "name=%s texture1=%s" % (quoteattr(name), quoteattr(texture))
        if font:
            attrs += " font1=%s" % quoteattr(font)
        lines.append("    <texture %s/>" % attrs)
    lines.append("</textures>")
    return ("\n".join(lines) + "\n").encode("utf-8")


def contact_sheet_svg(entries, columns=6, cell=200, thumb=128):
    """entries: (label, png path, width, height). One labelled cell each."""
    rows = (len(entries) + columns - 1) // columns
    row = thumb + 48
    width, height = columns * cell, max(1, rows) * row + 40
    out = ['<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           'width="%d" height="%d">' % (width, height),
           '<rect width="100%" height="100%" fill="#F3E6C4"/>',
           '<text x="8" y="26" font-family="DejaVu Serif" font-weight="bold" font-size="20" fill="#2B2118">'
           'Quill March: %d pictures</text>' % len(entries)]
    for i, (label, path, w, h) in enumerate(entries):
        cx, cy = (i % columns) * cell, 40 + (i // columns) * row
        scale = min(1.0, float(thumb) / max(w, h))
        tw, th = w * scale, h * scale
        with open(path, "rb") as f:
            data = base64.b64encode(f.read()).decode("ascii")
        out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="#E2CFA0" stroke="#5A4632"/>'
                   % (cx + 4, cy + 4, cell - 8, thumb + 8))
        out.append('<image x="%.1f" y="%.1f" width="%.1f" height="%.1f" xlink:href="data:image/png;base64,%s"/>'
                   % (cx + (cell - tw) / 2, cy + 8 + (thumb - th) / 2, tw, th, data))
        out.append('<text x="%d" y="%d" font-family="DejaVu Sans Condensed" font-size="10" fill="#2B2118" '
                   'text-anchor="middle">%s (%dx%d)</text>' % (cx + cell // 2, cy + thumb + 26, escape(label), w, h))
    out.append("</svg>")
    return "\n".join(out).encode("utf-8")


def build(args):
    sources = find_sources(args.src)
    work = args.work
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    staging = os.path.join(args.out, STAGING)
    shutil.rmtree(staging, ignore_errors=True)

    sizes = {rel: svg_size(path) for rel, path in sources}
    rendered = {rel: os.path.join(work, rel.replace("/", "__") + ".png") for rel, _ in sources}
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        jobs = [pool.submit(render, args.rsvg, path, sizes[rel], rendered[rel]) for rel, path in sources]
        for job in jobs:
            job.result()

    outputs = {}  # relative output path -> bytes
    atlases = []
    sheet = []
    groups = {}
    for rel, _ in sources:
        group = rel.split("/", 1)[0]
        if group == "images":
            image = pngio.read_png(rendered[rel])
            outputs["gfx/" + rel[len("images/"):] + ".png"] = pngio.encode_png(image)
            sheet.append(("gfx/" + rel[len("images/"):] + ".png", rendered[rel], image.width, image.height))
        else:
            groups.setdefault(group, []).append(rel)
    for group in sorted(groups):
        frames = [(rel + ".png", sizes[rel][0], sizes[rel][1]) for rel in groups[group]]
        try:
            pages = packer.pack(frames, args.padding, args.max_page)
        except packer.PackError as e:
            raise BuildError("art/%s: %s" % (group, e))
        for n, page in enumerate(pages):
            image = pngio.Image(page.width, page.height)
            entries = []
            for name in sorted(page.places):
                x, y = page.places[name]
                frame = pngio.read_png(rendered[name[:-4]])
                image.blit(frame, x, y)
                packer.extrude(image, x, y, frame.width, frame.height, args.padding)
                entries.append((name, (x, y, frame.width, frame.height)))
                sheet.append((name, rendered[name[:-4]], frame.width, frame.height))
            page_path = "gfx/%s_%d.png" % (group, n)
            map_path = "gfx/%s_%d.xml" % (group, n)
            outputs[page_path] = pngio.encode_png(image)
            outputs[map_path] = map_document(entries)
            atlases.append((page_path, map_path))
    outputs["atlases.xml"] = atlases_document(atlases)
    aliases = []
    for alias in args.alias:
        name, _, target = alias.partition("=")
        texture, _, font = target.partition(":")
        if not name or not texture:
            raise BuildError("--alias %s: expected NAME=TEXTURE[:FONT]" % alias)
        aliases.append((name, texture, font))
    outputs["textures.xml"] = textures_document(aliases)

    for path, data in outputs.items():
        write_bytes(os.path.join(staging, path), data)
    sheet_svg = os.path.join(work, "contact_sheet.svg")
    write_bytes(sheet_svg, contact_sheet_svg(sheet))
    sheet_tmp = args.sheet + ".tmp"
    result = subprocess.run([args.rsvg, "-f", "png", "-o", sheet_tmp, sheet_svg],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise BuildError("%s: rsvg-convert failed: %s" % (sheet_svg, result.stderr.strip()))

    # Everything is made: move it into place, then drop what an older run
    # made that this one did not.
    listing = os.path.join(args.out, LISTING)
    previous = set()
    if os.path.exists(listing):
        with open(listing, encoding="utf-8") as f:
            previous = set(line.strip() for line in f if line.strip())
    for path in sorted(outputs):
        target = os.path.join(args.out, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        os.replace(os.path.join(staging, path), target)
    for path in sorted(previous - set(outputs)):
        try:
            os.remove(os.path.join(args.out, path))
        except FileNotFoundError:
            pass
    with open(listing + ".tmp", "w", encoding="utf-8") as f:
        f.write("".join(p + "\n" for p in sorted(outputs)))
    os.replace(listing + ".tmp", listing)
    os.replace(sheet_tmp, args.sheet)
    shutil.rmtree(staging, ignore_errors=True)
    return len(sources), len(atlases)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--src", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--sheet", required=True)
    parser.add_argument("--work")
    parser.add_argument("--stamp")
    parser.add_argument("--rsvg", default="rsvg-convert")
    parser.add_argument("--padding", type=int, default=2)
    parser.add_argument("--max-page", type=int, default=2048)
    parser.add_argument("--alias", action="append", default=[])
    args = parser.parse_args(argv)
    if not args.work:
        args.work = os.path.join(args.out, ".art-work")
    try:
        count, pages = build(args)
    except (BuildError, pngio.PngError, OSError) as e:
        shutil.rmtree(os.path.join(args.out, STAGING), ignore_errors=True)
        print("artbuild: error: %s" % e, file=sys.stderr)
        return 1
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as f:
            f.write("%d pictures, %d atlas pages\n" % (count, pages))
    print("artbuild: %d pictures, %d atlas pages" % (count, pages))
    return 0


if __name__ == "__main__":
    sys.exit(main())
