"""Hand-written SVG for the interface pictures: backgrounds, buttons, frames, balloons.

One style throughout: large rounded shapes, a bright fill with a darker outline, a soft
highlight and a soft shadow. Each function returns the SVG text of one picture; PICTURES
maps an output path (under Pictures/, no extension) to (width, height, svg).
"""

import math

FONT = 'font-family="Andika" font-weight="bold"'

# Fill and outline of the letters' palette. The grounds letters lie on are either light (cards,
# slots, clouds, pastel balloons) or deep (apples, deep balloons), so every fill sits in the
# middle of the lightness scale (relative luminance 0.4 to 0.44) and every outline is nearly
# black: the fill then stands apart from both kinds of ground by 1.5:1 and the outline by 3:1
# (WCAG contrast; tests/content/check_assets.py measures it on the pictures).
PALETTE = [
    ("#ff8a72", "#1c0404"),  # coral
    ("#ff9616", "#1a0c00"),  # orange
    ("#d9a600", "#141000"),  # gold
    ("#3cc864", "#021408"),  # green
    ("#2ec2b5", "#021412"),  # teal
    ("#58b2ff", "#040c22"),  # sky blue
    ("#bf9aff", "#10062a"),  # lavender
    ("#ff7fc8", "#1c0412"),  # pink
]



def letter_colours(i):
    """Fill and outline of the i-th letter of an alphabet: its pictures and its tracing ink."""
    return PALETTE[i % len(PALETTE)]


# Balloons are deep (luminance about 0.21) or pastel (0.73 and over), never in the middle
# where the letters' fills are.
BALLOON_COLOURS = [
    ("#ea3f45", "#8c1018"),  # red
    ("#ffd9a8", "#b87a2e"),  # peach
    ("#ffe45c", "#b39600"),  # yellow
    ("#c8f078", "#6b9a1c"),  # lime
    ("#169248", "#0a4a20"),  # green
    ("#0e8f85", "#06504a"),  # teal
    ("#b3ebff", "#4a9ac0"),  # sky
    ("#3a79f3", "#163c96"),  # blue
    ("#975cf5", "#4a2096"),  # violet
    ("#ffd6ea", "#c0608e"),  # pink
    ("#d03cd8", "#70107a"),  # magenta
]


def svg(w, h, body, defs=""):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        f'width="{w}" height="{h}" viewBox="0 0 {w} {h}"><defs>{defs}</defs>{body}</svg>\n'
    )


def vgrad(gid, top, bottom):
    return (
        f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
        f"</linearGradient>"
    )


def rgrad(gid, inner, outer):
    return (
        f'<radialGradient id="{gid}" cx="0.5" cy="0.5" r="0.5">'
        f'<stop offset="0" stop-color="{inner}"/><stop offset="1" stop-color="{outer}"/>'
        f"</radialGradient>"
    )


def lighten(hex_colour, amount):
    r, g, b = (int(hex_colour[i : i + 2], 16) for i in (1, 3, 5))
    mix = lambda c: round(c + (255 - c) * amount)
    return f"#{mix(r):02x}{mix(g):02x}{mix(b):02x}"


def outlined_text(x, y, size, text, fill, stroke, width, anchor="middle"):
    return (
        f'<text x="{x}" y="{y}" {FONT} font-size="{size}" text-anchor="{anchor}" '
        f'fill="{fill}" stroke="{stroke}" stroke-width="{width}" stroke-linejoin="round" '
        f'paint-order="stroke">{text}</text>'
    )


def star_points(cx, cy, outer, inner, n=5, turn=-90):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / n)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


def cloud_shape(x, y, s, fill="#ffffff", opacity=1.0, stroke=None):
    """A cloud of overlapping circles around (x, y), about 140 x 80 at s = 1."""
    circles = [(-40, 10, 30), (-8, -12, 38), (32, -2, 32), (50, 16, 22), (0, 18, 30), (-58, 22, 18)]
    parts = "".join(
        f'<circle cx="{x + dx * s:.1f}" cy="{y + dy * s:.1f}" r="{r * s:.1f}"/>' for dx, dy, r in circles
    )
    outline = ""
    if stroke:
        outline = f'<g fill="{stroke}" transform="translate(0,{3 * s:.1f})">{parts}</g>'
    return f'<g opacity="{opacity}">{outline}<g fill="{fill}">{parts}</g></g>'


def hills(colours, h=720, w=1280):
    far, near = colours
    return (
        f'<path d="M0 {h - 190} Q {w * 0.25} {h - 300} {w * 0.55} {h - 200} T {w} {h - 220} '
        f'V {h} H 0 Z" fill="{far}"/>'
        f'<path d="M0 {h - 110} Q {w * 0.3} {h - 200} {w * 0.6} {h - 120} T {w} {h - 130} '
        f'V {h} H 0 Z" fill="{near}"/>'
    )


def sun(cx, cy, r):
    rays = "".join(
        f'<rect x="{cx - 7}" y="{cy - r - 34}" width="14" height="26" rx="7" fill="#ffc93c" '
        f'transform="rotate({a} {cx} {cy})"/>'
        for a in range(0, 360, 30)
    )
    return (
        f"{rays}<circle cx='{cx}' cy='{cy}' r='{r}' fill='#ffd93d' stroke='#f4a900' stroke-width='6'/>"
        f"<circle cx='{cx - r * 0.3:.1f}' cy='{cy - r * 0.3:.1f}' r='{r * 0.35:.1f}' fill='#fff3b0' "
        f"opacity='0.7'/>"
    )


def flowers(points):
    out = []
    for i, (x, y) in enumerate(points):
        fill = PALETTE[i % len(PALETTE)][0]
        petals = "".join(
            f'<circle cx="{x + 11 * math.cos(math.radians(a)):.1f}" '
            f'cy="{y + 11 * math.sin(math.radians(a)):.1f}" r="8" fill="{fill}"/>'
            for a in range(0, 360, 72)
        )
        out.append(f'{petals}<circle cx="{x}" cy="{y}" r="6" fill="#fff3b0"/>')
    return "".join(out)


SKY = vgrad("sky", "#6cc8ff", "#d4f1ff")


def bg_splash():
    body = (
        '<rect width="1280" height="720" fill="url(#sky)"/>'
        + sun(1080, 150, 80)
        + cloud_shape(260, 140, 1.5)
        + cloud_shape(620, 90, 1.0, opacity=0.9)
        + hills(("#8fdc6a", "#5cc45a"))
        + flowers([(140, 650), (360, 675), (720, 660), (980, 680), (1180, 650)])
    )
    return svg(1280, 720, body, SKY)


def bg_menu():
    bands = ["#ff6b6b", "#ffa94d", "#ffe066", "#8ce99a", "#74c0fc", "#b197fc"]
    arcs = "".join(
        f'<path d="M {140 + i * 28} 640 A {500 - i * 28} {460 - i * 28} 0 0 1 {1140 - i * 28} 640" '
        f'fill="none" stroke="{c}" stroke-width="30" opacity="0.55"/>'
        for i, c in enumerate(bands)
    )
    body = (
        '<rect width="1280" height="720" fill="url(#sky)"/>'
        + arcs
        + cloud_shape(170, 120, 1.2)
        + cloud_shape(1110, 170, 1.3)
        + hills(("#a3e08a", "#6fcf6a"))
    )
    return svg(1280, 720, body, SKY)


def bg_alphabet():
    dots = "".join(
        f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" opacity="0.45"/>'
        for x, y, r in [(90, 90, 26), (1190, 110, 34), (70, 620, 30), (1210, 630, 24), (640, 40, 14)]
    )
    body = (
        '<rect width="1280" height="720" fill="url(#g)"/>'
        + dots
        + '<rect x="50" y="70" width="1180" height="600" rx="48" fill="#ffffff" opacity="0.55"/>'
    )
    return svg(1280, 720, body, vgrad("g", "#ffe8a8", "#ffd1e0"))


def bg_album():
    # An open sticker book: a page with a spine down the middle, stars around it.
    stars = "".join(
        f'<polygon points="{star_points(x, y, r, r * 0.45)}" fill="#ffffff" opacity="0.55"/>'
        for x, y, r in [(40, 160, 16), (1245, 90, 20), (30, 560, 18), (1250, 600, 14), (640, 700, 12)]
    )
    body = (
        '<rect width="1280" height="720" fill="url(#g)"/>'
        + stars
        + '<rect x="70" y="118" width="1140" height="590" rx="40" fill="#000000" opacity="0.1"/>'
        + '<rect x="70" y="110" width="1140" height="590" rx="40" fill="#fffdf6" stroke="#f0c987" stroke-width="6"/>'
        + '<rect x="634" y="113" width="12" height="584" fill="#f3e2c0"/>'
    )
    return svg(1280, 720, body, vgrad("g", "#b8f0d8", "#d9c8ff"))


def bg_letter():
    # Soft panels behind the big letter (canvas -330,30) and the word boxes.
    panels = (
        '<rect x="90" y="170" width="440" height="320" rx="48" fill="#ffffff" opacity="0.6"/>'
        + "".join(
            f'<circle cx="{640 + x}" cy="{360 - y}" r="140" fill="#ffffff" opacity="0.55"/>'
            for x, y in [(180, 150), (440, 150), (310, -150)]
        )
    )
    body = (
        '<rect width="1280" height="720" fill="url(#sky)"/>'
        + cloud_shape(120, 80, 0.9, opacity=0.9)
        + cloud_shape(660, 60, 0.8, opacity=0.8)
        + hills(("#b5e89a", "#86d677"))
        + panels
    )
    return svg(1280, 720, body, SKY)


def bg_puzzle():
    bubbles = "".join(
        f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" opacity="{o}"/>'
        for x, y, r, o in [
            (120, 120, 50, 0.25), (1150, 90, 70, 0.2), (300, 620, 40, 0.25), (1000, 600, 60, 0.2),
            (640, 360, 240, 0.12), (80, 420, 24, 0.3), (1220, 420, 30, 0.3), (760, 80, 20, 0.3),
        ]
    )
    body = '<rect width="1280" height="720" fill="url(#g)"/>' + bubbles
    return svg(1280, 720, body, vgrad("g", "#a5b4fc", "#f0abfc"))


def bg_words():
    # Tree crown around canvas (220, 120) = image (860, 240), where the apples lie. It stays
    # clear of the top edge, whose row goes on up over a taller screen: sky, not leaves.
    crown = "".join(
        f'<circle cx="{x}" cy="{y}" r="{r}" fill="{c}"/>'
        for x, y, r, c in [
            (700, 250, 190, "#3fae49"), (1020, 250, 200, "#3fae49"), (860, 160, 150, "#3fae49"),
            (860, 330, 200, "#3fae49"), (860, 244, 226, "#52c157"), (690, 200, 120, "#52c157"),
            (1040, 200, 130, "#52c157"), (860, 130, 100, "#63d06a"),
        ]
    )
    trunk = '<path d="M 820 420 Q 830 540 800 640 L 930 640 Q 895 540 905 420 Z" fill="#a0672f" stroke="#6e4420" stroke-width="6"/>'
    body = (
        '<rect width="1280" height="720" fill="url(#sky)"/>'
        + sun(120, 90, 50)
        + cloud_shape(420, 90, 0.9, opacity=0.9)
        + '<path d="M0 560 Q 640 500 1280 560 V 720 H 0 Z" fill="#7fd36b"/>'
        + trunk
        + crown
        + flowers([(60, 690), (500, 700), (1220, 690)])
    )
    return svg(1280, 720, body, SKY)


def bg_balloons():
    body = (
        '<rect width="1280" height="720" fill="url(#g)"/>'
        + cloud_shape(180, 160, 1.2, opacity=0.9)
        + cloud_shape(1060, 110, 1.4, opacity=0.9)
        + cloud_shape(650, 300, 0.8, opacity=0.6)
        + '<path d="M0 650 Q 320 610 640 640 T 1280 630 V 720 H 0 Z" fill="#7fd36b"/>'
    )
    return svg(1280, 720, body, vgrad("g", "#4fb3ff", "#c9ecff"))


def bg_tracing():
    # A soft sheet of paper behind the big letter (canvas 0, -20; 560 px square).
    dots = "".join(
        f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" opacity="0.4"/>'
        for x, y, r in [(110, 140, 30), (1170, 120, 38), (150, 560, 24), (1150, 600, 30)]
    )
    body = (
        '<rect width="1280" height="720" fill="url(#g)"/>'
        + dots
        + '<rect x="346" y="86" width="588" height="588" rx="60" fill="#000000" opacity="0.08"/>'
        + '<rect x="350" y="80" width="580" height="580" rx="60" fill="#fffdf5" opacity="0.92"/>'
    )
    return svg(1280, 720, body, vgrad("g", "#c3f0ff", "#fde2ff"))


def round_button(fill, stroke, icon):
    defs = rgrad("b", lighten(fill, 0.35), fill)
    body = (
        '<circle cx="60" cy="64" r="53" fill="#000000" opacity="0.18"/>'
        f'<circle cx="60" cy="58" r="52" fill="url(#b)" stroke="{stroke}" stroke-width="6"/>'
        '<ellipse cx="48" cy="34" rx="24" ry="12" fill="#ffffff" opacity="0.35"/>'
        + icon
    )
    return svg(120, 120, body, defs)


ICON = 'fill="#ffffff" stroke="#ffffff" stroke-width="6" stroke-linejoin="round" stroke-linecap="round"'


def button_home():
    icon = (
        f'<path d="M 60 30 L 90 56 H 82 V 84 H 38 V 56 H 30 Z" {ICON}/>'
        '<rect x="53" y="64" width="14" height="20" rx="3" fill="#ff9f1c"/>'
    )
    return round_button("#ff9f1c", "#b35f00", icon)


def button_arrow(direction):
    d = "M 36 58 H 76 M 62 40 L 82 58 L 62 76"
    flip = "" if direction > 0 else ' transform="matrix(-1 0 0 1 120 0)"'
    icon = f'<path d="{d}" fill="none" stroke="#ffffff" stroke-width="13" stroke-linecap="round" stroke-linejoin="round"{flip}/>'
    return round_button("#3ddc84", "#138a4a", icon)


def button_play():
    return round_button("#4d96ff", "#1b4fb3", f'<path d="M 48 36 L 84 58 L 48 80 Z" {ICON}/>')


def button_stop():
    return round_button("#ff5a5f", "#b3202a", f'<rect x="40" y="38" width="40" height="40" rx="6" {ICON}/>')


def button_ear():
    """A round teal button with an ear: hear the task again."""
    icon = (
        '<path d="M 46 54 C 44 34 60 26 72 30 C 86 35 88 52 80 62 C 74 69 70 71 69 80 '
        'C 68 90 56 94 50 86" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round"/>'
        '<path d="M 58 54 C 57 44 68 41 72 48 C 75 54 70 58 66 60" fill="none" stroke="#ffffff" '
        'stroke-width="7" stroke-linecap="round"/>'
        '<path d="M 91 40 C 97 48 97 62 91 70" fill="none" stroke="#ffffff" stroke-width="5" '
        'stroke-linecap="round" opacity="0.85"/>'
    )
    return round_button("#2ec4b6", "#137a70", icon)


def button_lang(text, fill, stroke):
    return round_button(fill, stroke, outlined_text(60, 74, 44, text, "#ffffff", stroke, 6))


def lang_ring():
    """The ring around the language button that is on: gold with a white edge, so it reads on
    the menu's sky and grass alike."""
    return svg(
        140, 140,
        '<circle cx="70" cy="70" r="61" fill="none" stroke="#ffffff" stroke-width="14"/>'
        '<circle cx="70" cy="70" r="61" fill="none" stroke="#ffc531" stroke-width="8"/>',
    )


def tile(fill, stroke, content, size=260):
    defs = vgrad("t", lighten(fill, 0.45), fill)
    body = (
        f'<rect x="14" y="20" width="{size - 28}" height="{size - 28}" rx="44" fill="#000000" opacity="0.16"/>'
        f'<rect x="12" y="10" width="{size - 24}" height="{size - 26}" rx="44" fill="url(#t)" '
        f'stroke="{stroke}" stroke-width="8"/>'
        f'<ellipse cx="{size * 0.36}" cy="40" rx="70" ry="16" fill="#ffffff" opacity="0.35"/>' + content
    )
    return svg(size, size, body, defs)


# The menu tiles that show letters, in each language's own alphabet.
TILE_LETTERS = {"en": "ABC", "ru": "АБВ"}
TILE_WORD = {"en": "CAT", "ru": "КОТ"}
# Each language's own pictures besides its tiles: its button in the menu (text, fill, stroke),
# its logo (text, size, letter spacing) and the banner of a page with no words (text, size).
LANGUAGE_ART = {
    "en": {"button": ("EN", "#4d96ff", "#1b4fb3"), "logo": ("ABC", 200, 0.7),
           "no_words": ("No word starts with this letter", 36)},
    "ru": {"button": ("РУ", "#ff5a5f", "#b3202a"), "logo": ("Азбука", 130, 0.64),
           "no_words": ("С этой буквы слова не начинаются", 31)},
}


def item_alphabet(lang):
    letters = [(ch, colour, rot) for ch, (colour, rot) in zip(TILE_LETTERS[lang], [(0, -8), (5, 0), (1, 8)])]
    blocks = ""
    for i, (ch, colour, rot) in enumerate(letters):
        x = 68 + i * 62
        f, s = PALETTE[colour]
        blocks += (
            f'<g transform="rotate({rot} {x} 140)">'
            + outlined_text(x, 170, 110, ch, f, s, 12)
            + "</g>"
        )
    return tile("#ffe066", "#b38600", blocks)


def jigsaw(x, y, s, fill, stroke):
    d = (
        "M 0 0 H 35 C 35 -18 65 -18 65 0 H 100 V 35 C 118 35 118 65 100 65 V 100 "
        "H 65 C 65 82 35 82 35 100 H 0 V 65 C 18 65 18 35 0 35 Z"
    )
    return (
        f'<path d="{d}" transform="translate({x} {y}) scale({s})" fill="{fill}" stroke="{stroke}" '
        f'stroke-width="{6 / s:.1f}" stroke-linejoin="round"/>'
    )


def item_puzzle():
    content = (
        jigsaw(42, 70, 0.95, "#4d96ff", "#1b4fb3")
        + outlined_text(90, 150, 72, "A", "#ffffff", "#1b4fb3", 8)
        + f'<g transform="rotate(12 170 170)">{jigsaw(128, 118, 0.85, "#ff9f1c", "#b35f00")}</g>'
        + '<circle cx="170" cy="160" r="22" fill="#ff5a5f" stroke="#b3202a" stroke-width="5"/>'
        + '<path d="M 170 138 Q 176 126 186 124" fill="none" stroke="#138a4a" stroke-width="5" stroke-linecap="round"/>'
    )
    return tile("#c4b5fd", "#5b2a99", content)


def apple_shape(cx, cy, r, highlight=True):
    """A red apple whose round body is centred at (cx, cy). The dip at the top is shallow and
    the shine sits on the left lobe, so a letter in the middle has only red behind it."""
    top = cy - r * 0.84
    body = (
        f'<path d="M {cx} {top:.1f} C {cx + r * 0.55} {cy - r * 1.2:.1f} {cx + r * 1.12} {cy - r * 0.6:.1f} '
        f'{cx + r * 0.99:.1f} {cy + r * 0.1:.1f} C {cx + r * 0.88:.1f} {cy + r * 0.75:.1f} {cx + r * 0.42:.1f} {cy + r * 1.02:.1f} '
        f'{cx} {cy + r * 0.88:.1f} C {cx - r * 0.42:.1f} {cy + r * 1.02:.1f} {cx - r * 0.88:.1f} {cy + r * 0.75:.1f} '
        f'{cx - r * 0.99:.1f} {cy + r * 0.1:.1f} C {cx - r * 1.12:.1f} {cy - r * 0.6:.1f} {cx - r * 0.55:.1f} {cy - r * 1.2:.1f} '
        f'{cx} {top:.1f} Z" fill="url(#apple)" stroke="#8c1018" stroke-width="{max(3, r * 0.08):.1f}" '
        'stroke-linejoin="round"/>'
    )
    stem = (
        f'<path d="M {cx} {top + r * 0.04:.1f} Q {cx + r * 0.04:.1f} {cy - r * 1.08:.1f} {cx + r * 0.18:.1f} {cy - r * 1.18:.1f}" '
        f'fill="none" stroke="#6e4420" stroke-width="{max(3, r * 0.1):.1f}" stroke-linecap="round"/>'
    )
    leaf = (
        f'<path d="M {cx + r * 0.08:.1f} {cy - r * 0.98:.1f} Q {cx + r * 0.5:.1f} {cy - r * 1.36:.1f} {cx + r * 0.82:.1f} {cy - r * 1.06:.1f} '
        f'Q {cx + r * 0.45:.1f} {cy - r * 0.8:.1f} {cx + r * 0.08:.1f} {cy - r * 0.98:.1f} Z" fill="#3ddc84" '
        f'stroke="#138a4a" stroke-width="{max(2, r * 0.06):.1f}" stroke-linejoin="round"/>'
    )
    shine = (
        f'<ellipse cx="{cx - r * 0.72:.1f}" cy="{cy - r * 0.42:.1f}" rx="{r * 0.1:.1f}" ry="{r * 0.2:.1f}" '
        f'fill="#ffffff" opacity="0.5" transform="rotate(30 {cx - r * 0.72:.1f} {cy - r * 0.42:.1f})"/>'
        if highlight
        else ""
    )
    return body + stem + leaf + shine


# A deep red from the middle outwards: light enough for the letters' dark outlines, dark enough
# for their fills.
APPLE_DEFS = (
    '<radialGradient id="apple" cx="0.45" cy="0.45" r="0.6">'
    '<stop offset="0" stop-color="#ef424a"/><stop offset="1" stop-color="#e2343e"/></radialGradient>'
)


def item_words(lang):
    cards = "".join(
        f'<rect x="{40 + i * 62}" y="168" width="54" height="62" rx="10" fill="#ffffff" '
        f'stroke="{PALETTE[c][1]}" stroke-width="5"/>'
        + outlined_text(67 + i * 62, 216, 46, ch, PALETTE[c][0], PALETTE[c][1], 5)
        for i, (ch, c) in enumerate(zip(TILE_WORD[lang], [0, 5, 3]))
    )
    content = apple_shape(130, 105, 58) + cards
    return tile("#b2f2bb", "#2b8a3e", content).replace("<defs>", "<defs>" + APPLE_DEFS)


TILE_READ = {"en": "SUN", "ru": "СОК"}


def item_read(lang):
    """The reading game's tile: a word's letters far apart, each with its sound's dot beneath,
    and the arrows that bring the sounds together into the word."""
    letters = ""
    for i, (ch, c) in enumerate(zip(TILE_READ[lang], [3, 6, 0])):
        x = 58 + i * 72
        f, s = PALETTE[c]
        letters += outlined_text(x, 130, 78, ch, f, s, 8)
        letters += f'<circle cx="{x}" cy="158" r="9" fill="{f}" stroke="{s}" stroke-width="4"/>'
    arrows = (
        '<path d="M 58 172 Q 70 204 112 212 M 202 172 Q 190 204 148 212" fill="none" stroke="#1b4fb3" '
        'stroke-width="7" stroke-linecap="round"/>'
        '<path d="M 104 202 L 116 213 L 102 220 M 156 202 L 144 213 L 158 220" fill="none" stroke="#1b4fb3" '
        'stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>'
        '<circle cx="130" cy="214" r="12" fill="#ffd43b" stroke="#b38600" stroke-width="4"/>'
    )
    return tile("#a5d8ff", "#1864ab", letters + arrows)


def balloon(cx, cy, rx, ry, fill, stroke, string_to=None):
    knot_y = cy + ry
    string = ""
    if string_to:
        sx, sy = string_to
        string = (
            f'<path d="M {cx} {knot_y + 8} C {cx - 14} {knot_y + 30} {cx + 14} {(knot_y + sy) / 2 + 10} '
            f'{sx} {sy}" fill="none" stroke="#5f6b7a" stroke-width="3" stroke-linecap="round"/>'
        )
    # The shine hugs the left edge: the middle, where the game puts a letter, stays one colour.
    sx, sy = cx - rx * 0.72, cy - ry * 0.4
    return (
        string
        + f'<path d="M {cx - 8} {knot_y + 10} L {cx + 8} {knot_y + 10} L {cx} {knot_y - 2} Z" fill="{stroke}" '
        f'stroke="{stroke}" stroke-width="3" stroke-linejoin="round"/>'
        + f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}" stroke="{stroke}" stroke-width="5"/>'
        + f'<ellipse cx="{sx:.1f}" cy="{sy:.1f}" rx="{rx * 0.09:.1f}" ry="{ry * 0.2:.1f}" '
        f'fill="#ffffff" opacity="0.55" transform="rotate(15 {sx:.1f} {sy:.1f})"/>'
    )


def item_balloons():
    content = (
        balloon(80, 100, 38, 46, *BALLOON_COLOURS[0], string_to=(125, 232))
        + balloon(180, 95, 38, 46, *BALLOON_COLOURS[7], string_to=(130, 232))
        + balloon(130, 72, 40, 48, *BALLOON_COLOURS[2], string_to=(128, 232))
    )
    return tile("#a5d8ff", "#1864ab", content)


def card_board():
    body = (
        '<rect x="6" y="9" width="88" height="107" rx="18" fill="#000000" opacity="0.15"/>'
        '<rect x="5" y="4" width="90" height="108" rx="18" fill="#fffdf5" stroke="#ffb347" stroke-width="5"/>'
        '<rect x="12" y="10" width="76" height="22" rx="11" fill="#ffffff" opacity="0.7"/>'
    )
    return svg(100, 120, body)


APPLE_SIZE = 130
APPLE_BODY = (65, 73, 54)  # centre and radius: letters sit 8 below the picture's centre


def apple():
    cx, cy, r = APPLE_BODY
    return svg(APPLE_SIZE, APPLE_SIZE, f'<ellipse cx="{cx}" cy="126" rx="40" ry="4" fill="#000000" opacity="0.12"/>'
               + apple_shape(cx, cy, r), APPLE_DEFS)


def slot():
    body = (
        '<rect x="6" y="10" width="140" height="156" rx="22" fill="#000000" opacity="0.15"/>'
        '<rect x="5" y="5" width="140" height="156" rx="22" fill="#ffffff" stroke="#4d96ff" stroke-width="6"/>'
        '<rect x="22" y="22" width="106" height="122" rx="16" fill="#e3efff" stroke="#b7d3ff" '
        'stroke-width="4" stroke-dasharray="12 8"/>'
    )
    return svg(150, 170, body)


def frame(size, fill, stroke, inner, width):
    r = size * 0.16
    body = (
        f'<rect x="{width / 2 + 3}" y="{width / 2 + 6}" width="{size - width - 6}" height="{size - width - 6}" '
        f'rx="{r}" fill="#000000" opacity="0.15"/>'
        f'<rect x="{width / 2}" y="{width / 2}" width="{size - width}" height="{size - width}" rx="{r}" '
        f'fill="{inner}" stroke="{fill}" stroke-width="{width}"/>'
        f'<rect x="{width / 2}" y="{width / 2}" width="{size - width}" height="{size - width}" rx="{r}" '
        f'fill="none" stroke="{stroke}" stroke-width="4"/>'
        f'<rect x="{width}" y="{width}" width="{size - 2 * width}" height="{size - 2 * width}" rx="{r * 0.7}" '
        f'fill="none" stroke="{stroke}" stroke-width="3" opacity="0.5"/>'
    )
    return svg(size, size, body)


# The game puts a balloon's letter 55 above the picture's centre: the picture is tall enough
# for the body to be centred there, with the string below.
BALLOON_SIZE = (150, 256)
BALLOON_BODY = (75, 73, 62, 68)


def balloon_picture(k):
    fill, stroke = BALLOON_COLOURS[k]
    cx, cy, rx, ry = BALLOON_BODY
    return svg(*BALLOON_SIZE, balloon(cx, cy, rx, ry, fill, stroke, string_to=(78, BALLOON_SIZE[1] - 3)))


def cloud():
    return svg(140, 95, cloud_shape(72, 46, 0.92, stroke="#b9d4ea"))


def burst():
    body = (
        f'<polygon points="{star_points(100, 100, 96, 56, 12)}" fill="#ffd93d" stroke="#ff9f1c" '
        'stroke-width="6" stroke-linejoin="round"/>'
        f'<polygon points="{star_points(100, 100, 58, 34, 12, -75)}" fill="#fff3b0"/>'
        '<circle cx="100" cy="100" r="20" fill="#ffffff"/>'
    )
    return svg(200, 200, body)


def sticker(shape):
    return svg(130, 130, '<circle cx="65" cy="69" r="58" fill="#000000" opacity="0.15"/>'
               '<circle cx="65" cy="64" r="58" fill="#ffffff" stroke="#ffe3a3" stroke-width="4"/>' + shape)


def sticker_star():
    return sticker(
        f'<polygon points="{star_points(65, 68, 46, 20)}" fill="#ffd23f" stroke="#e09b00" '
        'stroke-width="6" stroke-linejoin="round"/>'
        '<circle cx="55" cy="58" r="6" fill="#ffffff" opacity="0.6"/>'
    )


def sticker_heart():
    return sticker(
        '<path d="M 65 100 C 20 72 22 36 45 32 C 56 30 63 38 65 46 C 67 38 74 30 85 32 '
        'C 108 36 110 72 65 100 Z" fill="#ff5a8a" stroke="#b3244f" stroke-width="6" stroke-linejoin="round"/>'
        '<ellipse cx="48" cy="48" rx="8" ry="11" fill="#ffffff" opacity="0.5"/>'
    )


def sticker_sun():
    rays = "".join(
        f'<rect x="61" y="16" width="8" height="16" rx="4" fill="#ffb000" transform="rotate({a} 65 64)"/>'
        for a in range(0, 360, 45)
    )
    return sticker(
        rays
        + '<circle cx="65" cy="64" r="28" fill="#ffd93d" stroke="#e09b00" stroke-width="5"/>'
        '<circle cx="56" cy="60" r="3.5" fill="#6e4420"/><circle cx="74" cy="60" r="3.5" fill="#6e4420"/>'
        '<path d="M 55 71 Q 65 80 75 71" fill="none" stroke="#6e4420" stroke-width="4" stroke-linecap="round"/>'
    )


def title_banner(text, size):
    body = (
        '<rect x="8" y="14" width="624" height="90" rx="45" fill="#000000" opacity="0.15"/>'
        '<rect x="6" y="6" width="628" height="92" rx="46" fill="#fff6d5" stroke="#ff9f1c" stroke-width="7"/>'
        + outlined_text(320, 52 + size * 0.35, size, text, "#ff6b3d", "#ffffff", 6)
    )
    return svg(640, 110, body)


def logo(text, size, spacing):
    """Each letter in its own colour and tilt, with a white halo so it reads on any ground."""
    letters, x = "", 300 - (len(text) - 1) * size * spacing / 2
    for i, ch in enumerate(text):
        fill, stroke = PALETTE[(i * 3) % len(PALETTE)]
        rot = (-6, 5, -3, 6, -5, 4)[i % 6]
        cx, y = x + i * size * spacing, 100 + size * 0.35
        letters += (
            f'<g transform="rotate({rot} {cx:.1f} 100)">'
            + outlined_text(f"{cx:.1f}", y, size, ch, "#ffffff", "#ffffff", size * 0.22)
            + outlined_text(f"{cx:.1f}", y, size, ch, fill, stroke, size * 0.1)
            + "</g>"
        )
    return svg(600, 200, letters)


def icon():
    defs = vgrad("t", "#8fd8ff", "#4d96ff") + APPLE_DEFS
    body = (
        '<rect x="16" y="16" width="480" height="480" rx="110" fill="url(#t)" stroke="#1b4fb3" stroke-width="12"/>'
        '<ellipse cx="200" cy="90" rx="150" ry="34" fill="#ffffff" opacity="0.3"/>'
        + outlined_text(215, 390, 330, "A", "#ffd23f", "#b35f00", 26)
        + apple_shape(380, 370, 70)
    )
    return svg(512, 512, body, defs)


def particle():
    defs = rgrad("p", "#ffffff", "#ffd23f")
    return svg(24, 24, f'<polygon points="{star_points(12, 12.5, 11, 5)}" fill="url(#p)" stroke="#ffb000" '
               'stroke-width="1.2" stroke-linejoin="round"/>', defs)


def pencil(x, y, length, angle, scale=1.0):
    """A yellow pencil with a pink eraser and a sharpened tip at (x, y), pointing down-left."""
    w = 22 * scale
    body = length - 30 * scale
    return (
        f'<g transform="translate({x} {y}) rotate({angle})">'
        f'<path d="M 0 0 L {30 * scale:.1f} {-w / 2:.1f} H {body:.1f} V {w / 2:.1f} H {30 * scale:.1f} Z" '
        f'fill="#ffd23f" stroke="#b38600" stroke-width="{4 * scale:.1f}" stroke-linejoin="round"/>'
        f'<path d="M 0 0 L {30 * scale:.1f} {-w / 2:.1f} V {w / 2:.1f} Z" fill="#f6d3a8" '
        f'stroke="#b38600" stroke-width="{4 * scale:.1f}" stroke-linejoin="round"/>'
        f'<path d="M 0 0 L {11 * scale:.1f} {-w * 0.18:.1f} V {w * 0.18:.1f} Z" fill="#5b2a99"/>'
        f'<rect x="{body:.1f}" y="{-w / 2:.1f}" width="{16 * scale:.1f}" height="{w:.1f}" rx="{5 * scale:.1f}" '
        f'fill="#ff6fb5" stroke="#b3246b" stroke-width="{4 * scale:.1f}"/>'
        f'<rect x="{36 * scale:.1f}" y="{-w * 0.3:.1f}" width="{body - 42 * scale:.1f}" height="{w * 0.18:.1f}" '
        f'rx="{2 * scale:.1f}" fill="#ffffff" opacity="0.5"/>'
        "</g>"
    )


def button_pencil():
    return round_button("#9b5de5", "#5b2a99", pencil(28, 90, 88, -45, 1.2))


def item_tracing():
    f, s = PALETTE[4]
    dotted = (
        '<path d="M 78 196 L 118 66 L 158 196 M 95 145 H 141" fill="none" stroke="#ffffff" '
        'stroke-width="9" stroke-linecap="round" stroke-linejoin="round" stroke-dasharray="2 17"/>'
    )
    content = (
        outlined_text(118, 200, 190, "A", lighten(f, 0.55), lighten(s, 0.4), 10)
        + '<path d="M 118 66 L 78 196" fill="none" stroke="' + f + '" stroke-width="20" stroke-linecap="round"/>'
        + dotted
        + '<circle cx="118" cy="66" r="13" fill="#3ddc84" stroke="#ffffff" stroke-width="5"/>'
        + pencil(150, 150, 104, -50, 1.2)
    )
    return tile("#ffd6e8", "#b3246b", content)


def trace_dot():
    """Where a stroke starts: a green disc with a white ring, big enough under a finger."""
    body = (
        '<circle cx="40" cy="42" r="30" fill="#000000" opacity="0.15"/>'
        '<circle cx="40" cy="40" r="30" fill="#3ddc84" stroke="#ffffff" stroke-width="7"/>'
        '<circle cx="40" cy="40" r="34" fill="none" stroke="#138a4a" stroke-width="3"/>'
        '<circle cx="33" cy="32" r="8" fill="#ffffff" opacity="0.55"/>'
    )
    return svg(80, 80, body)


def trace_arrow():
    """The way a stroke goes, pointing right; the scene turns it. Its tail is at the left edge."""
    body = (
        '<path d="M 10 40 H 62 M 46 20 L 68 40 L 46 60" fill="none" stroke="#138a4a" stroke-width="18" '
        'stroke-linecap="round" stroke-linejoin="round"/>'
        '<path d="M 10 40 H 62 M 46 20 L 68 40 L 46 60" fill="none" stroke="#ffffff" stroke-width="8" '
        'stroke-linecap="round" stroke-linejoin="round"/>'
    )
    return svg(80, 80, body)


def trace_star():
    defs = rgrad("p", "#fff7c2", "#ffd23f")
    return svg(48, 48, f'<polygon points="{star_points(24, 25, 22, 10)}" fill="url(#p)" stroke="#e09b00" '
               'stroke-width="2.5" stroke-linejoin="round"/>', defs)


def round_mark(filled):
    """One task of a round of five: an empty dimple, then a gold star in it."""
    body = '<circle cx="24" cy="25" r="21" fill="#000000" opacity="0.12"/>'
    body += '<circle cx="24" cy="23" r="20" fill="#fff8e6" stroke="#e0c48a" stroke-width="3"/>'
    if filled:
        body += (f'<polygon points="{star_points(24, 24.5, 17, 7.5)}" fill="#ffd23f" stroke="#e09b00" '
                 'stroke-width="2.5" stroke-linejoin="round"/>'
                 '<circle cx="20" cy="20" r="2.5" fill="#ffffff" opacity="0.7"/>')
    return svg(48, 48, body)


def album_button():
    """A small sticker book: a cover with a star, pages peeking out."""
    body = (
        '<rect x="14" y="16" width="72" height="76" rx="10" fill="#000000" opacity="0.15"/>'
        '<rect x="20" y="10" width="66" height="76" rx="8" fill="#ffffff" stroke="#c9b8e8" stroke-width="3"/>'
        '<rect x="10" y="8" width="70" height="78" rx="10" fill="#9b5de5" stroke="#5a2a99" stroke-width="5"/>'
        '<rect x="16" y="8" width="8" height="78" fill="#7b3fc4"/>'
        f'<polygon points="{star_points(50, 48, 22, 10)}" fill="#ffd23f" stroke="#e09b00" '
        'stroke-width="4" stroke-linejoin="round"/>'
    )
    return svg(96, 96, body)


def confetti():
    return svg(16, 24, '<rect x="2" y="2" width="12" height="20" rx="3" fill="#ffffff"/>')


# The parent report's colours of how well a letter is known (the report tints its white tiles
# with the same ones): not met, met, practising, known.
MASTERY_COLOURS = ("#dde1e6", "#9ecbff", "#ffb85a", "#7fd96f")
REPORT_INK = "#2f3b52"
REPORT_TEXT = {
    "en": {"legend": ("not met", "met", "practising", "known"), "chart": "Minutes played, last 14 days",
           "counts": ("heard", "written", "in games", "first try", "missed"), "words": "Words read"},
    "ru": {"legend": ("новая", "знакома", "учит", "знает"), "chart": "Минуты игры за 14 дней",
           "counts": ("слушает", "пишет", "в играх", "сразу", "ошибки"), "words": "Прочитано слов"},
}


def plain_text(x, y, size, text, fill=REPORT_INK, anchor="middle"):
    return f'<text x="{x}" y="{y}" {FONT} font-size="{size}" text-anchor="{anchor}" fill="{fill}">{text}</text>'


def report_digit(ch):
    """A digit of the report's numbers: dark ink on a clear ground, the numbers laid out by the app."""
    return svg(36, 52, plain_text(18, 42, 50, ch))


def report_tile():
    """A letter's tile in the report: white, so the app tints it by how well the letter is known."""
    return svg(96, 96, '<rect x="4" y="6" width="88" height="88" rx="18" fill="#000000" opacity="0.12"/>'
               '<rect x="4" y="2" width="88" height="88" rx="18" fill="#ffffff"/>')


def profile_tile():
    """A child's card: white with a soft shadow, so the app tints it in the profile's colour."""
    return svg(240, 240, '<rect x="8" y="16" width="224" height="220" rx="44" fill="#000000" opacity="0.12"/>'
               '<rect x="8" y="6" width="224" height="220" rx="44" fill="#ffffff"/>')


# The shape each mastery carries beside its colour, so that the report reads without telling
# colours apart: none while not met, then a dot, a ring and a star.
MASTERY_SHAPES = (None, "dot", "ring", "star")


def mastery_shape(shape, cx, cy, r):
    """One mastery's shape in the report's ink, edged in white so it shows on every tile colour."""
    edge = 'stroke="#ffffff" stroke-width="3" stroke-linejoin="round"'
    if shape == "dot":
        return f'<circle cx="{cx}" cy="{cy}" r="{r * 0.7:.1f}" fill="{REPORT_INK}" {edge}/>'
    if shape == "ring":
        return (f'<circle cx="{cx}" cy="{cy}" r="{r * 0.78:.1f}" fill="none" stroke="#ffffff" stroke-width="{r * 0.55:.1f}"/>'
                f'<circle cx="{cx}" cy="{cy}" r="{r * 0.78:.1f}" fill="none" stroke="{REPORT_INK}" stroke-width="{r * 0.3:.1f}"/>')
    return f'<polygon points="{star_points(cx, cy, r, r * 0.45)}" fill="{REPORT_INK}" {edge}/>'


def report_shape(shape):
    return svg(32, 32, mastery_shape(shape, 16, 16.5, 14))


def caption_band():
    """The ground of the captions: dark and a little clear, so white letters read on any scene."""
    return svg(1200, 120, '<rect x="0" y="0" width="1200" height="120" rx="28" fill="#1c2233" fill-opacity="0.86"/>')


def report_bar():
    return svg(32, 32, '<rect width="32" height="32" rx="6" fill="#ffffff"/>')


def report_legend(lang):
    labels = REPORT_TEXT[lang]["legend"]
    body, x = "", 10
    for colour, shape, label in zip(MASTERY_COLOURS, MASTERY_SHAPES, labels):
        body += f'<rect x="{x}" y="12" width="32" height="32" rx="8" fill="{colour}"/>'
        if shape:
            body += mastery_shape(shape, x + 16, 28, 12)
        body += plain_text(x + 42, 38, 26, label, anchor="start")
        x += 42 + 13 * len(label) + 34
    return svg(640, 56, body)


def report_caption(lang):
    return svg(480, 44, plain_text(240, 32, 28, REPORT_TEXT[lang]["chart"]))


def report_words(lang):
    """Above the letters: an open book, room for the number of words read (the app puts it
    centred 92 px from the left), and "words read"."""
    book = (
        '<path d="M6 12 Q 18 6 30 12 V 40 Q 18 34 6 40 Z" fill="#4d96ff" stroke="#1b4fb3" stroke-width="2.5" '
        'stroke-linejoin="round"/>'
        '<path d="M30 12 Q 42 6 54 12 V 40 Q 42 34 30 40 Z" fill="#7fb2ff" stroke="#1b4fb3" stroke-width="2.5" '
        'stroke-linejoin="round"/>'
    )
    return svg(380, 48, book + plain_text(130, 35, 28, REPORT_TEXT[lang]["words"], anchor="start"))


def report_counts(lang):
    """The five lines of a tapped letter's counts, 46 px apart; the app puts the numbers after them."""
    icons = (
        # heard: a loudspeaker
        '<path d="M8 17h8l10-8v28l-10-8H8z" fill="#4d96ff"/><path d="M31 15q6 8 0 16" stroke="#4d96ff" '
        'stroke-width="3.5" fill="none" stroke-linecap="round"/>',
        # written: the tracing scene's pencil
        pencil(8, 39, 44, -45, 0.45),
        # in games: a die
        '<rect x="7" y="7" width="32" height="32" rx="7" fill="#9b5de5"/><circle cx="16" cy="16" r="3.5" fill="#fff"/>'
        '<circle cx="23" cy="23" r="3.5" fill="#fff"/><circle cx="30" cy="30" r="3.5" fill="#fff"/>',
        # first try: a star
        f'<polygon points="{star_points(23, 24, 17, 7.5)}" fill="#ffd23f" stroke="#e09b00" stroke-width="2.5" '
        'stroke-linejoin="round"/>',
        # missed: a cross
        '<path d="M11 11L35 35M35 11L11 35" stroke="#ff5a5f" stroke-width="7" stroke-linecap="round"/>',
    )
    body = ""
    for k, (icon, label) in enumerate(zip(icons, REPORT_TEXT[lang]["counts"])):
        body += f'<g transform="translate(0 {k * 46})">{icon}</g>' + plain_text(52, k * 46 + 33, 28, label, anchor="start")
    return svg(270, 46 * len(icons), body)

# ---- word pictures the emoji artwork lacks, drawn in its soft style (300 x 300) ----


def popsicle():
    """Эскимо: a chocolate-coated ice cream bar on a stick, bitten at one corner."""
    defs = (
        vgrad("choc", "#8a4b26", "#5a2e14")
        + vgrad("stick", "#f2c98e", "#d9a35f")
        + '<mask id="bite"><rect width="300" height="300" fill="#fff"/>'
        '<circle cx="196" cy="52" r="26" fill="#000"/><circle cx="214" cy="84" r="22" fill="#000"/></mask>'
    )
    body = (
        '<rect x="134" y="196" width="32" height="92" rx="16" fill="url(#stick)" stroke="#a0672f" stroke-width="6"/>'
        '<rect x="92" y="40" width="116" height="178" rx="52" fill="#fff3d6" stroke="#e0c89a" stroke-width="6"/>'
        '<g mask="url(#bite)">'
        '<rect x="84" y="32" width="132" height="194" rx="60" fill="url(#choc)" stroke="#3d1d0a" stroke-width="7"/>'
        '<path d="M 108 70 Q 110 52 130 48" fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round" opacity="0.35"/>'
        + "".join(
            f'<ellipse cx="{x}" cy="{y}" rx="7" ry="4" fill="#e8b878" transform="rotate({a} {x} {y})"/>'
            for x, y, a in [(118, 110, 20), (160, 96, -30), (138, 150, 60), (178, 140, 10), (122, 186, -20), (170, 188, 40)]
        )
        + "</g>"
    )
    return svg(300, 300, body, defs)


def entrance():
    """Подъезд: close up, the metal door of a block of flats under its canopy, with the entry
    phone beside it, the steps before it and the entrance's number above it."""
    defs = vgrad("wall", "#f4e2c4", "#e2c394") + vgrad("glass", "#bfe6ff", "#6cb8f0") + vgrad("door", "#5f7f9a", "#3f5a72")
    panels = "".join(f'<line x1="10" y1="{y}" x2="290" y2="{y}" stroke="#caa777" stroke-width="3"/>' for y in (70, 150, 230))
    keys = "".join(
        f'<circle cx="{x}" cy="{y}" r="4" fill="#d8dde3"/>' for x in (247, 259, 271) for y in (170, 182, 194)
    )
    body = (
        '<rect x="10" y="10" width="280" height="266" rx="12" fill="url(#wall)" stroke="#9a7448" stroke-width="6"/>'
        + panels
        + '<rect x="20" y="20" width="56" height="44" rx="6" fill="url(#glass)" stroke="#7a5a3a" stroke-width="5"/>'
        '<rect x="224" y="20" width="56" height="44" rx="6" fill="url(#glass)" stroke="#7a5a3a" stroke-width="5"/>'
        '<rect x="94" y="112" width="112" height="150" rx="6" fill="url(#door)" stroke="#22364a" stroke-width="7"/>'
        '<rect x="108" y="126" width="84" height="54" rx="4" fill="none" stroke="#2c4660" stroke-width="4"/>'
        '<rect x="108" y="192" width="84" height="54" rx="4" fill="none" stroke="#2c4660" stroke-width="4"/>'
        '<rect x="176" y="178" width="10" height="30" rx="5" fill="#e8eef4" stroke="#22364a" stroke-width="3"/>'
        '<line x1="70" y1="104" x2="70" y2="262" stroke="#7a7a88" stroke-width="6"/>'
        '<line x1="224" y1="104" x2="224" y2="262" stroke="#7a7a88" stroke-width="6"/>'
        '<rect x="237" y="152" width="44" height="56" rx="6" fill="#5a6470" stroke="#2c333b" stroke-width="4"/>'
        '<rect x="243" y="156" width="32" height="10" rx="3" fill="#9fe0a0"/>'
        + keys
        + '<path d="M 66 104 L 228 104 L 244 78 L 50 78 Z" fill="#4d96ff" stroke="#1b4fb3" stroke-width="6" stroke-linejoin="round"/>'
        '<rect x="130" y="84" width="40" height="16" rx="3" fill="#ffffff" stroke="#1b4fb3" stroke-width="3"/>'
        + outlined_text(150, 98, 16, "1", "#1b4fb3", "#ffffff", 1)
        + '<rect x="60" y="262" width="180" height="14" rx="3" fill="#c8c8d0" stroke="#7a7a88" stroke-width="4"/>'
        '<rect x="44" y="276" width="212" height="16" rx="3" fill="#b4b4bf" stroke="#6a6a78" stroke-width="4"/>'
    )
    return svg(300, 300, body, defs)


def excavator():
    """Экскаватор: a yellow digger on tracks, its arm down and its bucket ready."""
    defs = vgrad("cab", "#ffe066", "#ffb800") + vgrad("glass", "#d6f0ff", "#7cc4f0")
    wheels = "".join(f'<circle cx="{x}" cy="246" r="15" fill="#9aa0a8" stroke="#3a3f46" stroke-width="5"/>' for x in (62, 104, 146, 188))
    body = (
        '<rect x="34" y="222" width="184" height="50" rx="25" fill="#4a4f57" stroke="#22262b" stroke-width="7"/>'
        + wheels
        + '<rect x="40" y="150" width="150" height="66" rx="14" fill="url(#cab)" stroke="#9a6a00" stroke-width="7"/>'
        '<rect x="54" y="86" width="80" height="72" rx="12" fill="url(#cab)" stroke="#9a6a00" stroke-width="7"/>'
        '<rect x="66" y="98" width="56" height="44" rx="6" fill="url(#glass)" stroke="#2a4f8a" stroke-width="4"/>'
        '<path d="M 168 168 L 226 70 L 246 80 L 196 182 Z" fill="url(#cab)" stroke="#9a6a00" stroke-width="7" stroke-linejoin="round"/>'
        '<path d="M 226 66 L 268 150 L 250 160 L 210 82 Z" fill="url(#cab)" stroke="#9a6a00" stroke-width="7" stroke-linejoin="round"/>'
        '<path d="M 236 150 L 284 146 L 280 196 Q 252 206 232 186 Z" fill="#6a7079" stroke="#22262b" stroke-width="6" stroke-linejoin="round"/>'
        '<circle cx="226" cy="72" r="8" fill="#4a4f57"/><circle cx="182" cy="174" r="8" fill="#4a4f57"/>'
        '<rect x="60" y="166" width="60" height="10" rx="5" fill="#ffffff" opacity="0.4"/>'
    )
    return svg(300, 300, body, defs)


def igloo():
    """Igloo: a dome of snow blocks with its low round door, on snow."""
    dome = "M 30 240 A 120 120 0 0 1 270 240 Z"
    defs = vgrad("snow", "#ffffff", "#d4e9f7") + vgrad("dark", "#3b5f86", "#1f3a5c") + f'<clipPath id="dome"><path d="{dome}"/></clipPath>'
    rows = "".join(f'<line x1="20" y1="{y}" x2="280" y2="{y}"/>' for y in (208, 176, 146))
    joints = "".join(
        f'<line x1="{x}" y1="{y0}" x2="{x}" y2="{y1}"/>'
        for x, y0, y1 in [(70, 208, 240), (230, 208, 240), (104, 176, 208), (196, 176, 208), (150, 176, 208),
                          (124, 146, 176), (176, 146, 176), (150, 110, 146)]
    )
    body = (
        '<ellipse cx="150" cy="252" rx="140" ry="26" fill="#eaf4fb" stroke="#b9d6ea" stroke-width="5"/>'
        f'<path d="{dome}" fill="url(#snow)"/>'
        f'<g clip-path="url(#dome)" stroke="#9cc3e0" stroke-width="5" stroke-linecap="round">{rows}{joints}</g>'
        f'<path d="{dome}" fill="none" stroke="#6f9cc0" stroke-width="7" stroke-linejoin="round"/>'
        '<path d="M 108 244 L 108 214 A 42 42 0 0 1 192 214 L 192 244 Z" fill="url(#snow)" stroke="#6f9cc0" stroke-width="7"/>'
        '<path d="M 126 244 L 126 220 A 24 24 0 0 1 174 220 L 174 244 Z" fill="url(#dark)"/>'
        '<path d="M 70 176 Q 84 146 112 132" fill="none" stroke="#ffffff" stroke-width="12" stroke-linecap="round" opacity="0.8"/>'
    )
    return svg(300, 300, body, defs)


def hamster():
    """Хомяк: a plump golden hamster sitting up, cheeks full, a seed in its paws; no long tail, so
    it reads as no mouse."""
    defs = (vgrad("fur", "#f7c27a", "#e39a45")
            + '<radialGradient id="belly" cx="0.5" cy="0.45" r="0.6"><stop offset="0" stop-color="#fff6e6"/>'
            '<stop offset="1" stop-color="#fbe3bf"/></radialGradient>')
    body = (
        '<ellipse cx="150" cy="272" rx="96" ry="14" fill="#000000" opacity="0.12"/>'
        '<circle cx="92" cy="82" r="30" fill="url(#fur)" stroke="#a8641f" stroke-width="6"/>'
        '<circle cx="208" cy="82" r="30" fill="url(#fur)" stroke="#a8641f" stroke-width="6"/>'
        '<circle cx="92" cy="84" r="15" fill="#f4a3a8"/><circle cx="208" cy="84" r="15" fill="#f4a3a8"/>'
        '<ellipse cx="150" cy="180" rx="112" ry="100" fill="url(#fur)" stroke="#a8641f" stroke-width="7"/>'
        '<ellipse cx="150" cy="200" rx="68" ry="66" fill="url(#belly)"/>'
        '<ellipse cx="92" cy="160" rx="34" ry="28" fill="#fff3df"/><ellipse cx="208" cy="160" rx="34" ry="28" fill="#fff3df"/>'
        '<circle cx="118" cy="128" r="11" fill="#2b1a10"/><circle cx="182" cy="128" r="11" fill="#2b1a10"/>'
        '<circle cx="122" cy="124" r="4" fill="#ffffff"/><circle cx="186" cy="124" r="4" fill="#ffffff"/>'
        '<ellipse cx="150" cy="150" rx="10" ry="7" fill="#e0707a"/>'
        '<path d="M 150 157 Q 150 168 138 170 M 150 157 Q 150 168 162 170" fill="none" stroke="#7a4a20" stroke-width="4" stroke-linecap="round"/>'
        '<ellipse cx="150" cy="212" rx="20" ry="26" fill="#c98a3a" stroke="#7a4a20" stroke-width="4"/>'
        '<path d="M 140 196 Q 150 190 160 196" fill="none" stroke="#f0d08a" stroke-width="4"/>'
        '<ellipse cx="122" cy="214" rx="16" ry="12" fill="#f6b3a0" stroke="#a8641f" stroke-width="4"/>'
        '<ellipse cx="178" cy="214" rx="16" ry="12" fill="#f6b3a0" stroke="#a8641f" stroke-width="4"/>'
        '<ellipse cx="108" cy="270" rx="26" ry="12" fill="#f6b3a0" stroke="#a8641f" stroke-width="4"/>'
        '<ellipse cx="192" cy="270" rx="26" ry="12" fill="#f6b3a0" stroke="#a8641f" stroke-width="4"/>'
    )
    return svg(300, 300, body, defs)


def commuter_train():
    """Электричка: the green suburban electric train, its pantograph up to the wire overhead."""
    defs = vgrad("car", "#5cc26b", "#2f8f44") + vgrad("glass", "#d6f0ff", "#7cc4f0")
    windows = "".join(
        f'<rect x="{x}" y="128" width="34" height="40" rx="6" fill="url(#glass)" stroke="#1f5a2c" stroke-width="4"/>'
        for x in (118, 162, 206, 250)
    )
    body = (
        '<line x1="0" y1="40" x2="300" y2="40" stroke="#4a4f57" stroke-width="5"/>'
        '<path d="M 150 104 L 124 72 L 176 52 L 150 40" fill="none" stroke="#4a4f57" stroke-width="6" stroke-linejoin="round"/>'
        '<line x1="134" y1="40" x2="166" y2="40" stroke="#22262b" stroke-width="8" stroke-linecap="round"/>'
        '<path d="M 40 110 Q 40 104 46 104 L 300 104 L 300 236 L 30 236 Q 16 236 16 222 L 16 160 Q 16 110 40 110 Z" '
        'fill="url(#car)" stroke="#1f5a2c" stroke-width="7" stroke-linejoin="round"/>'
        '<path d="M 22 150 Q 26 122 50 120 L 92 120 L 92 172 L 22 172 Z" fill="url(#glass)" stroke="#1f5a2c" stroke-width="5"/>'
        + windows
        + '<rect x="16" y="188" width="284" height="18" fill="#e8463f"/>'
        '<circle cx="40" cy="218" r="8" fill="#fff3b0" stroke="#c9a000" stroke-width="3"/>'
        '<line x1="0" y1="272" x2="300" y2="272" stroke="#8a6a4a" stroke-width="8"/>'
        + "".join(f'<circle cx="{x}" cy="250" r="18" fill="#6a7079" stroke="#22262b" stroke-width="6"/>' for x in (70, 120, 220, 270))
    )
    return svg(300, 300, body, defs)


def word_pictures():
    return {"popsicle": popsicle(), "entrance": entrance(), "excavator": excavator(), "igloo": igloo(), "hamster": hamster(), "commuter_train": commuter_train()}


# The parent area and its gate: calm colours, so that nothing here calls a child's eye.

def button_lock():
    icon = (
        '<path d="M 46 56 V 46 A 14 14 0 0 1 74 46 V 56" fill="none" stroke="#ffffff" '
        'stroke-width="8" stroke-linecap="round"/>'
        '<rect x="38" y="54" width="44" height="34" rx="8" fill="#ffffff"/>'
        '<circle cx="60" cy="69" r="5" fill="#7b8aa5"/><rect x="58" y="70" width="4" height="10" rx="2" fill="#7b8aa5"/>'
    )
    return round_button("#9aa8c2", "#5d6b86", icon)


def button_close():
    icon = '<path d="M 42 40 L 78 76 M 78 40 L 42 76" fill="none" stroke="#ffffff" stroke-width="13" stroke-linecap="round"/>'
    return round_button("#ff5a5f", "#b3202a", icon)


def button_sign(plus):
    bar = '<path d="M 38 58 H 82" fill="none" stroke="#ffffff" stroke-width="13" stroke-linecap="round"/>'
    if plus:
        bar += '<path d="M 60 36 V 80" fill="none" stroke="#ffffff" stroke-width="13" stroke-linecap="round"/>'
    return round_button("#4d96ff", "#1b4fb3", bar)


def keypad_key(digit):
    fill, stroke = PALETTE[(digit * 3) % len(PALETTE)]
    defs = vgrad("k", lighten(fill, 0.4), fill)
    body = (
        '<rect x="8" y="12" width="104" height="104" rx="26" fill="#000000" opacity="0.16"/>'
        f'<rect x="6" y="6" width="104" height="104" rx="26" fill="url(#k)" stroke="{stroke}" stroke-width="6"/>'
        '<ellipse cx="44" cy="26" rx="28" ry="8" fill="#ffffff" opacity="0.35"/>'
        + outlined_text(58, 84, 72, str(digit), "#ffffff", stroke, 8)
    )
    return svg(116, 120, body, defs)


def option(selected):
    """A pill the area's labels sit on: white when not chosen, blue when chosen."""
    if selected:
        face = '<rect x="5" y="5" width="230" height="64" rx="32" fill="#4d96ff" stroke="#1b4fb3" stroke-width="5"/>'
        face += '<rect x="18" y="12" width="204" height="18" rx="9" fill="#ffffff" opacity="0.3"/>'
    else:
        face = '<rect x="5" y="5" width="230" height="64" rx="32" fill="#ffffff" stroke="#9fbfff" stroke-width="5"/>'
    return svg(240, 76, '<rect x="7" y="10" width="230" height="64" rx="32" fill="#000000" opacity="0.12"/>' + face)


def panel():
    body = (
        '<rect x="12" y="18" width="756" height="476" rx="48" fill="#000000" opacity="0.18"/>'
        '<rect x="8" y="8" width="756" height="476" rx="48" fill="#fffdf5" stroke="#ffb347" stroke-width="8"/>'
    )
    return svg(772, 500, body)


def white():
    return svg(8, 8, '<rect width="8" height="8" fill="#ffffff"/>')


def bg_parents():
    body = (
        '<rect width="1280" height="720" fill="url(#g)"/>'
        '<rect x="30" y="96" width="1220" height="604" rx="40" fill="#ffffff" opacity="0.7"/>'
        + cloud_shape(1150, 60, 0.6, opacity=0.8)
        + cloud_shape(120, 50, 0.5, opacity=0.8)
    )
    return svg(1280, 720, body, vgrad("g", "#d9ecff", "#eef7ee"))


def bg_rest():
    stars = "".join(
        f'<polygon points="{star_points(x, y, r, r * 0.45)}" fill="#fff3b0" opacity="{o}"/>'
        for x, y, r, o in [
            (140, 120, 14, 0.9), (320, 70, 9, 0.7), (520, 150, 11, 0.8), (760, 60, 8, 0.6),
            (1180, 260, 12, 0.8), (980, 90, 10, 0.7), (90, 330, 8, 0.6), (1220, 420, 9, 0.6),
        ]
    )
    moon = (
        '<circle cx="1040" cy="170" r="90" fill="#ffe9a8"/>'
        '<circle cx="1085" cy="140" r="82" fill="#26306b"/>'
    )
    zs = "".join(
        outlined_text(x, y, s, "z", "#c8d4ff", "#26306b", 4) for x, y, s in [(760, 300, 44), (805, 250, 56), (860, 190, 70)]
    )
    body = (
        '<rect width="1280" height="720" fill="url(#g)"/>'
        + stars
        + moon
        + zs
        + '<path d="M0 600 Q 320 540 640 590 T 1280 570 V 720 H 0 Z" fill="#3b4a8c"/>'
    )
    return svg(1280, 720, body, vgrad("g", "#1d2457", "#4a5aa8"))


def pictures():
    pics = {
        "UI/report_tile": report_tile(),
        "UI/profile_tile": profile_tile(),
        "UI/report_bar": report_bar(),
        **{f"UI/mastery_{shape}": report_shape(shape) for shape in MASTERY_SHAPES if shape},
        "UI/caption_band": caption_band(),
        "UI/mark_empty": round_mark(False),
        "UI/mark_full": round_mark(True),
        "UI/album": album_button(),
        "UI/confetti": confetti(),
        "UI/bg_splash": bg_splash(),
        "UI/bg_menu": bg_menu(),
        "UI/bg_album": bg_album(),
        "UI/bg_alphabet": bg_alphabet(),
        "UI/bg_letter": bg_letter(),
        "UI/bg_puzzle": bg_puzzle(),
        "UI/bg_words": bg_words(),
        "UI/bg_balloons": bg_balloons(),
        "UI/home": button_home(),
        "UI/next": button_arrow(1),
        "UI/prev": button_arrow(-1),
        "UI/play": button_play(),
        "UI/stop": button_stop(),
        "UI/lang_ring": lang_ring(),
        "UI/item_puzzle": item_puzzle(),
        "UI/item_balloons": item_balloons(),
        "UI/en/item_read": item_read("en"),
        "UI/ru/item_read": item_read("ru"),
        "UI/card_board": card_board(),
        "UI/apple": apple(),
        "UI/slot": slot(),
        "UI/frame_word": frame(380, "#ffb347", "#c96f00", "#fffaf0", 22),
        "UI/frame_target": frame(220, "#4d96ff", "#1b4fb3", "#eef5ff", 16),
        "UI/frame_piece": frame(220, "#ff9f1c", "#b35f00", "#fff4e5", 16),
        "UI/burst": burst(),
        "UI/sticker1": sticker_star(),
        "UI/sticker2": sticker_heart(),
        "UI/sticker3": sticker_sun(),
        "UI/icon": icon(),
        "UI/particle": particle(),
        "Balloons/cloud": cloud(),
        "UI/bg_tracing": bg_tracing(),
        "UI/pencil": button_pencil(),
        "UI/ear": button_ear(),
        "UI/item_tracing": item_tracing(),
        "UI/trace_dot": trace_dot(),
        "UI/trace_arrow": trace_arrow(),
        "UI/trace_star": trace_star(),
        "UI/lock": button_lock(),
        "UI/close": button_close(),
        "UI/minus": button_sign(False),
        "UI/plus": button_sign(True),
        "UI/option": option(False),
        "UI/option_on": option(True),
        "UI/panel": panel(),
        "UI/white": white(),
        "UI/bg_parents": bg_parents(),
        "UI/bg_rest": bg_rest(),
    }
    for digit in range(10):
        pics[f"UI/key_{digit}"] = keypad_key(digit)
    for k in range(len(BALLOON_COLOURS)):
        pics[f"Balloons/b{k + 1}"] = balloon_picture(k)
    for d in "0123456789":
        pics[f"UI/digit_{d}"] = report_digit(d)
    for lang, own in LANGUAGE_ART.items():
        pics[f"UI/lang_{lang}"] = button_lang(*own["button"])
        pics[f"UI/{lang}/logo"] = logo(*own["logo"])
        pics[f"UI/{lang}/title_no_words"] = title_banner(*own["no_words"])
        pics[f"UI/{lang}/item_alphabet"] = item_alphabet(lang)
        pics[f"UI/{lang}/item_words"] = item_words(lang)
    for lang in REPORT_TEXT:
        pics[f"UI/{lang}/report_legend"] = report_legend(lang)
        pics[f"UI/{lang}/report_caption"] = report_caption(lang)
        pics[f"UI/{lang}/report_counts"] = report_counts(lang)
        pics[f"UI/{lang}/report_words"] = report_words(lang)
    return pics
