#!/usr/bin/python3
"""Render pages that show the faults the box repair passes mend, with truth.

Writes into OUTDIR one 1-bit page per case and face, its ground truth and a
manifest.tsv that bench/accuracy.py reads, so that the skeleton score
(bench/accuracy.py --skeleton) counts boxes against characters:

  holes     rings around letters (copyright, registered, at) at small sizes,
            and words in a drawn frame
  umlauts   letters with two dots over a narrow stem (i, u, a, o, e diaeresis)
  tight     tight leading: descenders resting on the ascenders below
  broken    letters whose middle column is lost, as in a faint scan

and, in the three faces of ISSUE_FACES, the single-letter fixtures:

  letters   o e a n m h u b d, each cut by a white column through its
            middle, at 42 to 64 px
  leading   the tight lines at a leading of 0.80 to 0.95 of the body size
  rings     "o \u00a9 o \u00ae o" at 56 px
  pairs     the near misses: letter pairs that must stay two (rn cl fl ri
            ll il nn oo ee), each pair set a single pixel apart, at 42 and
            56 px

Requirements: python3-pil, fonts-dejavu-core, fonts-liberation,
fonts-urw-base35, fonts-freefont-ttf.

    tools/repair-cases.py OUTDIR
    bench/accuracy.py --corpus OUTDIR --tarn build/tarn --engines tarn --skeleton --group-by condition
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

FACES = {
    "dejavu-sans": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "liberation-serif": "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
    "nimbus-roman": "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf",
    "nimbus-sans": "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
    "freeserif": "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",
}

ISSUE_FACES = {
    "dejavu-sans": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "liberation-serif": "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
    "freesans": "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
}

TEXTS = {
    "umlauts": ["naïve Zoë über Mädchen Köln", "Müller and Brontë hear Noël", "öl ïle ÿes ärger übel"],
    "tight": ["gypsy jumping quickly by the quay", "held black diamonds flat like ledges",
              "grumpy guys enjoy giggling playfully", "tall bold fields hold the old birch"],
    "broken": ["one amber hand moved", "bound modern honey", "home bead union code"],
}


def page(lines, font, leading, dpi_size):
    size_px = dpi_size
    asc, desc = font.getmetrics()
    step = int(round(leading * size_px))
    width = max(int(font.getlength(t)) for t in lines) + 80
    height = step * len(lines) + asc + desc + 80
    img = Image.new("L", (width, height), 255)
    d = ImageDraw.Draw(img)
    for i, t in enumerate(lines):
        d.text((40, 40 + i * step), t, font=font, fill=0)
    return img, d


def broken_page(lines, font, size_px):
    """Each letter drawn alone, then its middle column erased."""
    asc, desc = font.getmetrics()
    step = int(round(1.5 * size_px))
    width = max(int(font.getlength(t)) + 4 * len(t) for t in lines) + 80
    img = Image.new("L", (width, step * len(lines) + asc + desc + 80), 255)
    for i, t in enumerate(lines):
        x = 40
        for ch in t:
            if ch == " ":
                x += font.getlength(" ") + 4
                continue
            g = Image.new("L", img.size, 255)
            ImageDraw.Draw(g).text((x, 40 + i * step), ch, font=font, fill=0)
            box = g.point(lambda v: 255 if v >= 128 else 0).getbbox() if False else None
            bw = g.point(lambda v: 0 if v < 128 else 255)
            inv = bw.point(lambda v: 255 - v)
            bb = inv.getbbox()
            if bb:
                mid = (bb[0] + bb[2]) // 2
                for yy in range(bb[1], bb[3]):
                    bw.putpixel((mid, yy), 255)
                img.paste(0, mask=bw.point(lambda v: 255 - v))
            x += font.getlength(ch) + 4
    return img


def hair_pairs_page(words, font, size_px):
    """Each word's two letters drawn alone, the second one pixel column
    right of the first one's ink."""
    asc, desc = font.getmetrics()
    width = sum(int(font.getlength(w)) + 4 for w in words) + int(font.getlength(" ")) * len(words) + 80
    img = Image.new("L", (width, asc + desc + 80), 255)
    x = 40
    for w in words:
        right = None
        for ch in w:
            g = Image.new("L", img.size, 255)
            ImageDraw.Draw(g).text((0, 40), ch, font=font, fill=0)
            bw = g.point(lambda v: 0 if v < 128 else 255)
            bb = bw.point(lambda v: 255 - v).getbbox()
            dx = x - bb[0] if right is None else right + 2 - bb[0]
            shifted = Image.new("L", img.size, 255)
            shifted.paste(bw, (dx, 0))
            img.paste(0, mask=shifted.point(lambda v: 255 - v))
            right = bb[2] - 1 + dx
        x = right + 1 + int(font.getlength(" ")) + 4
    return img


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rows = []

    def save(img, name, truth, case, face):
        img.point(lambda v: 0 if v < 128 else 255).convert("1").save(os.path.join(out, name + ".pbm"))
        with open(os.path.join(out, name + ".gt.txt"), "w", encoding="utf-8") as f:
            f.write("\n".join(truth) + "\n")
        rows.append((name + ".pbm", name + ".gt.txt", case, "300", face))

    for face, path in FACES.items():
        for case in ("umlauts", "tight"):
            size_px = int(10 * 300 / 72)
            font = ImageFont.truetype(path, size_px)
            lines = TEXTS[case]
            img, _ = page(lines, font, 0.85 if case == "tight" else 1.4, size_px)
            save(img, f"{case}-{face}", lines, case, face)
        font = ImageFont.truetype(path, int(12 * 300 / 72))
        save(broken_page(TEXTS["broken"], font, int(12 * 300 / 72)), f"broken-{face}", TEXTS["broken"], "broken", face)
        # Rings at 6 pt / 150 dpi scale (12 px), and framed words.
        for px, tag in ((12, "small"), (25, "body")):
            font = ImageFont.truetype(path, px)
            lines = ["© ® @ ©"]
            img, _ = page(lines, font, 1.5, px)
            save(img, f"holes-{tag}-{face}", lines, "holes", face)
        font = ImageFont.truetype(path, 42)
        lines = ["ab do pq"]
        img, d = page(lines, font, 1.5, 42)
        x = 40
        for word in lines[0].split(" "):
            w = font.getlength(word)
            d.rectangle([x - 6, 34, x + w + 6, 40 + 50], outline=0, width=3)
            x += w + font.getlength(" ")
        save(img, f"holes-framed-{face}", ["a b d o p q"], "holes", face)

    for face, path in ISSUE_FACES.items():
        for px in (42, 50, 56, 64):
            font = ImageFont.truetype(path, px)
            lines = ["o e a n m h u b d"]
            save(broken_page(lines, font, px), f"letters-{px}-{face}", lines, "letters", face)
        size_px = int(10 * 300 / 72)
        font = ImageFont.truetype(path, size_px)
        for leading in (0.80, 0.85, 0.90, 0.95):
            img, _ = page(TEXTS["tight"], font, leading, size_px)
            save(img, f"leading-{int(leading * 100)}-{face}", TEXTS["tight"], "leading", face)
        for px in (42, 56):
            font = ImageFont.truetype(path, px)
            words = ["rn", "cl", "fl", "ri", "ll", "il", "nn", "oo", "ee"]
            save(hair_pairs_page(words, font, px), f"pairs-{px}-{face}", [" ".join(words)], "pairs", face)
        font = ImageFont.truetype(path, 56)
        lines = ["o \u00a9 o \u00ae o"]
        img, _ = page(lines, font, 1.5, 56)
        save(img, f"rings-{face}", lines, "rings", face)

    with open(os.path.join(out, "manifest.tsv"), "w") as f:
        f.write("image\tgt\tcondition\tdpi\tfamily\n")
        for r in rows:
            f.write("\t".join(r) + "\n")


if __name__ == "__main__":
    main()
