#!/usr/bin/env python3
"""Every picture and link that README.md and docs/*.md show resolves.

A link to a file of the repository must name one that exists (a picture a non-empty PNG), and
a link to a heading (#part, or file.md#part) a heading that is there, as the repository's
Markdown viewer makes their anchors. Links that leave the repository are not followed: the
project reaches no network.
"""

import re
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
IMAGE_TAG = re.compile(r"<img\s[^>]*src=\"([^\"]+)\"")
FENCE = re.compile(r"^```.*?^```", re.S | re.M)


def anchors(markdown):
    """The anchors of a document's headings: lower case, punctuation dropped, spaces as '-'."""
    found = set()
    for line in FENCE.sub("", markdown).splitlines():
        if m := re.match(r"#+\s+(.*)", line):
            slug = re.sub(r"[^\w\- ]", "", m.group(1).strip().lower()).replace(" ", "-")
            found.add(slug)
    return found


def problems(doc, root):
    """What does not resolve in one document, as "file: target: why" lines."""
    text = doc.read_text(encoding="utf-8")
    body = FENCE.sub("", text)
    out = []
    for target in LINK.findall(body) + IMAGE_TAG.findall(body):
        if re.match(r"[a-z]+:", target):
            continue
        path, _, fragment = target.partition("#")
        file = (doc.parent / path).resolve() if path else doc
        where = f"{doc.relative_to(root)}: {target}"
        if root not in file.parents and file != root:
            out.append(f"{where}: outside the repository")
        elif not file.exists():
            out.append(f"{where}: no such file")
        elif file.suffix == ".png" and (file.stat().st_size == 0 or file.read_bytes()[:8] != b"\x89PNG\r\n\x1a\n"):
            out.append(f"{where}: not a PNG picture")
        elif fragment and file.suffix == ".md" and fragment not in anchors(file.read_text(encoding="utf-8")):
            out.append(f"{where}: no heading #{fragment}")
    return out


def documents(root):
    return [root / "README.md"] + sorted((root / "docs").glob("*.md"))


class DocLinks(unittest.TestCase):
    def test_every_picture_and_link_of_the_readme_and_docs_resolves(self):
        self.assertTrue((ROOT / "docs").is_dir())
        found = [p for doc in documents(ROOT) for p in problems(doc, ROOT)]
        self.assertEqual(found, [], "\n".join(found))

    def test_the_readme_shows_pictures_of_the_app(self):
        readme = FENCE.sub("", (ROOT / "README.md").read_text(encoding="utf-8"))
        pictures = [t for t in LINK.findall(readme) + IMAGE_TAG.findall(readme) if t.endswith(".png")]
        self.assertGreaterEqual(len(pictures), 2, "README shows no screenshots")

    def test_a_missing_file_picture_or_heading_is_named(self):
        with tempfile.TemporaryDirectory() as tmp:
            root = Path(tmp).resolve()
            (root / "docs").mkdir()
            (root / "docs/empty.png").write_bytes(b"")
            (root / "docs/a.md").write_text("# A part\n\n[back](../README.md#top)\n", encoding="utf-8")
            (root / "README.md").write_text(
                "# Top\n\n![shot](docs/gone.png) ![empty](docs/empty.png) [a](docs/a.md#a-part)\n"
                "[b](docs/a.md#no-part) [self](#top) [out](../../elsewhere.md) [web](https://example.org)\n"
                "```\n[in code](not/checked.md)\n```\n",
                encoding="utf-8",
            )
            found = [p for doc in documents(root) for p in problems(doc, root)]
        self.assertEqual(
            found,
            [
                "README.md: docs/gone.png: no such file",
                "README.md: docs/empty.png: not a PNG picture",
                "README.md: docs/a.md#no-part: no heading #no-part",
                "README.md: ../../elsewhere.md: outside the repository",
            ],
        )


if __name__ == "__main__":
    sys.exit(unittest.main())
