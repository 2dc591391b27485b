#!/usr/bin/python3
"""Render pages full of figures with exact truth: ruled number tables,
chart tick labels and price lists, in some tune faces of tools/faces.tsv.

    tools/make-number-pages.py OUTDIR

writes OUTDIR/*.pbm, *.gt.txt and manifest.tsv (as bench/real-pages.py
reads them).  300 dpi, 1-bit.
"""

import csv
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
FACES = ["DejaVu Sans", "Liberation Serif", "Nimbus Sans"]
ITEMS = "Paper Pens Ink Desk Lamp Chair Folder Stamp Tape Clips Board Cable".split()


def tune_faces():
    with open(os.path.join(HERE, "faces.tsv")) as f:
        rows = [r for r in csv.DictReader(f, delimiter="\t") if r["set"] == "tune" and r["style"] == "regular"]
    return [(r["family"], r["file"]) for r in rows if r["family"] in FACES and os.path.exists(r["file"])]


def number(rng):
    return str(rng.choice([rng.randint(1, 99), rng.randint(100, 999), rng.randint(1000, 99999)]))


def page_table(rng, path, pt):
    f = ImageFont.truetype(path, int(pt * 300 / 72))
    widths, rh, nrows = [420, 300, 300, 300], int(pt * 7), 12
    img = Image.new("L", (120 + sum(widths), 120 + nrows * rh), 255)
    d = ImageDraw.Draw(img)
    truth = []
    for r in range(nrows):
        cells = ["Year", "Sales", "Costs", "Profit"] if r == 0 else [str(2000 + r)] + [number(rng) for _ in range(3)]
        x = 60
        for c, t in enumerate(cells):
            d.text((x + 20, 60 + r * rh + rh // 5), t, font=f, fill=0)
            x += widths[c]
        truth.append(" ".join(cells))
    for r in range(nrows + 1):
        d.line([(60, 60 + r * rh), (60 + sum(widths), 60 + r * rh)], fill=0, width=2)
    x = 60
    for w in widths + [0]:
        d.line([(x, 60), (x, 60 + nrows * rh)], fill=0, width=2)
        x += w
    return img, truth


def page_chart(rng, path, pt):
    f = ImageFont.truetype(path, int(pt * 300 / 72))
    img = Image.new("L", (2000, 1300), 255)
    d = ImageDraw.Draw(img)
    top = rng.choice([10, 50, 100, 500, 1000])
    truth = []
    for k in range(5, -1, -1):
        y = 100 + (5 - k) * 180
        d.text((60, y - 20), str(k * top), font=f, fill=0)
        truth.append(str(k * top))
    d.line([(400, 80), (400, 1000), (1900, 1000)], fill=0, width=4)
    for i in range(6):
        h = rng.randint(100, 850)
        d.rectangle([460 + i * 240, 1000 - h, 600 + i * 240, 1000], fill=0)
    years = [str(2019 + i) for i in range(6)]
    for i, yv in enumerate(years):
        d.text((460 + i * 240, 1040), yv, font=f, fill=0)
    truth.append(" ".join(years))
    return img, truth


def page_prices(rng, path, pt):
    f = ImageFont.truetype(path, int(pt * 300 / 72))
    img = Image.new("L", (1800, 160 + 12 * int(pt * 6)), 255)
    d = ImageDraw.Draw(img)
    truth = []
    for r, item in enumerate(rng.sample(ITEMS, 12)):
        price = f"{rng.randint(1, 999)}.{rng.randint(0, 99):02d}"
        y = 80 + r * int(pt * 6)
        d.text((80, y), item, font=f, fill=0)
        d.text((1700 - f.getlength(price), y), price, font=f, fill=0)
        truth.append(f"{item} {price}")
    return img, truth


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rng = random.Random(20261226)
    rows = []
    for family, path in tune_faces():
        tag = family.replace(" ", "")
        for kind, make in (("table", page_table), ("chart", page_chart), ("prices", page_prices)):
            pt = rng.choice([8, 9, 10])
            img, truth = make(rng, path, pt)
            name = f"num-{kind}-{tag}"
            img.point(lambda v: 0 if v < 128 else 255).convert("1").save(os.path.join(out, name + ".pbm"))
            with open(os.path.join(out, name + ".gt.txt"), "w") as g:
                g.write("\n".join(truth) + "\n")
            rows.append((name + ".pbm", name + ".gt.txt", kind))
    with open(os.path.join(out, "manifest.tsv"), "w") as f:
        f.write("image\tgt\tcondition\tdpi\n")
        for r in rows:
            f.write("\t".join(r) + "\t300\n")


if __name__ == "__main__":
    main()
