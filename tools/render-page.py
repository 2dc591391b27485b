#!/usr/bin/python3
"""Render a text of our own in a real font to a PBM or PGM page image.

Requirements (Debian packages):
    python3, python3-pil
    fonts-dejavu-core (DejaVu Sans, Serif, Sans Mono), and for the other
    short names fonts-liberation, fonts-urw-base35 and fonts-freefont-ttf
        apt-get install python3-pil fonts-dejavu-core fonts-liberation fonts-urw-base35 fonts-freefont-ttf

Input: a UTF-8 text file, one output line per text line.  An empty line
adds a paragraph gap of half a line.  A tab moves on to the next tab stop
(--tab, in points), which sets tables with wide gaps between the columns.
A form feed starts a new page.

Output: PBM (P4, black and white, thresholded at half grey) when the name
ends in .pbm, PGM (P5, anti-aliased grey) when it ends in .pgm; a further
.gz compresses it.  Several pages follow each other in one PNM stream.
A name ending in .pdf gives a PDF of black-and-white pages at the given
resolution, one PDF page per page.  With --truth the ground truth is
written as well: the text lines without the empty ones, tabs and runs of
blanks as one space, the pages one after another.

With --directives a line ".size PT" or ".font NAME" sets the size or the
font of the lines after it (headlines over body text); such lines are not
rendered.  --rotate DEG turns the finished page clockwise by DEG degrees
(the text then runs down to the right), before it is thresholded.

With --heights the true guide lines of every rendered line are written to a
tab-separated side file, one row per line of the truth: the rows of the top
of the capitals (m1), the top of the small letters (m2), the base line (m3,
the lowest ink row of "x") and the bottom of the descenders (m4, the lowest
ink row of "p").  They are the ink rows of the glyphs "H", "x" and "p" of the
line's font at the line's pixel size, thresholded like the page, so they
hold whatever letters the line itself happens to have.  On a turned page
they are given at the column xmid, the middle of the line, and the slope
column tells how many rows they fall per column.

Examples:
    tools/render-page.py --font dejavu-serif --size 12 text.txt page.pbm --truth page.txt
    tools/render-page.py --font nimbus-mono --size 12 --tab 72 table.txt table.pgm.gz
    tools/render-page.py --font dejavu-serif two-pages.txt two-pages.pdf
"""

import argparse
import gzip
import math
import os
import re
import sys

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:
    sys.exit("render-page.py: needs python3-pil (apt-get install python3-pil)")

FONTS = {
    "dejavu-sans": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "dejavu-serif": "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "dejavu-mono": "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "liberation-serif": "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
    "liberation-sans": "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "liberation-mono": "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
    "nimbus-roman": "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf",
    "nimbus-sans": "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
    "nimbus-mono": "/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf",
    "free-serif": "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",
    "free-sans": "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
    "free-mono": "/usr/share/fonts/truetype/freefont/FreeMono.ttf",
}


# Every glyph one character of the truth: no ligatures (fi, fl), kerning kept.
try:
    from PIL import features

    LAYOUT = {"features": ["-liga", "-clig", "-dlig"]} if features.check("raqm") else {}
except ImportError:
    LAYOUT = {}


def load_font(name, pixels):
    path = FONTS.get(name, name)
    if not os.path.exists(path):
        known = ", ".join(sorted(FONTS))
        sys.exit(f"render-page.py: no font file {path} (a font file or one of: {known})")
    return ImageFont.truetype(path, pixels)


def ink_rows(font, glyph):
    """First and last ink row of a glyph drawn on base line 0 (anchor "ls"),
    thresholded at half grey as the pages are."""
    size = font.size
    img = Image.new("L", (4 * size, 4 * size), 255)
    ImageDraw.Draw(img).text((size, 2 * size), glyph, font=font, fill=0, anchor="ls")
    bw = img.point(lambda v: 255 if v < 128 else 0)
    box = bw.getbbox()
    if not box:
        return 0, -1
    return box[1] - 2 * size, box[3] - 1 - 2 * size


def guide_offsets(font):
    """m1 .. m4 of a font relative to the base line row of the drawing."""
    cap, _ = ink_rows(font, "H")
    xh, base = ink_rows(font, "x")
    _, desc = ink_rows(font, "p")
    return cap, xh, base, desc


def parse_lines(raw, directives, font_name, size):
    """(font name, size, text) for every input line; with directives the
    ".size" and ".font" lines set the values of the lines after them."""
    out = []
    for line in raw:
        if directives:
            m = re.fullmatch(r"\.(size|font)\s+(\S+)\s*", line)
            if m:
                if m.group(1) == "size":
                    try:
                        size = float(m.group(2))
                    except ValueError:
                        sys.exit(f"render-page.py: bad size in {line!r}")
                else:
                    font_name = m.group(2)
                continue
        out.append((font_name, size, line))
    return out


def rotate_page(page, degrees):
    """The page turned clockwise about its centre; paper fills the corners.
    Returns the page and the map of an unturned point to the turned page."""
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    cx, cy = page.size[0] / 2, page.size[1] / 2
    # PIL maps each output pixel back to the input: in = R^T (out - c) + c.
    data = (c, s, cx - c * cx - s * cy, -s, c, cy + s * cx - c * cy)
    turned = page.transform(page.size, Image.AFFINE, data, resample=Image.BICUBIC, fillcolor=255)

    def forward(x, y):
        return c * (x - cx) - s * (y - cy) + cx, s * (x - cx) + c * (y - cy) + cy

    return turned, forward


def expand_tabs(line, font, tab_px):
    """Splits a line at its tabs into (x offset, text) pieces."""
    pieces, x = [], 0
    for i, cell in enumerate(line.split("\t")):
        if i:
            x = (int(x) // tab_px + 1) * tab_px
        pieces.append((x, cell))
        x += font.getlength(cell, **LAYOUT)
    return pieces


def truth_of(lines):
    out = []
    for line in lines:
        text = re.sub(r"[ \t]+", " ", line).strip()
        if text:
            out.append(text)
    return "\n".join(out) + "\n"


def black_and_white(image):
    return image.point(lambda v: 255 if v >= 128 else 0).convert("1")


def pnm_bytes(image, bitmap):
    if bitmap:
        bw = black_and_white(image)
        width, height = bw.size
        # PIL's raw "1" rows are packed with 1 = white; PBM wants 1 = black.
        packed = bytes(b ^ 0xFF for b in bw.tobytes("raw", "1"))
        return b"P4\n%d %d\n" % (width, height) + packed
    width, height = image.size
    return b"P5\n%d %d\n255\n" % (width, height) + image.tobytes()


def write_pdf(images, path, dpi):
    pages = [black_and_white(image) for image in images]
    pages[0].save(path, "PDF", resolution=dpi, save_all=True, append_images=pages[1:])


def write_pnm(images, path, bitmap):
    data = b"".join(pnm_bytes(image, bitmap) for image in images)
    if path.endswith(".gz"):
        # A fixed time stamp keeps the file the same from run to run.
        with open(path, "wb") as raw, gzip.GzipFile(fileobj=raw, mode="wb", mtime=0, filename="") as f:
            f.write(data)
    else:
        with open(path, "wb") as f:
            f.write(data)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("text", help="UTF-8 text file, '-' for standard input")
    ap.add_argument("output", help="page image: NAME.pbm or NAME.pgm, optionally .gz, or NAME.pdf")
    ap.add_argument("--font", default="dejavu-serif", help="short name or font file (default dejavu-serif)")
    ap.add_argument("--size", type=float, default=12, help="font size in points (default 12)")
    ap.add_argument("--dpi", type=int, default=300, help="resolution (default 300)")
    ap.add_argument("--leading", type=float, default=1.25, help="line distance in font sizes (default 1.25)")
    ap.add_argument("--margin", type=float, default=0.25, help="margin on every side in inches (default 0.25)")
    ap.add_argument("--width", type=int, default=0, help="page width in pixels (default: the widest line)")
    ap.add_argument("--tab", type=float, default=72, help="tab stop distance in points (default 72)")
    ap.add_argument("--truth", help="also write the ground truth to this file")
    ap.add_argument("--heights", help="also write the true guide lines of every line to this file")
    ap.add_argument("--directives", action="store_true", help='obey ".size PT" and ".font NAME" lines')
    ap.add_argument("--rotate", type=float, default=0, help="turn the page clockwise by this many degrees")
    args = ap.parse_args()

    base = args.output[:-3] if args.output.endswith(".gz") else args.output
    if not (base.endswith(".pbm") or base.endswith(".pgm") or args.output.endswith(".pdf")):
        sys.exit("render-page.py: the output name must end in .pbm or .pgm (optionally .gz), or .pdf")
    try:
        src = sys.stdin if args.text == "-" else open(args.text, encoding="utf-8")
        with src:
            texts = src.read().split("\f")
    except (OSError, UnicodeDecodeError) as e:
        sys.exit(f"render-page.py: cannot read {args.text}: {e}")
    if args.heights and len(texts) > 1:
        sys.exit("render-page.py: --heights takes a text of one page")

    pages, all_lines = [], []
    for number, text in enumerate(texts):
        lines = text.splitlines()
        while lines and not lines[-1].strip():
            lines.pop()
        while number > 0 and lines and not lines[0].strip():
            lines.pop(0)  # the line end after the form feed
        page, placed, forward = render(lines, args)
        pages.append(page)
        all_lines += [p[4] for p in placed]
    if args.output.endswith(".pdf"):
        write_pdf(pages, args.output, args.dpi)
    else:
        write_pnm(pages, args.output, base.endswith(".pbm"))
    if args.truth:
        with open(args.truth, "w", encoding="utf-8") as f:
            f.write(truth_of(all_lines))
    if args.heights:
        write_heights(args.heights, placed, round(args.margin * args.dpi), forward, args.rotate)


def render(lines, args):
    """One page image (grey) with the lines set on it, the placed lines, and
    the map from page to image coordinates."""
    lines = parse_lines(lines, args.directives, args.font, args.size)
    fonts = {}

    def font_of(name, size):
        px = round(size * args.dpi / 72)
        if (name, px) not in fonts:
            fonts[(name, px)] = load_font(name, px)
        return fonts[(name, px)], px

    margin = round(args.margin * args.dpi)
    tab_px = max(1, round(args.tab * args.dpi / 72))

    # Every line is placed a line distance of the larger of its own size and
    # the previous line's size below the previous one: a page of one size
    # gets the plain leading.
    placed, y, prev_px, max_descent = [], margin, 0, 0
    for name, size, line in lines:
        font, px = font_of(name, size)
        ascent, descent = font.getmetrics()
        step = round(max(px, prev_px) * args.leading)
        if not line.strip():
            y += round(px * args.leading) // 2
            continue
        y = y + ascent if not placed else y + step
        placed.append((y, font, name, size, line, expand_tabs(line, font, tab_px)))
        prev_px = px
        max_descent = descent
    widest = max((x + p[1].getlength(t, **LAYOUT) for p in placed for x, t in p[5]), default=0)
    width = args.width or int(widest) + 2 * margin + 1
    height = y + max_descent + margin + 1 if placed else 2 * margin + 1

    page = Image.new("L", (width, height), 255)
    draw = ImageDraw.Draw(page)
    for baseline, font, _, _, _, pieces in placed:
        for x, text in pieces:
            draw.text((margin + x, baseline), text, font=font, fill=0, anchor="ls", **LAYOUT)
    forward = lambda x, y: (x, y)
    if args.rotate:
        page, forward = rotate_page(page, args.rotate)
    return page, placed, forward


def write_heights(path, placed, margin, forward, degrees):
    slope = math.tan(math.radians(degrees))
    rows = ["line\tx0\tx1\txmid\tm1\tm2\tm3\tm4\tslope\tsize\tfont\ttext"]
    n = 0
    for baseline, font, name, size, line, pieces in placed:
        text = re.sub(r"[ \t]+", " ", line).strip()
        if not text:
            continue
        n += 1
        x0 = margin + pieces[0][0]
        x1 = margin + max(x + font.getlength(t, **LAYOUT) for x, t in pieces)
        xm = (x0 + x1) / 2
        X0 = forward(x0, baseline)[0]
        X1 = forward(x1, baseline)[0]
        XM = forward(xm, baseline)[0]
        # A row r of ink covers r .. r+1; its middle is followed through the
        # turn, at the column of the line's middle.
        m = []
        for off in guide_offsets(font):
            yc = baseline + off + 0.5
            tx, ty = forward(xm, yc)
            # Along the turned guide line to the column XM.
            m.append(math.floor(ty + slope * (XM - tx)))
        rows.append(
            f"{n}\t{round(X0)}\t{round(X1)}\t{round(XM)}\t{m[0]}\t{m[1]}\t{m[2]}\t{m[3]}\t{slope:.6f}"
            f"\t{size:g}\t{os.path.basename(FONTS.get(name, name))}\t{text}"
        )
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(rows) + "\n")

if __name__ == "__main__":
    main()
