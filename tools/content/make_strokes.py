#!/usr/bin/env python3
"""Writes the stroke documents content/JSON/enStrokes.json and ruStrokes.json from the letter
pictures tracing draws (content/Pictures/Tracing/, made by make_content.sh) and the hand-written table of
stroke order and direction (stroke_table.py).

Each stroke follows the centre line of the letter's own ink: its waypoints are placed on the
ridge of the ink's distance map, and the way from one waypoint to the next is the cheapest
path through the ink when a step costs more the nearer it comes to the edge. The path is
smoothed and resampled to evenly spaced points in the picture's canvas units (x right, y down):
its pixels at the size Pictures/sizes.json gives it, whatever size its file is stored at.

The result is cached under ~/.cache/alphabet/strokes/<key>, the key a sha256 of this script,
the table and the pictures, so that a second run with nothing changed only copies it.

Usage: make_strokes.py [--sheet FOLDER]
  --sheet FOLDER  also draw every letter with its numbered strokes and arrows, one sheet per
                  language and case, into FOLDER (to look at; not part of the content)
"""

import base64
import hashlib
import heapq
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor
from pathlib import Path

import lexicon as L
import stroke_table

HERE = Path(__file__).resolve().parent
CONTENT = HERE.parents[1] / "content"
INK = 128  # alpha at which a pixel counts as ink
SPACING = 12  # picture pixels between the points of a stroke
SMOOTHING = 3  # path pixels on either side averaged into each one
SNAP_RADIUS = 40  # how far a waypoint may move onto the centre line
SNAP_PULL = 0.3  # the distance a waypoint moves costs this much depth of ink
JUNCTION_DEPTH = 1.1  # ink deeper than this many half widths costs no less to cross
TRIM_DEPTH = 0.85  # a stroke's end is trimmed where the ink is shallower than this share
TRIM_REACH = 1.5  # ... by at most this many half widths of the letter's ink
DOT_REACH = 0.4  # a dot's tap runs this fraction of its radius above and below its centre
NEIGHBOURS = [(dx, dy, math.hypot(dx, dy)) for dy in (-1, 0, 1) for dx in (-1, 0, 1) if dx or dy]


class StrokeError(Exception):
    pass


def canvas_size(png):
    """A picture's size in canvas units, from Pictures/sizes.json."""
    sizes = json.loads((CONTENT / "Pictures" / "sizes.json").read_text(encoding="utf-8"))["sizes"]
    rel = png.relative_to(CONTENT).with_suffix("").as_posix()
    if rel not in sizes:
        raise StrokeError(f"{rel} is not in Pictures/sizes.json")
    return sizes[rel]


def read_alpha(png):
    """(width, height, alpha bytes row by row) of a picture at its canvas size, read through
    ImageMagick."""
    w, h = canvas_size(png)
    out = subprocess.run(["convert", f"png:{png}", "-resize", f"{w}x{h}!", "-alpha", "extract", "-depth", "8", "pgm:-"],
                         capture_output=True, check=True).stdout
    fields = out.split(maxsplit=4)
    if fields[0] != b"P5" or fields[3] != b"255":
        raise StrokeError(f"{png}: unexpected alpha format")
    w, h = int(fields[1]), int(fields[2])
    return w, h, fields[4][: w * h]


class Ink:
    """The ink of one letter picture: mask, distance to the edge, connected parts."""

    def __init__(self, w, h, alpha):
        self.w, self.h = w, h
        self.mask = [a >= INK for a in alpha]
        self.depth = distance_map(self.mask, w, h)
        self.parts = self.components()

    def components(self):
        """Connected parts of the ink, as lists of pixel indexes, largest first."""
        label = [-1] * (self.w * self.h)
        parts = []
        for start, ink in enumerate(self.mask):
            if not ink or label[start] >= 0:
                continue
            label[start] = len(parts)
            todo, part = [start], []
            while todo:
                p = todo.pop()
                part.append(p)
                for q in self.neighbours(p):
                    if self.mask[q] and label[q] < 0:
                        label[q] = len(parts)
                        todo.append(q)
            parts.append(sorted(part))
        return sorted(parts, key=lambda part: (-len(part), part[0]))

    def neighbours(self, p):
        x, y = p % self.w, p // self.w
        for dx, dy, _ in NEIGHBOURS:
            if 0 <= x + dx < self.w and 0 <= y + dy < self.h:
                yield p + dy * self.w + dx

    def box(self, pixels):
        xs = [p % self.w for p in pixels]
        ys = [p // self.w for p in pixels]
        return min(xs), min(ys), max(xs), max(ys)

    def xy(self, p):
        return p % self.w, p // self.w


def distance_map(mask, w, h):
    """Euclidean distance from each ink pixel to the nearest pixel that is not ink."""
    far = float(w * w + h * h)
    grid = [0.0 if not ink else far for ink in mask]
    for x in range(w):
        column = squared_distances(grid[x::w])
        grid[x::w] = column
    for y in range(h):
        grid[y * w : (y + 1) * w] = squared_distances(grid[y * w : (y + 1) * w])
    return [math.sqrt(v) for v in grid]


def squared_distances(f):
    """One-dimensional squared distance transform (lower envelope of parabolas)."""
    n = len(f)
    v, z = [0] * n, [0.0] * (n + 1)
    k, z[0], z[1] = 0, -math.inf, math.inf
    for q in range(1, n):
        while True:
            s = ((f[q] + q * q) - (f[v[k]] + v[k] * v[k])) / (2 * q - 2 * v[k])
            if s > z[k]:
                break
            k -= 1
        k += 1
        v[k], z[k], z[k + 1] = q, s, math.inf
    out, k = [0.0] * n, 0
    for q in range(n):
        while z[k + 1] < q:
            k += 1
        out[q] = (q - v[k]) ** 2 + f[v[k]]
    return out


def parse_points(text):
    try:
        points = [tuple(float(c) for c in pair.split(",")) for pair in text.split()]
    except ValueError:
        points = []
    if len(points) < 2 or any(len(p) != 2 for p in points):
        raise StrokeError(f"stroke {text!r} needs at least two 'x,y' waypoints")
    return points


class Letter:
    """Lays the table's strokes of one letter onto the ink of its picture."""

    def __init__(self, ink, plans):
        self.ink = ink
        self.plans = plans
        body = ink.parts[0]
        top = ink.box(body)[1]
        # Dots and marks are the parts that sit above the letter's main part (the breve of й
        # comes down to the height of its stems).
        self.marks = sorted((part for part in ink.parts if sum(ink.box(part)[1::2]) / 2 < top),
                            key=lambda part: ink.box(part)[0])
        marked = {id(part) for part in self.marks}
        self.body = [part for part in ink.parts if id(part) not in marked]
        self.frame = ink.box([p for part in self.body for p in part])
        self.part_of = {p: i for i, part in enumerate(ink.parts) for p in part}
        self.half_width = self.ridge_depth(body)

    def ridge_depth(self, part):
        """Half the typical width of the strokes: the median depth along the ink's ridges."""
        depth = self.ink.depth
        ridge = sorted(depth[p] for p in part
                       if depth[p] >= 2 and all(depth[q] <= depth[p] for q in self.ink.neighbours(p)))
        return ridge[len(ridge) // 2] if ridge else 1.0

    def strokes(self):
        out = []
        for plan in self.plans:
            kind, _, rest = plan.partition(" ")
            if kind == "dot":
                out.append(self.dot(self.mark(rest)))
            elif kind == "mark":
                n, _, points = rest.partition(" ")
                part = self.mark(n)
                out.append(self.stroke(parse_points(points), self.ink.box(part), [part]))
            else:
                out.append(self.stroke(parse_points(plan), self.frame, self.body))
        return out

    def mark(self, n):
        if not n.isdigit() or not 1 <= int(n) <= len(self.marks):
            raise StrokeError(f"no mark {n!r} (the picture has {len(self.marks)})")
        return self.marks[int(n) - 1]

    def dot(self, part):
        centre = max(part, key=lambda p: (self.ink.depth[p], -p))
        x, y = self.ink.xy(centre)
        reach = max(1, round(self.ink.depth[centre] * DOT_REACH))
        return [(x, y - reach), (x, y + reach)]

    def stroke(self, waypoints, frame, parts):
        x0, y0, x1, y1 = frame
        pixels = {p for part in parts for p in part}
        snapped = [self.snap(x0 + (x1 - x0) * u / 100, y0 + (y1 - y0) * v / 100, pixels) for u, v in waypoints]
        path = [snapped[0]]
        for a, b in zip(snapped, snapped[1:]):
            path += self.centre_path(a, b)[1:]
        path = self.trim_end(self.trim_end(path)[::-1])[::-1]
        return resample(smooth([self.ink.xy(p) for p in path]))

    def trim_end(self, path):
        """Drops the end of a path where it leaves the centre line for a corner of the ink.

        Near a square end the centre line forks towards the two corners; a waypoint in the
        corner would bend the stroke into one fork. The stroke ends instead where the ink is
        last as deep as along the rest of its end, and loses at most TRIM_REACH half widths.
        """
        depth = self.ink.depth
        reach = round(3 * self.half_width)
        if len(path) < 2 * reach:
            return path
        near_end = sorted(depth[p] for p in path[-reach:])
        full = TRIM_DEPTH * near_end[len(near_end) // 2]
        cut = len(path)
        while cut > len(path) - TRIM_REACH * self.half_width and depth[path[cut - 1]] < full:
            cut -= 1
        return path[: max(cut, 2)]

    def snap(self, x, y, pixels):
        """The ink pixel near (x, y) that lies deepest in the ink, within the part nearest it."""
        nearest = min(pixels, key=lambda p: (math.dist(self.ink.xy(p), (x, y)), p))
        part = self.part_of[nearest]
        near = [p for p in pixels if self.part_of[p] == part and math.dist(self.ink.xy(p), (x, y)) <= SNAP_RADIUS]
        near = near or [nearest]
        return max(near, key=lambda p: (self.ink.depth[p] - SNAP_PULL * math.dist(self.ink.xy(p), (x, y)), -p))

    def cost(self, p):
        # Ink much deeper than a stroke's half width (where strokes meet) costs no less, so that
        # a path crosses a junction straight rather than bending into its middle.
        cap = JUNCTION_DEPTH * self.half_width
        return (cap / min(max(self.ink.depth[p], 0.5), cap)) ** 2

    def centre_path(self, a, b):
        """Cheapest path from pixel a to pixel b through the ink, hugging the centre line."""
        best, came = {a: 0.0}, {}
        queue = [(0.0, a)]
        while queue:
            g, p = heapq.heappop(queue)
            if p == b:
                break
            if g > best[p]:
                continue
            cp = self.cost(p)
            x, y = self.ink.xy(p)
            for dx, dy, step in NEIGHBOURS:
                if not (0 <= x + dx < self.ink.w and 0 <= y + dy < self.ink.h):
                    continue
                q = p + dy * self.ink.w + dx
                if not self.ink.mask[q]:
                    continue
                nq = g + step * (cp + self.cost(q)) / 2
                if nq < best.get(q, math.inf):
                    best[q], came[q] = nq, p
                    heapq.heappush(queue, (nq, q))
        if b not in best:
            raise StrokeError(f"no way through the ink from {self.ink.xy(a)} to {self.ink.xy(b)}")
        path = [b]
        while path[-1] != a:
            path.append(came[path[-1]])
        return path[::-1]

    def width(self, strokes):
        """Typical width of the ink along the strokes, in picture pixels."""
        depths = sorted(self.ink.depth[y * self.ink.w + x] for stroke in strokes for x, y in stroke)
        return round(2 * depths[len(depths) // 2])


def smooth(points):
    """Moving average along the path; the two ends stay where they are."""
    n = len(points)
    out = []
    for i, point in enumerate(points):
        if i == 0 or i == n - 1:
            out.append(point)
            continue
        r = min(SMOOTHING, i, n - 1 - i)
        window = points[i - r : i + r + 1]
        out.append((sum(p[0] for p in window) / len(window), sum(p[1] for p in window) / len(window)))
    return out


def resample(points):
    """Evenly spaced whole-pixel points along the path, about SPACING apart, ends kept."""
    lengths = [0.0]
    for a, b in zip(points, points[1:]):
        lengths.append(lengths[-1] + math.dist(a, b))
    total = lengths[-1]
    count = max(1, round(total / SPACING))
    out, j = [], 0
    for k in range(count + 1):
        at = total * k / count
        while j < len(points) - 2 and lengths[j + 1] < at:
            j += 1
        span = lengths[j + 1] - lengths[j] if len(points) > 1 else 0
        t = (at - lengths[j]) / span if span > 0 else 0.0
        a, b = points[j], points[min(j + 1, len(points) - 1)]
        point = (round(a[0] + (b[0] - a[0]) * t), round(a[1] + (b[1] - a[1]) * t))
        if not out or point != out[-1]:
            out.append(point)
    if len(out) < 2:
        out.append((out[0][0], out[0][1] + 1))
    return out


def letter_entry(args):
    """The document entry of one letter: name, picture, ink width and strokes."""
    lang, name, img, plans = args
    png = CONTENT / "Pictures" / "Tracing" / lang / f"{img}.png"
    try:
        letter = Letter(Ink(*read_alpha(png)), plans)
        strokes = letter.strokes()
        for stroke in strokes:
            for x, y in stroke:
                if not letter.ink.mask[y * letter.ink.w + x]:
                    raise StrokeError(f"point {x},{y} fell off the ink")
    except (StrokeError, subprocess.CalledProcessError, OSError) as error:
        raise StrokeError(f"{lang} {name} ({png.name}): {error}") from error
    return {"name": name, "img": img, "width": letter.width(strokes), "strokes": strokes}


def letter_jobs(lang):
    table = stroke_table.TABLES[lang]
    jobs = []
    for letter in L.ALPHABETS[lang]:
        for case, name in (("upper", letter.upper), ("lower", letter.lower)):
            if name not in table:
                raise StrokeError(f"{lang} {name}: not in the stroke table")
            jobs.append((lang, name, f"{case}_{letter.id}", table[name]))
    return jobs


def document_text(lang, entries):
    """The document, one stroke to a line so that a change reads well in a diff."""
    lines = ["{", f'  "lang": "{lang}",', f'  "path": "Pictures/Tracing/{lang}/",', '  "letters": [']
    for i, entry in enumerate(entries):
        head = json.dumps({k: entry[k] for k in ("name", "img", "width")}, ensure_ascii=False)[:-1]
        lines.append(f'    {head}, "strokes": [')
        for j, stroke in enumerate(entry["strokes"]):
            points = ",".join(f"[{x},{y}]" for x, y in stroke)
            lines.append(f"      [{points}]" + ("," if j + 1 < len(entry["strokes"]) else ""))
        lines.append("    ]}" + ("," if i + 1 < len(entries) else ""))
    lines += ["  ]", "}"]
    return "\n".join(lines) + "\n"


def cache_key():
    h = hashlib.sha256()
    for source in (Path(__file__).resolve(), HERE / "stroke_table.py", HERE / "lexicon.py"):
        h.update(source.read_bytes() + b"\0")
    for png in sorted((CONTENT / "Pictures" / "Tracing").rglob("*.png")):
        h.update(png.relative_to(CONTENT).as_posix().encode() + b"\0" + png.read_bytes() + b"\0")
    return h.hexdigest()[:32]


def build(folder):
    jobs = {lang: letter_jobs(lang) for lang in L.LANGS}
    with ProcessPoolExecutor(min(6, os.cpu_count() or 1)) as pool:
        for lang, lang_jobs in jobs.items():
            entries = list(pool.map(letter_entry, lang_jobs))
            (folder / f"{lang}Strokes.json").write_text(document_text(lang, entries), encoding="utf-8")


def cached_build():
    cache = Path(os.environ.get("ALPHABET_CACHE", Path.home() / ".cache" / "alphabet")) / "strokes"
    final = cache / cache_key()
    if final.is_dir():
        print(f"[strokes] cached build {final.name}")
        return final
    cache.mkdir(parents=True, exist_ok=True)
    tmp = Path(tempfile.mkdtemp(prefix="tmp.", dir=cache))
    try:
        build(tmp)
        tmp.rename(final)
    except OSError:
        if not final.is_dir():
            raise
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    print(f"[strokes] built {final.name}")
    return final


def draw_sheets(folder):
    """One picture per language and case: every letter with its strokes numbered, arrowed."""
    folder.mkdir(parents=True, exist_ok=True)
    colours = ["#e6194b", "#3cb44b", "#4363d8", "#f58231", "#911eb4", "#008080", "#9a6324"]
    for lang in L.LANGS:
        doc = json.loads((CONTENT / "JSON" / f"{lang}Strokes.json").read_text(encoding="utf-8"))
        for case in ("upper", "lower"):
            entries = [e for e in doc["letters"] if e["img"].startswith(case)]
            cols, cell = 7, 320
            rows = (len(entries) + cols - 1) // cols
            body = []
            for i, entry in enumerate(entries):
                ox, oy = (i % cols) * cell, (i // cols) * cell
                png = CONTENT / doc["path"] / f"{entry['img']}.png"
                data = base64.b64encode(png.read_bytes()).decode()
                body.append(f'<g transform="translate({ox},{oy})"><rect width="{cell}" height="{cell}" fill="#fff" '
                            f'stroke="#ccc"/><image width="320" height="320" opacity="0.45" '
                            f'href="data:image/png;base64,{data}"/>')
                for n, stroke in enumerate(entry["strokes"]):
                    body.append(stroke_svg(n + 1, stroke, colours[n % len(colours)]))
                body.append("</g>")
            svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{cols * cell}" height="{rows * cell}">'
                   + "".join(body) + "</svg>")
            src = folder / f"{lang}_{case}.svg"
            src.write_text(svg, encoding="utf-8")
            subprocess.run(["rsvg-convert", str(src), "-o", str(folder / f"{lang}_{case}.png")], check=True)
            src.unlink()
            print(f"[strokes] sheet {folder / f'{lang}_{case}.png'}")


def stroke_svg(n, stroke, colour):
    points = " ".join(f"{x},{y}" for x, y in stroke)
    out = [f'<polyline points="{points}" fill="none" stroke="{colour}" stroke-width="5" '
           f'stroke-linejoin="round" stroke-linecap="round"/>']
    for x, y in stroke:
        out.append(f'<circle cx="{x}" cy="{y}" r="2.5" fill="#000"/>')
    for k in range(2, len(stroke), 4):
        (ax, ay), (bx, by) = stroke[k - 1], stroke[k]
        angle = math.degrees(math.atan2(by - ay, bx - ax))
        out.append(f'<path d="M -9 -7 L 5 0 L -9 7 z" fill="{colour}" '
                   f'transform="translate({bx},{by}) rotate({angle:.1f})"/>')
    # The number sits just behind the start, so that strokes starting together stay readable.
    (x0, y0), (x1, y1) = stroke[0], stroke[min(2, len(stroke) - 1)]
    back = math.hypot(x1 - x0, y1 - y0) or 1
    x, y = round(x0 - (x1 - x0) / back * 18), round(y0 - (y1 - y0) / back * 18)
    out.append(f'<circle cx="{x}" cy="{y}" r="13" fill="{colour}"/><text x="{x}" y="{y + 7}" font-size="20" '
               f'font-family="sans-serif" font-weight="bold" text-anchor="middle" fill="#fff">{n}</text>')
    return "".join(out)


def main(argv):
    sheet = None
    if len(argv) == 3 and argv[1] == "--sheet":
        sheet = Path(argv[2])
    elif len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    if not (CONTENT / "Pictures" / "Tracing").is_dir():
        print("[strokes] ERROR: no letter pictures (run tools/content/make_content.sh)", file=sys.stderr)
        return 1
    try:
        built = cached_build()
    except StrokeError as error:
        print(f"[strokes] ERROR: {error}", file=sys.stderr)
        return 1
    for lang in L.LANGS:
        shutil.copyfile(built / f"{lang}Strokes.json", CONTENT / "JSON" / f"{lang}Strokes.json")
    print(f"[strokes] wrote content/JSON/{{{','.join(L.LANGS)}}}Strokes.json")
    if sheet:
        draw_sheets(sheet)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
