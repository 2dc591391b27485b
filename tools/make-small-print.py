#!/usr/bin/python3
"""Render pages of small print and of text on tints, with exact truth.

    tools/make-small-print.py OUTDIR [--faces tools/faces.tsv]

writes OUTDIR/*.pbm (and .pgm), OUTDIR/*.gt.txt and OUTDIR/manifest.tsv (columns
image, gt, condition, dpi, face, pt as bench/accuracy.py and
bench/real-pages.py read them).

Two sets of pages:

- small print: a paragraph of prose (capitals, digits, punctuation) in
  the regular style of several tune faces at 7, 8, 9 and 10 pt, at 150
  and 200 dpi, set solid-ish (line pitch 1.2 em) the way footnotes and
  dense tables are, thresholded at mid grey.  Condition "small-DPI".
- the same in grey (PGM) at 150 dpi, 7 and 8 pt, six faces, for the
  engine's own threshold.  Condition "grey-150".
- tints: text on a light clustered-dot screen (pitches of 3 to 6 px,
  levels 8 to 30 %, at 0 and 45 degrees), at 300 and 200 dpi, 8 to 11 pt,
  with a screened picture block beside some of them.  Condition "tint".

Only `tune` faces of faces.tsv are used, so the pages may be used to tune.
Requirements: python3-pil and the font packages of those faces.
"""

import argparse
import importlib.util
import math
import os
import random

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))

SMALL_FACES = ("DejaVu Serif", "DejaVu Sans", "Liberation Serif", "Liberation Sans", "Nimbus Roman",
               "Nimbus Sans", "FreeSerif", "FreeSans", "Gentium Plus", "C059")
GREY_FACES = ("DejaVu Sans", "Liberation Serif", "Nimbus Roman", "FreeSerif", "Gentium Plus", "Liberation Sans")
TINT_FACES = ("Liberation Sans", "DejaVu Serif", "Nimbus Roman", "FreeSans")

PROSE = (
    "The annual report for 2025 shows that net sales rose by 4.7% to $312 million, while costs of "
    "goods sold stayed near 61% of revenue. Operating income was $48.2 million (2024: $41.9 million). "
    "Cash flow from operations funded capital spending of $17 million and a dividend of 86 cents per "
    "share. See Note 12 for details of the credit facility, which matures in June 2029 and bears "
    "interest at SOFR plus 1.35%. The Board approved a buyback of up to 2,500,000 shares; as of "
    "March 31, some 640,000 had been bought at an average price of $23.18. Quarterly figures are "
    "unaudited. Amounts may not add up due to rounding. Forward-looking statements involve risks, "
    "such as changes in demand, exchange rates, supply chains and laws, which could cause results to "
    "differ from those expressed here. Jack Quinn, Vice President of Finance, can be reached at the "
    "Zurich office or by mail to P.O. Box 7093, Dover, DE 19903. Exhibit 31.1 lists every subsidiary "
    "with its jurisdiction of incorporation and the percentage of voting equity held by the Group."
).split()


def read_faces(path):
    faces = {}
    with open(path, encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        for line in f:
            row = dict(zip(header, line.rstrip("\n").split("\t")))
            if row.get("set") == "tune" and row.get("style") == "regular" and os.path.exists(row["file"]):
                faces.setdefault(row["family"], row["file"])
    return faces


def lines_of(rng, font, width, nlines):
    """Lines of the prose, starting at a random word, that fit the width."""
    start = rng.randrange(len(PROSE))
    words = PROSE[start:] + PROSE[:start]
    out, i = [], 0
    while len(out) < nlines:
        line = words[i % len(words)]
        i += 1
        while font.getlength(line + " " + words[i % len(words)]) <= width:
            line += " " + words[i % len(words)]
            i += 1
        out.append(line)
    return out


def screen(img, box, level, pitch, angle):
    """Clustered-dot halftone of grey level (0 white .. 1 black) in box: the
    office-page generator's screen."""
    office_pages().screen(img, box, level, pitch, angle=angle)


def office_pages():
    spec = importlib.util.spec_from_file_location(
        "make_office_pages", os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-office-pages.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def save(out, name, img, truth, rows, meta, grey=False):
    if grey:
        img.save(os.path.join(out, name + ".pgm"))
    else:
        img.point(lambda v: 0 if v < 128 else 255).convert("1").save(os.path.join(out, name + ".pbm"))
    with open(os.path.join(out, name + ".gt.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(truth) + "\n")
    rows.append([name + (".pgm" if grey else ".pbm"), name + ".gt.txt"] + meta)


def small_page(rng, path, pt, dpi):
    px = round(pt * dpi / 72)
    font = ImageFont.truetype(path, px)
    margin = dpi // 3
    width = round(5.5 * dpi)
    lines = lines_of(rng, font, width, 14)
    step = round(px * 1.2)
    img = Image.new("L", (width + 2 * margin, 2 * margin + step * len(lines)), 255)
    d = ImageDraw.Draw(img)
    for i, t in enumerate(lines):
        d.text((margin, margin + i * step), t, font=font, fill=0)
    return img, lines


def tint_page(rng, path, pt, dpi, level, pitch, angle, picture):
    px = round(pt * dpi / 72)
    font = ImageFont.truetype(path, px)
    margin = dpi // 3
    text_w = round(4.5 * dpi)
    pic_w = round(1.5 * dpi) if picture else 0
    lines = lines_of(rng, font, text_w, 10)
    step = round(px * 1.4)
    W = 2 * margin + text_w + (pic_w + margin if picture else 0) + px
    H = 2 * margin + step * len(lines) + px
    img = Image.new("L", (W, H), 255)
    pad = px // 2
    screen(img, (margin - pad, margin - pad, margin + text_w + pad, H - margin + pad), level, pitch, angle)
    if picture:
        x0 = margin + text_w + margin
        cx, cy, r = x0 + pic_w / 2, H / 2, min(pic_w, H) / 2
        screen(img, (x0, margin, x0 + pic_w, H - margin),
               lambda x, y: max(0.05, 0.9 - math.hypot(x - cx, y - cy) / r * 0.8), pitch, angle)
    d = ImageDraw.Draw(img)
    for i, t in enumerate(lines):
        d.text((margin, margin + i * step), t, font=font, fill=0)
    return img, lines


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("out")
    ap.add_argument("--faces", default=os.path.join(HERE, "faces.tsv"))
    a = ap.parse_args()
    faces = read_faces(a.faces)
    os.makedirs(a.out, exist_ok=True)
    rng = random.Random(20261226)
    rows = []
    for family in SMALL_FACES:
        if family not in faces:
            continue
        tag = family.replace(" ", "")
        for dpi in (150, 200):
            for pt in (7, 8, 9, 10):
                img, truth = small_page(rng, faces[family], pt, dpi)
                save(a.out, f"small-{tag}-{pt}pt-{dpi}", img, truth, rows, [f"small-{dpi}", str(dpi), family, str(pt)])
    k = 0
    for dpi, pitches in ((300, (4, 5, 6)), (200, (3, 4))):
        for pitch in pitches:
            for level in (0.08, 0.15, 0.3):
                for angle in (45, 0):
                    family = TINT_FACES[k % len(TINT_FACES)]
                    pt = (8, 9, 10, 11)[k % 4]
                    picture = k % 3 == 0
                    k += 1
                    if family not in faces:
                        continue
                    tag = family.replace(" ", "")
                    img, truth = tint_page(rng, faces[family], pt, dpi, level, pitch, angle, picture)
                    name = f"tint-{tag}-{pt}pt-{dpi}-p{pitch}-l{round(level * 100)}-a{angle}"
                    save(a.out, name, img, truth, rows, ["tint", str(dpi), family, str(pt)])
    # The same small print in grey at 150 dpi, thresholded by the engine.
    for family in GREY_FACES:
        if family not in faces:
            continue
        tag = family.replace(" ", "")
        for pt in (7, 8):
            img, truth = small_page(rng, faces[family], pt, 150)
            save(a.out, f"grey-{tag}-{pt}pt-150", img, truth, rows, ["grey-150", "150", family, str(pt)], grey=True)
    with open(os.path.join(a.out, "manifest.tsv"), "w") as f:
        f.write("image\tgt\tcondition\tdpi\tface\tpt\n")
        for r in rows:
            f.write("\t".join(r) + "\n")


if __name__ == "__main__":
    main()
