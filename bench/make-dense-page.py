#!/usr/bin/python3
"""Render a dense A4 page at 300 dpi (more than 10,000 components) as PBM.

  bench/make-dense-page.py OUT.pbm [FACTOR]

With FACTOR k the page is k times as wide and as high, with the same text
size and line pitch: k*k times the components (2 gives four times), to see
how the time grows with the number of components.

Small sans-serif text (7 pt, DejaVu Sans) in lines of words built from a
fixed seed, so the page is the same on every machine with the same fonts.
Needs /usr/bin/python3 with python3-pil and fonts-dejavu-core.
"""

import random
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
WIDTH, HEIGHT, DPI = 2481, 3507, 300
SYLLABLES = ["ta", "rn", "ock", "le", "ven", "mi", "sor", "pa", "gle", "nu",
             "dr", "ift", "ca", "bel", "ost", "ri", "une", "fa", "ham", "wi"]


def words(rng):
    while True:
        w = "".join(rng.choice(SYLLABLES) for _ in range(rng.randint(1, 4)))
        r = rng.random()
        if r < 0.1:
            w = w.capitalize()
        elif r < 0.15:
            w += rng.choice(",.;:")
        elif r < 0.2:
            w = str(rng.randint(0, 9999))
        yield w


def main():
    out = sys.argv[1]
    factor = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    width, height = WIDTH * factor, HEIGHT * factor
    rng = random.Random(4711)
    font = ImageFont.truetype(FONT, round(7 * DPI / 72))
    img = Image.new("L", (width, height), 255)
    draw = ImageDraw.Draw(img)
    margin, step = 120, 38
    gen = words(rng)
    y = margin
    while y + step < height - margin:
        line, x = [], margin
        while True:
            w = next(gen)
            wlen = draw.textlength(w + " ", font=font)
            if x + wlen > width - margin:
                break
            line.append(w)
            x += wlen
        draw.text((margin, y), " ".join(line), font=font, fill=0)
        y += step
    img.point(lambda v: 0 if v < 128 else 255).convert("1").save(out)


if __name__ == "__main__":
    main()
