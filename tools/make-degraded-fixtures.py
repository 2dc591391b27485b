#!/usr/bin/python3
"""Render the two degraded test pages of tests/data (kept in the tree;
this script shows how they were made):

  degraded-serifs.pbm  Nimbus Roman 12 pt at 300 dpi, blurred (0.65 px),
                       grey noise (sigma 10) on paper 231 with ink 47,
                       thresholded at 128: the thin joins of the s break
                       and leave its serifs apart
  degraded-specks.pbm  DejaVu Sans 12 pt at 300 dpi, clean, with 120 black
                       specks of 2 and 3 px
  degraded.txt         their text

Requirements: python3-pil, python3-numpy, fonts-urw-base35, fonts-dejavu-core.

    tools/make-degraded-fixtures.py tests/data
"""

import os
import random
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

LINES = ["Crossing the moss, she sees his horses. Yes, it is so.",
         "The lesson is: miss no chance. Go on, then. We do.",
         "His sister says it was not easy, and it is not."]


def page(font, pt, blur, noise, paper, ink, threshold, seed, specks=0):
    rng = np.random.default_rng(seed)
    px = round(pt * 300 / 72)
    f = ImageFont.truetype(font, px)
    step = round(px * 1.45)
    img = Image.new("L", (1400, 40 + len(LINES) * step), 255)
    d = ImageDraw.Draw(img)
    for i, line in enumerate(LINES):
        d.text((20, 15 + i * step), line, font=f, fill=0)
    a = np.asarray(img.filter(ImageFilter.GaussianBlur(blur)), dtype=float) / 255
    a = ink + (paper - ink) * a + rng.normal(0, noise, a.shape)
    b = np.where(a < threshold, 0, 255).astype(np.uint8)
    r = random.Random(seed)
    for _ in range(specks):
        s = r.choice((2, 2, 3))
        y, x = r.randrange(0, b.shape[0] - s), r.randrange(0, b.shape[1] - s)
        b[y:y + s, x:x + s] = 0
    return Image.fromarray(b).convert("1")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "tests/data"
    page("/usr/share/fonts/X11/Type1/NimbusRoman-Regular.pfb", 12, 0.65, 10, 231, 47, 128, 4).save(
        os.path.join(out, "degraded-serifs.pbm"))
    page("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12, 0.0, 0, 255, 0, 128, 3, specks=120).save(
        os.path.join(out, "degraded-specks.pbm"))
    with open(os.path.join(out, "degraded.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(LINES) + "\n")


if __name__ == "__main__":
    sys.exit(main())
