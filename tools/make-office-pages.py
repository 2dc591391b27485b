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

    tools/make-office-pages.py OUTDIR [--small | --real]

writes OUTDIR/*.pbm|pgm, OUTDIR/*.gt.txt and OUTDIR/manifest.tsv
(columns as bench/accuracy.py reads them).  --small renders only the
small pages that the tests keep in tests/data; --real renders the pages
of things that are not text, columns and panels (see REAL_PAGES), whose
truth also holds white text on dark panels, in reading order.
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


# ---------------------------------------------------------------------------
# Real-page causes (--real): things that are not text beside text, text in
# columns and panels, grey bands and white on dark.  The truth of these
# pages holds every piece of text a reader reads, in a reader's order:
# headline first, then each column top to bottom, left to right, a sidebar
# after the columns; white text on a dark panel is text too.

def hatch(img, box, pitch, angle, width=1):
    """Parallel lines at angle (degrees), pitch pixels apart, filling box."""
    x0, y0, x1, y1 = box
    px = img.load()
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    for y in range(y0, y1):
        for x in range(x0, x1):
            u = (-x * sa + y * ca) / pitch
            if (u - math.floor(u)) * pitch < width:
                px[x, y] = 0


def dotted(d, p0, p1, step=8, r=1):
    (xa, ya), (xb, yb) = p0, p1
    n = max(1, int(math.hypot(xb - xa, yb - ya) // step))
    for i in range(n + 1):
        x, y = xa + (xb - xa) * i / n, ya + (yb - ya) * i / n
        d.rectangle([x - r, y - r, x + r, y + r], fill=0)


def page_hatch(rng, small):
    f = font("serif", 10)
    W = 2400
    truth = []
    img = Image.new("L", (W, 3000), 255)
    d = ImageDraw.Draw(img)
    y = 60
    for angle, pitch in ((45, 3.2), (30, 4), (60, 5)):
        hatch(img, (60, y, W - 60, y + 120), pitch, angle)
        y += 170
        lines = paragraph(rng, f, W - 160, 4)
        y = draw_lines(d, lines, f, 80, y, 55) + 30
        truth += lines
    # A screened banner (clustered dots at 30 degrees, 4 px) with the text below it.
    screen(img, (60, y, W - 60, y + 110), 0.45, 4, angle=30)
    y += 160
    lines = paragraph(rng, f, W - 160, 4)
    y = draw_lines(d, lines, f, 80, y, 55) + 40
    truth += lines
    return img.crop((0, 0, W, y + 40)), truth


def page_flowchart(rng, small):
    f = font("sans", 10)
    W, H = 2400, 1900
    img = Image.new("L", (W, H), 255)
    d = ImageDraw.Draw(img)
    truth = []
    labels = [["Start", "Check order"], ["Ship goods", "Send invoice", "Wait"], ["Close file"]]
    rows = []
    y = 120
    for row in labels:
        n = len(row)
        xs = [W * (i + 1) // (n + 1) for i in range(n)]
        boxes = []
        for x, t in zip(xs, row):
            tw = f.getlength(t)
            b = (x - tw / 2 - 40, y - 40, x + tw / 2 + 40, y + 80)
            d.rectangle(b, outline=0, width=4)
            d.text((x - tw / 2, y), t, font=f, fill=0)
            boxes.append(b)
        rows.append(boxes)
        truth.append(" ".join(row))
        y += 360
    # Connectors from edge to edge: arrows along a row, elbows down to the next.
    for boxes in rows:
        for a, b in zip(boxes, boxes[1:]):
            ym = (a[1] + a[3]) / 2
            d.line([(a[2], ym), (b[0] - 20, ym)], fill=0, width=3)
            d.polygon([(b[0] - 24, ym - 12), (b[0] - 24, ym + 12), (b[0], ym)], fill=0)
    for upper, lower in zip(rows, rows[1:]):
        a, b = upper[-1], lower[0]
        xa, xb = (a[0] + a[2]) / 2, (b[0] + b[2]) / 2
        ym = (a[3] + b[1]) / 2
        d.line([(xa, a[3]), (xa, ym), (xb, ym), (xb, b[1] - 24)], fill=0, width=3)
        d.polygon([(xb - 12, b[1] - 24), (xb + 12, b[1] - 24), (xb, b[1])], fill=0)
    d.line([(200, 150), (700, 900)], fill=0, width=3)
    d.line([(2200, 150), (1800, 1100)], fill=0, width=3)
    d.ellipse([150, 1150, 450, 1400], outline=0, width=3)
    lines = paragraph(rng, font("serif", 10), W - 200, 5)
    draw_lines(d, lines, font("serif", 10), 80, 1520, 55)
    truth += lines
    return img, truth


def page_linechart(rng, small):
    f = font("sans", 9)
    W, H = 2400, 1700
    img = Image.new("L", (W, H), 255)
    d = ImageDraw.Draw(img)
    truth = ["Quarterly sales by region"]
    d.text((300, 60), truth[0], font=font("sans", 14), fill=0)
    ox, oy, cw, ch = 300, 900, 1700, 650
    ticks = []
    for k in range(5, -1, -1):
        yy = oy - k * ch // 5
        d.text((ox - 110, yy - 20), str(k * 20), font=f, fill=0)
        ticks.append(str(k * 20))
        if k:
            dotted(d, (ox, yy), (ox + cw, yy), step=10, r=1)
    d.line([(ox, oy - ch), (ox, oy), (ox + cw, oy)], fill=0, width=4)
    for s in range(3):
        pts = [(ox + 40 + i * 200, oy - rng.randint(40, ch - 30)) for i in range(9)]
        d.line(pts, fill=0, width=4 + 2 * s)
        for x, y in pts:
            if s == 1:
                d.rectangle([x - 8, y - 8, x + 8, y + 8], fill=0)
            elif s == 2:
                d.polygon([(x, y - 10), (x + 10, y + 8), (x - 10, y + 8)], fill=0)
    months = [m for m in ("Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep")]
    for i, m in enumerate(months):
        d.text((ox + 20 + i * 200, oy + 20), m, font=f, fill=0)
    truth += ticks[:1] + ticks[1:]  # tick labels top to bottom, each on its line
    truth.append(" ".join(months))
    lines = paragraph(rng, font("serif", 10), W - 200, 6)
    draw_lines(d, lines, font("serif", 10), 80, oy + 150, 55)
    truth += lines
    return img, truth


def page_dotted_table(rng, small):
    f = font("sans", 10)
    cols, nrows, cw, rh = 4, 8, 520, 75
    W, H = 80 + cols * cw, 200 + nrows * rh + 500
    img = Image.new("L", (W, H), 255)
    d = ImageDraw.Draw(img)
    truth = []
    y0 = 60
    cities = ["Miami", "Dallas", "Boston", "Denver", "Austin", "Seattle", "Phoenix", "Tampa"]
    for r in range(nrows):
        cells = [cities[r]] + [str(rng.randint(100, 9999)) for _ in range(cols - 1)]
        for c, t in enumerate(cells):
            d.text((40 + c * cw + 24, y0 + r * rh + 16), t, font=f, fill=0)
        truth.append(" ".join(cells))
    for r in range(nrows + 1):
        dotted(d, (40, y0 + r * rh), (40 + cols * cw, y0 + r * rh), step=7)
    for c in range(cols + 1):
        dotted(d, (40 + c * cw, y0), (40 + c * cw, y0 + nrows * rh), step=7)
    y = y0 + nrows * rh + 60
    lines = paragraph(rng, font("serif", 10), W - 120, 3)
    y = draw_lines(d, lines, font("serif", 10), 50, y, 55)
    truth += lines
    dotted(d, (50, y + 25), (W - 50, y + 25), step=6)  # a dotted rule between paragraphs
    d.line([(50, y + 60), (W - 50, y + 60)], fill=0, width=3)  # and a solid one
    lines = paragraph(rng, font("serif", 10), W - 120, 3)
    draw_lines(d, lines, font("serif", 10), 50, y + 100, 55)
    truth += lines
    return img, truth


def page_ruled_table(rng, small):
    f = font("sans", 10)
    widths = [420, 260, 260, 300, 260]
    nrows, rh = 10, 70
    W = 120 + sum(widths)
    H = 160 + nrows * rh + 380
    img = Image.new("L", (W, H), 255)
    d = ImageDraw.Draw(img)
    truth = []
    y0 = 60
    for r in range(nrows):
        if r == 0:
            cells = ["Item", "Qty", "Price", "Total", "Tax"]
        else:
            cells = [words(rng, 1).capitalize() + " " + rng.choice(WORDS)] + [str(rng.randint(1, 999)) for _ in range(4)]
        x = 60
        for c, t in enumerate(cells):
            d.text((x + 18, y0 + r * rh + 14), t, font=f, fill=0)
            x += widths[c]
        truth.append(" ".join(cells))
    for r in range(nrows + 1):
        d.line([(60, y0 + r * rh), (60 + sum(widths), y0 + r * rh)], fill=0, width=2 if r else 4)
    x = 60
    for c in range(len(widths) + 1):
        d.line([(x, y0), (x, y0 + nrows * rh)], fill=0, width=2)
        if c < len(widths):
            x += widths[c]
    lines = paragraph(rng, font("serif", 10), W - 140, 4)
    draw_lines(d, lines, font("serif", 10), 60, y0 + nrows * rh + 60, 55)
    truth += lines
    return img, truth


def page_sidebar(rng, small, ncol):
    fh, f = font("sans", 20), font("roman", 10)
    W = 2400
    gutter, side = 70, 520
    body = W - 160 - side - gutter
    cw = (body - (ncol - 1) * gutter) // ncol
    n = 22
    head = "Annual Review Of The Regional Offices"
    cols = [paragraph(rng, f, cw, n) for _ in range(ncol)]
    sidebar = paragraph(rng, font("sans", 9), side - 60, 14)
    H = 260 + n * 52 + 100
    img = Image.new("L", (W, H), 255)
    d = ImageDraw.Draw(img)
    d.text((80, 50), head, font=fh, fill=0)
    for c in range(ncol):
        draw_lines(d, cols[c], f, 80 + c * (cw + gutter), 220, 52)
    sx = 80 + body + gutter
    d.rectangle([sx - 20, 200, sx + side, 220 + 14 * 48 + 40], outline=0, width=3)
    draw_lines(d, sidebar, font("sans", 9), sx + 10, 230, 48)
    return img, [head] + [t for col in cols for t in col] + sidebar


def page_five_columns(rng, small):
    # Small text at 200 dpi: 6 pt, about 12 px capitals, 22 px gutters.
    f = ImageFont.truetype(FONTS["sans"], int(round(6 * 200 / 72)))
    W, gutter, ncol, n = 1650, 22, 5, 40
    cw = (W - 80 - (ncol - 1) * gutter) // ncol
    cols = [paragraph(rng, f, cw, n) for _ in range(ncol)]
    H = 80 + n * 22 + 40
    img = Image.new("L", (W, H), 255)
    d = ImageDraw.Draw(img)
    for c in range(ncol):
        draw_lines(d, cols[c], f, 40 + c * (cw + gutter), 40, 22)
    return img, [t for col in cols for t in col]


def page_white_on_dark(rng, small):
    f = font("serif", 10)
    W = 2400
    truth = []
    img = Image.new("L", (W, 2000), 255)
    d = ImageDraw.Draw(img)
    y = 60
    d.rectangle([40, y, W - 40, y + 170], fill=0)
    t = "EQUITY RESEARCH Quarterly Outlook"
    d.text((100, y + 45), t, font=font("sans", 18), fill=255)
    truth.append(t)
    y += 230
    lines = paragraph(rng, f, W - 160, 5)
    y = draw_lines(d, lines, f, 80, y, 55) + 40
    truth += lines
    # A near-black slide panel with white body text.
    d.rectangle([40, y, W - 40, y + 360], fill=25)
    pl = paragraph(rng, font("sans", 12), W - 240, 4)
    draw_lines(d, pl, font("sans", 12), 110, y + 50, 72, fill=255)
    truth += pl
    y += 420
    lines = paragraph(rng, f, W - 160, 4)
    y = draw_lines(d, lines, f, 80, y, 55)
    truth += lines
    return img.crop((0, 0, W, y + 60)), truth


def page_grey_band(rng, small):
    f = font("serif", 10)
    W = 2400
    truth = []
    img = Image.new("L", (W, 2000), 255)
    d = ImageDraw.Draw(img)
    y = 60
    lines = paragraph(rng, f, W - 160, 4)
    y = draw_lines(d, lines, f, 80, y, 55) + 30
    truth += lines
    for grey in (127, 160):
        d.rectangle([40, y, W - 40, y + 260], fill=grey)
        bl = paragraph(rng, font("sans", 10), W - 200, 4)
        draw_lines(d, bl, font("sans", 10), 100, y + 30, 55)
        truth += bl
        y += 300
    lines = paragraph(rng, f, W - 160, 4)
    y = draw_lines(d, lines, f, 80, y, 55)
    truth += lines
    return img.crop((0, 0, W, y + 60)), truth


def broken_hatch(img, box, pitch, angle, rng, dash=6, gap=3):
    """A hatch whose lines fall apart into dashes, as a scanned fine hatch does."""
    x0, y0, x1, y1 = box
    px = img.load()
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    phase = {}
    for y in range(y0, y1):
        for x in range(x0, x1):
            u = (-x * sa + y * ca) / pitch
            k = math.floor(u)
            if (u - k) * pitch >= 1:
                continue
            along = x * ca + y * sa
            off = phase.setdefault(k, rng.uniform(0, dash + gap))
            if (along + off) % (dash + gap) < dash:
                px[x, y] = 0


def page_hatch_broken(rng, small):
    f = font("sans", 10)
    W = 2400
    truth = []
    img = Image.new("L", (W, 3000), 255)
    d = ImageDraw.Draw(img)
    y = 60
    for angle, pitch in ((30, 4), (50, 3.2)):
        broken_hatch(img, (60, y, W - 60, y + 100), pitch, angle, rng)
        y += 150
        lines = paragraph(rng, f, W - 160, 3)
        y = draw_lines(d, lines, f, 80, y, 55) + 30
        truth += lines
    for angle, pitch, level in ((60, 3, 0.5), (30, 5, 0.35)):
        screen(img, (60, y, W - 60, y + 100), level, pitch, angle=angle)
        y += 150
        lines = paragraph(rng, f, W - 160, 3)
        y = draw_lines(d, lines, f, 80, y, 55) + 30
        truth += lines
    # A table header on a light screen: the text on it is to be read.
    screen(img, (60, y, W - 60, y + 80), 0.12, 5, angle=30)
    head = ["Region", "Sales", "Costs", "Margin"]
    for i, t in enumerate(head):
        d.text((100 + i * 560, y + 18), t, font=font("sans", 11), fill=0)
    truth.append(" ".join(head))
    y += 110
    lines = paragraph(rng, f, W - 160, 3)
    y = draw_lines(d, lines, f, 80, y, 55)
    truth += lines
    return img.crop((0, 0, W, y + 60)), truth


def page_grey_scan(rng, small):
    """Grey bands as a scanner sees them: dark grey text, grey 127 and 150
    bands that cover much of the page, blur and noise."""
    from PIL import ImageFilter
    f = font("serif", 10)
    W = 2400
    truth = []
    img = Image.new("L", (W, 2600), 250)
    d = ImageDraw.Draw(img)
    y = 60
    lines = paragraph(rng, f, W - 160, 3)
    y = draw_lines(d, lines, f, 80, y, 55, fill=40) + 30
    truth += lines
    for grey in (127, 150):
        d.rectangle([40, y, W - 40, y + 600], fill=grey)
        bl = paragraph(rng, font("sans", 10), W - 200, 10)
        draw_lines(d, bl, font("sans", 10), 100, y + 30, 55, fill=40)
        truth += bl
        y += 640
    img = img.crop((0, 0, W, y + 40)).filter(ImageFilter.GaussianBlur(1.2))
    noise = random.Random(rng.random())
    img = img.point(lambda v: v)  # a copy to write into
    px = img.load()
    for yy in range(img.size[1]):
        for xx in range(img.size[0]):
            px[xx, yy] = max(0, min(255, px[xx, yy] + noise.randint(-12, 12)))
    return img, truth


REAL_PAGES = [
    # (name, maker, cause, image ending)
    ("hatch", page_hatch, "nontext", "pbm"),
    ("flowchart", page_flowchart, "nontext", "pbm"),
    ("linechart", page_linechart, "nontext", "pbm"),
    ("dotted", page_dotted_table, "nontext", "pbm"),
    ("ruledtable", page_ruled_table, "columns", "pbm"),
    ("sidebar2", lambda rng, small: page_sidebar(rng, small, 2), "columns", "pbm"),
    ("sidebar3", lambda rng, small: page_sidebar(rng, small, 3), "columns", "pbm"),
    ("fivecol", page_five_columns, "columns", "pbm"),
    ("whiteondark", page_white_on_dark, "panels", "pgm"),
    ("greyband", page_grey_band, "panels", "pgm"),
    ("hatchbroken", page_hatch_broken, "nontext", "pbm"),
    ("greyscan", page_grey_scan, "panels", "pgm"),
]


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    small = "--small" in sys.argv
    real = "--real" in sys.argv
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
    if real:
        rng = random.Random(20261225)
        for name, make, cause, ending in REAL_PAGES:
            img, truth = make(rng, small)
            save(out, f"real-{name}.{ending}", img, truth, rows, cause)
    else:
        for name, make in pages:
            img, truth = make()
            save(out, f"{prefix}{name}.pbm", img, truth, rows, name)
    with open(os.path.join(out, "manifest.tsv"), "w") as f:
        f.write("image\tgt\tcondition\tdpi\n")
        for r in rows:
            dpi = "200" if r[0] == "real-fivecol.pbm" else "300"
            f.write("\t".join(r) + "\t" + dpi + "\n")


if __name__ == "__main__":
    main()
