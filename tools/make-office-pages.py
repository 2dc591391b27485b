#!/usr/bin/python3
"""Render office-like test pages with exact ground truth: shaded table
cells, halftone pictures, charts, dark bands and columns.

Every page is 300 dpi, 1-bit (PBM) unless its name says grey (PGM), with
text of our own in real fonts.  The truth holds the black text of the page,
line by line (white text on dark panels is not part of it); a picture or a
chart adds nothing to it, so every character that an engine prints for a
picture counts as an error.

Requirements: python3-pil, fonts-dejavu-core, fonts-liberation,
fonts-urw-base35.

    tools/make-office-pages.py OUTDIR [--small]

writes OUTDIR/*.pbm|pgm, OUTDIR/*.gt.txt and OUTDIR/manifest.tsv
(columns as bench/accuracy.py reads them).  --small renders only the
small pages that the tests keep in tests/data.
"""

import math
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFont

FONTS = {
    "serif": "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "sans": "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "roman": "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf",
}
DPI = 300

WORDS = ("the report shows steady growth in every region while costs stayed low and the board "
         "agreed to keep the plan for another year with small changes to the budget of each team "
         "sales rose in spring and fell a little in autumn as expected by most of the analysts here").split()


def font(name, pt):
    return ImageFont.truetype(FONTS[name], int(round(pt * DPI / 72)))


def words(rng, n):
    return " ".join(rng.choice(WORDS) for _ in range(n))


def paragraph(rng, f, width, nlines):
    """Lines of words that fit the width."""
    out = []
    while len(out) < nlines:
        line = rng.choice(WORDS)
        while True:
            w = rng.choice(WORDS)
            if f.getlength(line + " " + w) > width:
                break
            line += " " + w
        out.append(line)
    return out


def draw_lines(d, lines, f, x, y, step, fill=0):
    for i, t in enumerate(lines):
        d.text((x, y + i * step), t, font=f, fill=fill)
    return y + len(lines) * step


def screen(img, box, level, pitch, rng=None, angle=45):
    """Clustered-dot halftone of grey level (0 white .. 1 black) in box."""
    x0, y0, x1, y1 = box
    px = img.load()
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    for y in range(y0, y1):
        for x in range(x0, x1):
            v = level(x, y) if callable(level) else level
            u, w = (x * ca + y * sa) / pitch, (-x * sa + y * ca) / pitch
            fu, fw = u - math.floor(u) - 0.5, w - math.floor(w) - 0.5
            if fu * fu + fw * fw < v * 0.5:
                px[x, y] = 0


def save(out, name, img, truth, rows, condition):
    path = os.path.join(out, name)
    if name.endswith(".pbm"):
        img.point(lambda v: 0 if v < 128 else 255).convert("1").save(path)
    else:
        img.save(path)
    stem = name.split(".")[0]
    with open(os.path.join(out, stem + ".gt.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(truth) + "\n")
    rows.append((name, stem + ".gt.txt", condition))


def page_table(rng, small):
    f = font("sans", 10)
    cols, nrows = (3, 4) if small else (4, 9)
    cw, rh = 520, 80
    W, H = 80 + cols * cw, 120 + (nrows + 1) * rh + (0 if small else 500)
    img = Image.new("L", (W, H), 255)
    d = ImageDraw.Draw(img)
    truth = []
    y = 60
    for r in range(nrows):
        cells = [words(rng, 2) if c else rng.choice(WORDS).capitalize() for c in range(cols)]
        x = 40
        for c, t in enumerate(cells):
            if (r + c) % 2 == 0 or r == 0:
                screen(img, (x + 3, y + 3, x + cw - 3, y + rh - 3), 0.25 if r else 0.4, 6)
            d.text((x + 20, y + 18), t, font=f, fill=0)
            x += cw
        truth.append(" ".join(cells))
        y += rh
    for r in range(nrows + 1):
        d.line([(40, 60 + r * rh), (40 + cols * cw, 60 + r * rh)], fill=0, width=3)
    for c in range(cols + 1):
        d.line([(40 + c * cw, 60), (40 + c * cw, 60 + nrows * rh)], fill=0, width=3)
    if not small:
        lines = paragraph(rng, font("serif", 10), W - 100, 8)
        draw_lines(d, lines, font("serif", 10), 50, y + 60, 55)
        truth += lines
    return img, truth


def page_photo(rng, small):
    f = font("roman", 11)
    W, H = (1400, 700) if small else (2400, 1500)
    img = Image.new("L", (W, H), 255)
    d = ImageDraw.Draw(img)
    pw, ph = (500, 500) if small else (900, 1100)
    cx, cy = rng.uniform(0.3, 0.7), rng.uniform(0.3, 0.7)

    def level(x, y):
        u, v = (x - 60) / pw, (y - 80) / ph
        return max(0.05, min(0.95, 0.5 + 0.45 * math.sin(6 * u + 2 * v) * math.cos(5 * v - u) -
                             0.4 * math.exp(-((u - cx) ** 2 + (v - cy) ** 2) * 8)))

    screen(img, (60, 80, 60 + pw, 80 + ph), level, 5)
    lines = paragraph(rng, f, W - pw - 200, (ph // 60) - 1)
    draw_lines(d, lines, f, pw + 140, 90, 60)
    return img, lines


def page_charts(rng, small):
    f = font("sans", 9)
    W, H = (1400, 800) if small else (2400, 1400)
    img = Image.new("L", (W, H), 255)
    d = ImageDraw.Draw(img)
    truth = []
    # Bar chart: axes, bars, tick labels below and left.
    ox, oy, cw, ch = 160, 80 + 500, 900 if not small else 600, 500
    d.line([(ox, oy - ch), (ox, oy), (ox + cw, oy)], fill=0, width=4)
    n = 5
    labels = [rng.choice(WORDS)[:4].capitalize() for _ in range(n)]
    for i in range(n):
        h = rng.randint(100, ch - 40)
        x = ox + 40 + i * (cw - 60) // n
        d.rectangle([x, oy - h, x + (cw - 60) // n - 40, oy], fill=0)
        d.text((x + 10, oy + 20), labels[i], font=f, fill=0)
    ticks = []
    for k in range(0, 5):
        d.text((ox - 110, oy - k * ch // 4 - 20), str(k * 25), font=f, fill=0)
        ticks.append(str(k * 25))
    truth += list(reversed(ticks))[:-1]
    truth.append("0 " + " ".join(labels) if False else "0")
    truth.append(" ".join(labels))
    if not small:
        # Line chart with its own labels, to the right.
        ox2 = ox + cw + 300
        d.line([(ox2, oy - ch), (ox2, oy), (ox2 + 800, oy)], fill=0, width=4)
        pts = [(ox2 + 20 + i * 95, oy - rng.randint(50, ch - 20)) for i in range(9)]
        d.line(pts, fill=0, width=5)
        for x, y in pts:
            d.ellipse([x - 9, y - 9, x + 9, y + 9], fill=0)
        lines = paragraph(rng, font("serif", 10), W - 200, 6)
        draw_lines(d, lines, font("serif", 10), 80, oy + 150, 55)
        truth += lines
    return img, truth


def page_dark_band(rng, small):
    f = font("serif", 10)
    W = 1400 if small else 2400
    lines_a = paragraph(rng, f, W - 160, 3 if small else 8)
    lines_b = paragraph(rng, f, W - 160, 3 if small else 8)
    H = 120 + 55 * (len(lines_a) + len(lines_b)) + 260
    img = Image.new("L", (W, H), 255)
    d = ImageDraw.Draw(img)
    y = draw_lines(d, lines_a, f, 70, 60, 55)
    d.rectangle([40, y + 30, W - 40, y + 200], fill=0)
    d.text((90, y + 80), "White Headline On A Dark Panel", font=font("sans", 16), fill=255)
    draw_lines(d, lines_b, f, 70, y + 240, 55)
    return img, lines_a + lines_b


def page_columns(rng, small, ncol):
    f = font("roman", 10)
    W = 2400
    gutter = 90
    cw = (W - 160 - (ncol - 1) * gutter) // ncol
    n = 6 if small else 28
    cols = [paragraph(rng, f, cw, n) for _ in range(ncol)]
    H = 140 + n * 52
    img = Image.new("L", (W, H), 255)
    d = ImageDraw.Draw(img)
    for c in range(ncol):
        draw_lines(d, cols[c], f, 80 + c * (cw + gutter), 70, 52)
    # The truth reads column by column.
    return img, [t for col in cols for t in col]


def page_tint(rng, small):
    f = font("sans", 10)
    W = 1400 if small else 2400
    lines = paragraph(rng, f, W - 200, 4 if small else 20)
    H = 160 + 55 * len(lines)
    img = Image.new("L", (W, H), 255)
    screen(img, (40, 40, W - 40, H - 40), 0.12, 5)
    draw_lines(ImageDraw.Draw(img), lines, f, 100, 80, 55)
    return img, lines


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    small = "--small" in sys.argv
    if len(args) != 1:
        sys.exit(__doc__)
    out = args[0]
    os.makedirs(out, exist_ok=True)
    rng = random.Random(20261222)
    rows = []
    pages = [("table", lambda: page_table(rng, small)), ("photo", lambda: page_photo(rng, small)),
             ("charts", lambda: page_charts(rng, small)), ("darkband", lambda: page_dark_band(rng, small)),
             ("columns2", lambda: page_columns(rng, small, 2)), ("columns3", lambda: page_columns(rng, small, 3)),
             ("tint", lambda: page_tint(rng, small))]
    prefix = "office-small-" if small else "office-"
    for name, make in pages:
        img, truth = make()
        save(out, f"{prefix}{name}.pbm", img, truth, rows, name)
    with open(os.path.join(out, "manifest.tsv"), "w") as f:
        f.write("image\tgt\tcondition\tdpi\n")
        for r in rows:
            f.write("\t".join(r) + "\t300\n")


if __name__ == "__main__":
    main()
