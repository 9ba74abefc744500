"""Pictures sized as scenes draw them. Every picture job of the plan names its size in canvas
units (what scenes and scripts lay out with); this pass turns it into the jobs that store the
picture at the largest size any scene draws it on a 1280 x 720 canvas, and at twice that
("name@2x.png") for dense screens, and lists each picture's canvas size for Pictures/sizes.json.
"""

import json
import re

import lexicon
import subprocess
import sys
from pathlib import Path

CANVAS = (1280, 720)
# A full-screen painting is stored at half its size where that, drawn back up as the renderer
# draws it (bilinear), is this close to the full-size file: a quarter of the memory, no loss seen.
HALF_PSNR_DB = 40

# The largest drawn size over the picture's own, by picture (the first pattern that matches;
# 1 for the rest). Tweens count: a button pressed grows by a tenth.
DRAWN_SCALE = [
    (r"Letters/.*", 0.35),  # board cards, balloons and word letters: 112 px at most
    (r"Tracing/.*", 1.93),  # the letter to write: 1.75 of its size, 10 % more as it pops in
    (r"UI/(hand|pencil)", 1.1),  # the help hand, the menu's pencil
    # Tracing's dot: half size in the letter's frame (1.75), breathing, swollen for a press away
    # from it, and grown into the ring that shows where to come back.
    (r"UI/trace_dot", 1.95),
    (r"UI/icon", 0.75),
    (r"UI/(en|ru)/(logo|title_no_words)", 0.8),
    (r"UI/burst", 0.8),
    (r"UI/frame_target", 0.6),
    (r"UI/frame_piece", 1.5),  # the reading game's picture read right grows to 1.42
    (r"UI/sticker\d", 0.9),
    (r"Balloons/cloud", 0.9),
    (r"UI/card_board", 1.3),
    (r"UI/(next|prev|play|stop|apple)", 1.1),
    (r"UI/particle", 1.25),
    (r"UI/sleepy", 1.3),  # the rest scene's, breathing
    (r"Letter/.*", 1.15),  # the letter page's named picture grows as it is said
    (r"UI/glow", 1.1),
    (r"UI/word_pill", 1.35),  # stretched to the word's width
    (r"UI/report_tile", 1.5),  # the report's chosen letter
    (r"UI/mark_full", 1.5),  # a round's mark pops as it fills
    (r"UI/profile_tile", 1.15),  # a child's card in the chooser, bouncing as it is chosen
    # The animals children are shown by: a chooser card's picture, 172 px, bouncing.
    (r"Stickers/(%s)" % "|".join(lexicon.PROFILE_PICTURES), 1.35),
]


def drawn_scale(rel):
    for pattern, scale in DRAWN_SCALE:
        if re.fullmatch(pattern, rel):
            return scale
    return 1.0


def scaled(size, scale):
    return max(1, round(size * scale))


def has_2x(size, scale):
    # A picture that fills the canvas has no 2x: four times the memory of the largest texture,
    # for a smooth painting that scales up well.
    return size[0] * scale < CANVAS[0] or size[1] * scale < CANVAS[1]


def svg_size(path):
    m = re.search(r'<svg[^>]*\bwidth="(\d+)"[^>]*\bheight="(\d+)"', path.read_text(encoding="utf-8"))
    if not m:
        raise ValueError(f"an interface picture without a width and height: {path}")
    return int(m.group(1)), int(m.group(2))


# What each kind of picture job is given after its source and output: canvas size -> fields.
def _fit(fields):  # box_w box_h w h: the artwork shrunk into the box, centred on w x h
    # The artwork is rendered at the same scale as its box, so what fits unshrunk at the
    # catalogue size keeps its share of the box at every size.
    box_w, box_h, w, h = (int(f) for f in fields)
    return (w, h), lambda s: (scaled(box_w, s), scaled(box_h, s), scaled(w, s), scaled(h, s), s)


def _emoji(fields):  # size: a square
    (size,) = (int(f) for f in fields)
    return (size, size), lambda s: (scaled(size, s),)


PICTURE_KINDS = {"fit": _fit, "emoji": _emoji, "svg": None, "edge": None}


class Sizes:
    def __init__(self, build):
        self.build = build
        self.sizes = {}  # "Pictures/UI/home" -> its size in canvas units

    def jobs(self, kind, fields):
        """The jobs that make one planned job's output; a picture's become its sized files."""
        if kind not in PICTURE_KINDS:
            return [(kind, *fields)]
        src, out, rest = fields[0], fields[1], fields[2:]
        if kind == "edge":
            return self.edge_jobs(src, out, *rest)
        if kind == "svg":
            w, h = svg_size(src)
            size, sized = (w, h), (lambda s: (scaled(w, s), scaled(h, s)))
        else:
            size, sized = PICTURE_KINDS[kind](rest)
        rel = self.rel(out)
        self.sizes[f"Pictures/{rel}"] = list(size)
        scale = drawn_scale(rel)
        result = [(kind, src, out, *sized(scale))]
        if has_2x(size, scale):
            result.append((kind, src, out.with_name(out.stem + "@2x.png"), *sized(2 * scale)))
        return result

    def edge_jobs(self, src, out, colour, width):
        """The edge of a picture made by another job: of each of its files, at the same pixels,
        the edge as wide on the screen; its size in canvas units is its source's."""
        src_rel = self.rel(src)
        if f"Pictures/{src_rel}" not in self.sizes:
            raise ValueError(f"an edge of a picture no earlier job makes: {src}")
        self.sizes[f"Pictures/{self.rel(out)}"] = self.sizes[f"Pictures/{src_rel}"]
        scale = drawn_scale(src_rel)
        result = [("edge", src, out, colour, scaled(int(width), scale))]
        two = src.with_name(src.stem + "@2x.png")
        if has_2x(self.sizes[f"Pictures/{src_rel}"], scale):
            result.append(("edge", two, out.with_name(out.stem + "@2x.png"), colour, scaled(int(width), 2 * scale)))
        return result

    def rel(self, out):
        return out.relative_to(self.build / "Pictures").with_suffix("").as_posix()

    def write(self):
        """Pictures/sizes.json: what the app sizes each picture by, whichever file it loads."""
        path = self.build / "Pictures" / "sizes.json"
        path.parent.mkdir(parents=True, exist_ok=True)
        rows = [f"  {json.dumps(rel)}: [{w}, {h}]" for rel, (w, h) in sorted(self.sizes.items())]
        path.write_text('{"sizes": {\n' + ",\n".join(rows) + "\n}}\n", encoding="utf-8")


def psnr_of_half(path, half):
    """Writes the picture at half its size to `half` and returns the PSNR (dB) of that scaled
    back up against the picture itself."""
    subprocess.run(["convert", str(path), "-filter", "Triangle", "-resize", "50%", str(half)], check=True)
    up = half.with_name(half.stem + "_up.png")
    w, h = CANVAS
    subprocess.run(["convert", str(half), "-filter", "Triangle", "-resize", f"{w}x{h}!", str(up)], check=True)
    out = subprocess.run(["compare", "-metric", "PSNR", str(path), str(up), "null:"],
                         capture_output=True, text=True)
    up.unlink()
    value = out.stderr.split()[0] if out.stderr.split() else "0"
    return float("inf") if value == "inf" else float(value)


def halve_paintings(build):
    """The full-screen paintings that lose nothing at half size are stored so (sizes.json keeps
    their canvas size, which they are drawn at); prints each one's PSNR."""
    sizes = json.loads((build / "Pictures" / "sizes.json").read_text(encoding="utf-8"))["sizes"]
    for rel, (w, h) in sorted(sizes.items()):
        path = build / f"{rel}.png"
        if (w, h) != CANVAS or not path.is_file() or path.with_name(path.stem + "@2x.png").exists():
            continue
        half = build / "tmp" / f"half_{path.stem}.png"
        psnr = psnr_of_half(path, half)
        kept = psnr >= HALF_PSNR_DB
        print(f"{rel}: {psnr:.1f} dB at half size: {'half' if kept else 'full'} size")
        if kept:
            half.replace(path)
        else:
            half.unlink()


if __name__ == "__main__" and sys.argv[1:2] == ["halve"]:
    halve_paintings(Path(sys.argv[2]))
