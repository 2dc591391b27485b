#!/usr/bin/python3
"""Render a text of our own in a real font to a PBM or PGM page image.

Requirements (Debian packages):
    python3, python3-pil
    fonts-dejavu-core (DejaVu Sans, Serif, Sans Mono), and for the other
    short names fonts-liberation and fonts-urw-base35
        apt-get install python3-pil fonts-dejavu-core fonts-liberation fonts-urw-base35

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

Examples:
    tools/render-page.py --font dejavu-serif --size 12 text.txt page.pbm --truth page.txt
    tools/render-page.py --font nimbus-mono --size 12 --tab 72 table.txt table.pgm.gz
    tools/render-page.py --font dejavu-serif two-pages.txt two-pages.pdf
"""

import argparse
import gzip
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

    pages, all_lines = [], []
    for number, text in enumerate(texts):
        lines = text.splitlines()
        while lines and not lines[-1].strip():
            lines.pop()
        while number > 0 and lines and not lines[0].strip():
            lines.pop(0)  # the line end after the form feed
        pages.append(render(lines, args))
        all_lines += lines
    if args.output.endswith(".pdf"):
        write_pdf(pages, args.output, args.dpi)
    else:
        write_pnm(pages, args.output, base.endswith(".pbm"))
    if args.truth:
        with open(args.truth, "w", encoding="utf-8") as f:
            f.write(truth_of(all_lines))


def render(lines, args):
    """One page image (grey) with the lines set on it."""
    px = round(args.size * args.dpi / 72)
    font = load_font(args.font, px)
    ascent, descent = font.getmetrics()
    step = round(px * args.leading)
    margin = round(args.margin * args.dpi)
    tab_px = max(1, round(args.tab * args.dpi / 72))

    placed, y = [], margin + ascent
    for line in lines:
        if not line.strip():
            y += step // 2
            continue
        placed.append((y, expand_tabs(line, font, tab_px)))
        y += step
    widest = max((x + font.getlength(t, **LAYOUT) for _, pieces in placed for x, t in pieces), default=0)
    width = args.width or int(widest) + 2 * margin + 1
    height = y - step + descent + margin + 1 if placed else 2 * margin + 1

    page = Image.new("L", (width, height), 255)
    draw = ImageDraw.Draw(page)
    for baseline, pieces in placed:
        for x, text in pieces:
            draw.text((margin + x, baseline), text, font=font, fill=0, anchor="ls", **LAYOUT)
    return page


if __name__ == "__main__":
    main()
