#!/usr/bin/python3
"""Render words whose letters touch (negative letter spacing), with truth.

Every letter is drawn on its own and moved left by the tracking, so that
neighbours melt together as in a tight or over-inked print: rn, ri, ft, tt,
fi, ff, rm and cl in words of our own.

Requirements: python3-pil and the fonts below (Debian: fonts-dejavu-core,
fonts-liberation, fonts-urw-base35).

    tools/make-glued-pages.py OUTDIR [--tracking PX] [--size PT] [--text FILE]
                              [--faces A,B] [--name PREFIX]

writes OUTDIR/PREFIX-FACE.pbm and OUTDIR/PREFIX-FACE.gt.txt and a manifest.tsv.
"""

import argparse
import os

from PIL import Image, ImageDraw, ImageFont

FACES = {
    "dejavu-serif": "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "liberation-serif": "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
    "nimbus-roman": "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf",
    "liberation-sans": "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
}
LINES = ["barn turn modern fern", "rim trip brim rival", "soft left tattoo little",
         "fit fill fifth", "off staff coffee", "warm form storm", "clip clear cycle"]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("outdir")
    ap.add_argument("--tracking", type=float, default=3, help="pixels each letter moves left (default 3)")
    ap.add_argument("--size", type=float, default=12, help="font size in points (default 12)")
    ap.add_argument("--text", help="UTF-8 file of lines to set instead of the built-in words")
    ap.add_argument("--faces", help="comma-separated faces (default: all of " + ",".join(FACES) + ")")
    ap.add_argument("--name", default="glued", help="file name prefix (default glued)")
    a = ap.parse_args()
    tracking, size, out = a.tracking, a.size, a.outdir
    lines = LINES
    if a.text:
        with open(a.text, encoding="utf-8") as f:
            lines = [t for t in f.read().splitlines() if t.strip()]
    faces = {k: FACES[k] for k in a.faces.split(",")} if a.faces else FACES
    os.makedirs(out, exist_ok=True)
    rows = []
    for face, path in faces.items():
        px = int(round(size * 300 / 72))
        font = ImageFont.truetype(path, px)
        step = int(px * 1.6)
        width = int(max(font.getlength(t) for t in lines)) + 80
        img = Image.new("L", (width, step * len(lines) + px), 255)
        d = ImageDraw.Draw(img)
        for i, line in enumerate(lines):
            x = 40.0
            for ch in line:
                d.text((x, 30 + i * step), ch, font=font, fill=0)
                x += font.getlength(ch) - (0 if ch == " " else tracking)
        name = f"{a.name}-{face}"
        img.point(lambda v: 0 if v < 128 else 255).convert("1").save(os.path.join(out, name + ".pbm"))
        with open(os.path.join(out, name + ".gt.txt"), "w") as f:
            f.write("\n".join(lines) + "\n")
        rows.append((name + ".pbm", name + ".gt.txt", "glued", "300", face))
    with open(os.path.join(out, "manifest.tsv"), "w") as f:
        f.write("image\tgt\tcondition\tdpi\tfamily\n")
        for r in rows:
            f.write("\t".join(r) + "\n")


if __name__ == "__main__":
    main()
