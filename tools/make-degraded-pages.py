#!/usr/bin/python3
"""Render degraded prose pages with exact ground truth, to study how
scanning damage turns into wrong characters.

Prose (the licence texts of /usr/share/common-licenses, ASCII lines only)
is set ragged right in the regular faces of tools/faces.tsv (the `tune`
set, or with --set heldout the faces kept for measuring) at
10 and 12 pt, 300 dpi, on text blocks of 4 x 5.33 inches, and then
damaged in one of these ways:

  scan      blur (0.5-0.9 px), grey noise (sigma 8-14), paper 225-240 and
            ink 40-60, kept grey: the page threshold is tarn's to find
  scan-bw   the same, thresholded at 120-150 (a 1-bit scanner)
  specks    a clean 1-bit page with salt and pepper: black specks of
            1-3 px and white holes of 1-2 px scattered over the page
  thick     blurred and thresholded light (ink spread: letters glue)
  thin      blurred and thresholded dark (ink eroded: letters break)
  uneven    grey with the paper shading from 250 to 170 across the page
            and noise, so no single threshold fits the whole page

Requirements: python3-pil, python3-numpy and the font packages of
tools/faces.tsv.

    tools/make-degraded-pages.py OUTDIR [--seed N] [--faces N] [--set tune|heldout]

writes OUTDIR/*.pgm|pbm, OUTDIR/*.gt.txt and OUTDIR/manifest.tsv (the
columns bench/accuracy.py reads; `condition` is the damage above).
"""

import argparse
import os
import random
import re
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
DPI = 300
WIDTH, HEIGHT = 1200, 1600
MARGIN = 70
CONDITIONS = ("scan", "scan-bw", "specks", "thick", "thin", "uneven")
TEXTS = ("GPL-3", "Apache-2.0", "MPL-2.0", "GFDL-1.3", "Artistic", "LGPL-2.1")


def regular_faces(which):
    faces = []
    with open(os.path.join(HERE, "faces.tsv"), encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        for line in f:
            row = dict(zip(header, line.rstrip("\n").split("\t")))
            if row.get("set") == which and row.get("style") == "regular" \
                    and os.path.exists(row["file"]):
                faces.append(row)
    return faces


def prose_words(rng):
    name = rng.choice(TEXTS)
    with open(os.path.join("/usr/share/common-licenses", name), encoding="utf-8",
              errors="replace") as f:
        text = f.read()
    words = [w for w in text.split() if all(32 < ord(c) < 127 for c in w)
             and not re.fullmatch(r"[-=_*.]{3,}", w)]
    start = rng.randrange(0, max(1, len(words) - 600))
    return words[start:start + 600]


def set_lines(words, font, width):
    lines, cur = [], []
    for w in words:
        trial = " ".join(cur + [w])
        if cur and font.getlength(trial) > width:
            lines.append(" ".join(cur))
            cur = [w]
        else:
            cur.append(w)
    if cur:
        lines.append(" ".join(cur))
    return lines


def render(face, pt, rng):
    px = round(pt * DPI / 72)
    font = ImageFont.truetype(face["file"], px)
    step = round(px * 1.45)
    lines = set_lines(prose_words(rng), font, WIDTH - 2 * MARGIN)
    lines = lines[:(HEIGHT - 2 * MARGIN) // step]
    img = Image.new("L", (WIDTH, HEIGHT), 255)
    d = ImageDraw.Draw(img)
    for i, line in enumerate(lines):
        d.text((MARGIN, MARGIN + i * step), line, font=font, fill=0)
    return img, lines


def scanned(img, rng, nrng, paper=None, ink=None):
    blur = rng.uniform(0.5, 0.9)
    a = np.asarray(img.filter(ImageFilter.GaussianBlur(blur)), dtype=np.float64) / 255.0
    paper = rng.uniform(225, 240) if paper is None else paper
    ink = rng.uniform(40, 60) if ink is None else ink
    a = ink + (paper - ink) * a
    a += nrng.normal(0, rng.uniform(8, 14), a.shape)
    return a, "blur=%.2f paper=%.0f ink=%.0f" % (blur, np.mean(paper), ink)


def degrade(img, cond, rng, nrng):
    """Returns (image, is_bitmap, params)."""
    if cond in ("scan", "scan-bw"):
        a, params = scanned(img, rng, nrng)
        if cond == "scan":
            return Image.fromarray(np.clip(a, 0, 255).astype(np.uint8)), False, params
        t = rng.randint(120, 150)
        return Image.fromarray(np.where(a < t, 0, 255).astype(np.uint8)), True, \
            params + " threshold=%d" % t
    if cond == "specks":
        a = np.where(np.asarray(img) < 128, 0, 255).astype(np.uint8)
        n_black = rng.randint(300, 900)
        n_white = rng.randint(200, 600)
        for n, value, sizes in ((n_black, 0, (1, 2, 2, 3)), (n_white, 255, (1, 1, 2))):
            for _ in range(n):
                s = rng.choice(sizes)
                y = rng.randrange(0, HEIGHT - s)
                x = rng.randrange(0, WIDTH - s)
                a[y:y + s, x:x + s] = value
        return Image.fromarray(a), True, "black=%d white=%d" % (n_black, n_white)
    if cond in ("thick", "thin"):
        blur = rng.uniform(0.6, 1.0)
        a = np.asarray(img.filter(ImageFilter.GaussianBlur(blur)), dtype=np.float64)
        a += nrng.normal(0, 6, a.shape)
        t = rng.randint(185, 205) if cond == "thick" else rng.randint(55, 75)
        return Image.fromarray(np.where(a < t, 0, 255).astype(np.uint8)), True, \
            "blur=%.2f threshold=%d" % (blur, t)
    if cond == "uneven":
        x = np.linspace(0.0, 1.0, WIDTH)[None, :]
        y = np.linspace(0.0, 1.0, HEIGHT)[:, None]
        paper = 250 - 80 * (0.6 * x + 0.4 * y)
        a, params = scanned(img, rng, nrng, paper=paper, ink=rng.uniform(30, 45))
        return Image.fromarray(np.clip(a, 0, 255).astype(np.uint8)), False, params + " shade=250-170"
    raise ValueError(cond)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("out")
    ap.add_argument("--seed", type=int, default=2612)
    ap.add_argument("--faces", type=int, default=12, help="how many faces (0: all)")
    ap.add_argument("--set", default="tune", choices=("tune", "heldout"),
                    help="the faces of tools/faces.tsv to use: tune faces to tune on, heldout faces to measure")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    nrng = np.random.default_rng(args.seed)
    faces = regular_faces(args.set)
    rng.shuffle(faces)
    if args.faces:
        faces = faces[:args.faces]
    os.makedirs(args.out, exist_ok=True)
    rows = []
    k = 0
    for face in faces:
        fid = re.sub(r"[^A-Za-z0-9]+", "", face["family"]).lower()
        for cond in CONDITIONS:
            pt = rng.choice((10, 12))
            img, lines = render(face, pt, rng)
            out, bitmap, params = degrade(img, cond, rng, nrng)
            k += 1
            stem = "dg%03d-%s-%dpt-%s" % (k, fid, pt, cond)
            name = stem + (".pbm" if bitmap else ".pgm")
            (out.convert("1") if bitmap else out).save(os.path.join(args.out, name))
            with open(os.path.join(args.out, stem + ".gt.txt"), "w", encoding="utf-8") as f:
                f.write("\n".join(lines) + "\n")
            rows.append((name, stem + ".gt.txt", face["family"], str(pt), str(DPI), cond, params))
    with open(os.path.join(args.out, "manifest.tsv"), "w", encoding="utf-8") as f:
        f.write("image\tgt\tfamily\tsize_pt\tdpi\tcondition\tparams\n")
        for r in rows:
            f.write("\t".join(r) + "\n")
    print("%d pages in %s" % (len(rows), args.out))


if __name__ == "__main__":
    sys.exit(main())
