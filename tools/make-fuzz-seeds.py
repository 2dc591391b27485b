#!/usr/bin/env python3
"""Writes small valid seed inputs for the fuzz targets.

Usage: make-fuzz-seeds.py DIR

DIR/pnm/ gets all six PNM forms (with comments, odd widths, 16-bit
samples) and streams of several images; DIR/pcx/ gets PCX files with 1-bit
and 8-bit planes, plain and run-length coded, one and several planes;
DIR/pipeline/ gets small pages of text for the whole recognition run, as
the pipeline target reads them: a byte of width - 1, a byte of height - 1,
then the grey values row by row.  DIR/barcode/ gets element widths of
symbols of every symbology the barcode target decodes, and the same
symbols as pages of bars.  DIR/db/ gets pattern databases as the
database target reads them: the list file db.lst, a zero byte, then the
pattern image p.pbm (the target's directory also holds a valid q.pgm).
"""
import os
import struct
import sys


def pnm_seeds():
    seeds = {
        "p1.pbm": b"P1\n# tiny\n5 3\n0 1 0 1 0\n1 1 1 1 1\n0 0 0 0 1\n",
        "p1-packed.pbm": b"P1 4 2\n01101001",
        "p2.pgm": b"P2\n3 2\n255\n0 128 255\n# row two\n7 200 64\n",
        "p2-maxval15.pgm": b"P2 4 1 15\n0 5 10 15\n",
        "p2-16bit.pgm": b"P2 2 2 65535\n0 4660\n65280 65535\n",
        "p3.ppm": b"P3\n2 2\n255\n255 0 0  0 255 0\n0 0 255  255 255 255\n",
        "p3-16bit.ppm": b"P3 1 1 65535\n65535 32768 0\n",
        "p4-width10.pbm": b"P4\n10 2\n" + bytes([0xAA, 0xC0, 0x55, 0x40]),
        "p4-width8.pbm": b"P4 8 3\n" + bytes([0x81, 0x42, 0x3C]),
        "p5.pgm": b"P5\n# comment\n4 2\n255\n" + bytes([0, 64, 128, 255, 255, 128, 64, 0]),
        "p5-16bit.pgm": b"P5 2 2 65535\n" + bytes([0x12, 0x34, 0xFF, 0x00, 0x00, 0xFF, 0x80, 0x80]),
        "p6.ppm": b"P6 2 1 255\n" + bytes([255, 0, 0, 10, 20, 30]),
        "p6-16bit.ppm": b"P6 1 1 65535\n" + bytes([0xFF, 0xFF, 0x80, 0x00, 0x00, 0x01]),
        "comment-in-number.pgm": b"P5 1#split\n2 1 255\n" + bytes(12),
        "stream-p5-p5.pgm": b"P5 1 1 255\n\x10P5 2 1 255\n\x20\x30",
        "stream-mixed.pnm": b"P5 2 1 255\n\x01\x02P2 1 1 255\n9\nP4 3 1\n\xa0P1 1 1 0\n",
        "stream-p6-p3.ppm": b"P6 1 1 255\n\x01\x02\x03P3 1 1 255\n4 5 6\n",
    }
    return seeds


def pcx_file(encoding, bits, width, height, planes, bytes_per_line, data, palette=1):
    header = struct.pack(
        "<BBBBHHHHHH48sBBHH58s",
        10, 5, encoding, bits, 0, 0, width - 1, height - 1, 300, 300,
        bytes(48), 0, planes, bytes_per_line, palette, bytes(58))
    assert len(header) == 128
    return header + data


def rle(line):
    """Run-length codes one scan line the way PCX writers do."""
    out = bytearray()
    i = 0
    while i < len(line):
        run = 1
        while i + run < len(line) and line[i + run] == line[i] and run < 63:
            run += 1
        if run > 1 or line[i] > 191:
            out += bytes([0xC0 | run, line[i]])
        else:
            out.append(line[i])
        i += run
    return bytes(out)


def pcx_seeds():
    mono_rows = [bytes([0xAA, 0xC0]), bytes([0xFF, 0xFF]), bytes([0x00, 0x3F])]
    grey_rows = [bytes([0, 50, 200, 255]), bytes([255, 255, 255, 9]), bytes([1, 2, 3, 4])]
    rgb_rows = [[bytes([10, 20]), bytes([30, 40]), bytes([50, 60])],
                [bytes([255, 255]), bytes([0, 0]), bytes([200, 201])]]
    ega_rows = [[bytes([0x80]), bytes([0xC0]), bytes([0x20]), bytes([0x10])]]
    return {
        "mono-plain.pcx": pcx_file(0, 1, 10, 3, 1, 2, b"".join(mono_rows)),
        "mono-rle.pcx": pcx_file(1, 1, 10, 3, 1, 2, b"".join(rle(r) for r in mono_rows)),
        "grey-plain.pcx": pcx_file(0, 8, 3, 3, 1, 4, b"".join(grey_rows), palette=2),
        "grey-rle.pcx": pcx_file(1, 8, 3, 3, 1, 4, b"".join(rle(r) for r in grey_rows), palette=2)
        + b"\x0c" + bytes(768),
        "rgb-rle.pcx": pcx_file(1, 8, 2, 2, 3, 2,
                                b"".join(rle(p) for row in rgb_rows for p in row)),
        "ega-planes.pcx": pcx_file(0, 1, 8, 1, 4, 1, b"".join(p for row in ega_rows for p in row)),
        "rle-across-lines.pcx": pcx_file(1, 8, 2, 2, 1, 2, bytes([0xC3, 0x07, 0x01, 0x02])),
        "truncated.pcx": pcx_file(1, 8, 4, 4, 1, 4, bytes([1, 2, 3, 0xC2])),
    }


# A 5x7 bitmap font for the letters of the pipeline seed texts, so that the
# seeds need nothing beyond Python itself.
FONT = {
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "c": [".....", ".....", ".###.", "#....", "#....", "#...#", ".###."],
    "d": ["....#", "....#", ".##.#", "#..##", "#...#", "#...#", ".####"],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "f": ["..##.", ".#..#", ".#...", "###..", ".#...", ".#...", ".#..."],
    "h": ["#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#"],
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    "l": [".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "n": [".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "w": [".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."],
    "x": [".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
    "t": [".#...", ".#...", "###..", ".#...", ".#...", ".#..#", "..##."],
    "m": [".....", ".....", "##.#.", "#.#.#", "#.#.#", "#...#", "#...#"],
    "s": [".....", ".....", ".####", "#....", ".###.", "....#", "####."],
    "b": ["#....", "#....", "#.##.", "##..#", "#...#", "#...#", "####."],
    "k": ["#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    ".": [".....", ".....", ".....", ".....", ".....", ".##..", ".##.."],
    ",": [".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."],
    "-": [".....", ".....", ".....", "#####", ".....", ".....", "....."],
    ":": [".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."],
    ";": [".....", ".##..", ".##..", ".....", ".##..", "..#..", ".#..."],
    "'": ["..#..", "..#..", ".#...", ".....", ".....", ".....", "....."],
    "=": [".....", ".....", "#####", ".....", "#####", ".....", "....."],
    "_": [".....", ".....", ".....", ".....", ".....", ".....", "#####"],
    "~": [".#...", "#.#.#", "...#.", ".....", ".....", ".....", "....."],
    "^": ["..#..", ".#.#.", "#...#", ".....", ".....", ".....", "....."],
    "v": [".....", ".....", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    "V": ["#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#..", "..#.."],
    "\u00e4": [".#.#.", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "\u00e9": ["...#.", "..#..", ".###.", "#...#", "#####", "#....", ".###."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


def render(lines, scale=1, margin=3, ink=0, paper=255, gap=3):
    """Sets the lines in the bitmap font: a grey page as rows of bytes."""
    cols = max(len(t) for t in lines) * 6 * scale + 2 * margin
    rows = len(lines) * (7 + gap) * scale + 2 * margin
    page = [[paper] * cols for _ in range(rows)]
    for n, text in enumerate(lines):
        top = margin + n * (7 + gap) * scale
        for k, ch in enumerate(text):
            for y, row in enumerate(FONT[ch]):
                for x, dot in enumerate(row):
                    if dot == "#":
                        for dy in range(scale):
                            for dx in range(scale):
                                page[top + y * scale + dy][margin + (k * 6 + x) * scale + dx] = ink
    return page


def blur(page):
    """A 3x3 box blur: anti-aliased edges like a scanned grey page."""
    h, w = len(page), len(page[0])
    out = [[0] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            near = [page[j][i] for j in range(max(0, y - 1), min(h, y + 2))
                    for i in range(max(0, x - 1), min(w, x + 2))]
            out[y][x] = sum(near) // len(near)
    return out


def speckle(page, every=37):
    """Flips a regular scatter of pixels: dust on the page, holes in the ink."""
    out = [row[:] for row in page]
    k = 0
    for row in out:
        for x in range(len(row)):
            k = (k * 1103515245 + 12345) & 0x7FFFFFFF
            if k % every == 0:
                row[x] = 255 - row[x]
    return out


def shear(page, step=12):
    """Shifts the columns down one row every STEP columns: a tilted line."""
    h, w = len(page), len(page[0])
    extra = w // step
    out = [[255] * w for _ in range(h + extra)]
    for y in range(h):
        for x in range(w):
            out[y + x // step][x] = page[y][x]
    return out


def framed(page):
    """Draws a border line round the page, as around a table or a picture."""
    out = [row[:] for row in page]
    h, w = len(out), len(out[0])
    for x in range(w):
        out[0][x] = out[h - 1][x] = 0
    for y in range(h):
        out[y][0] = out[y][w - 1] = 0
    return out


def page_bytes(page, switches=0):
    """The pipeline target's input: width - 1, height - 1, then the grey rows.

    The target takes its switches from the input size (bit 0: traces, bit 1:
    lines found zone by zone, bit 2: packing, bit 3: digits only), so bytes
    that the page does not use are added to reach that size."""
    h, w = len(page), len(page[0])
    assert 1 <= w <= 256 and 1 <= h <= 256
    data = bytes([w - 1, h - 1]) + bytes(v for row in page for v in row)
    return data + bytes(255 for _ in range((switches - len(data)) % 16))


def columns(left, right):
    """Two pages side by side with a wide white gutter: a two-column page."""
    h = max(len(left), len(right))
    gutter = [255] * 16
    pad = lambda p, n: p + [[255] * len(p[0]) for _ in range(n - len(p))]
    return [a + gutter + b for a, b in zip(pad(left, h), pad(right, h))]


def pipeline_seeds():
    words = render(["hello world"], scale=2)
    two = render(["The fox", "42 red, a lid."], scale=2)
    cols = columns(render(["a cat", "on the", "mat"], scale=2),
                   render(["lit red", "dots"], scale=2))
    seeds = {
        "tiny-word.page": page_bytes(render(["Tarn"])),
        "hello-scale2.page": page_bytes(words),
        "two-lines.page": page_bytes(two),
        "grey-blurred.page": page_bytes(blur(render(["tail hen"], scale=3))),
        "speckled.page": page_bytes(speckle(two)),
        "inverted.page": page_bytes(render(["white on - dark"], ink=255, paper=0)),
        "tilted.page": page_bytes(shear(render(["a tilted line of text"], scale=1))),
        "framed.page": page_bytes(framed(render(["in a box", "2 lines"], scale=2, margin=6))),
        "small-pitch.page": page_bytes(render(["fix the 42 holes"], scale=1, gap=1)),
        "blank.page": page_bytes([[255] * 40 for _ in range(20)]),
        "one-dot.page": bytes([0, 0, 0]),
        "barcode.page": page_bytes(bar_page(ean_modules("96385074"), module=2, height=40)),
    }
    marks = render(["v: a; b'c = d_e", "V ~ ^ \u00e4 \u00e9, x."], scale=2)
    seeds["marks.page"] = page_bytes(marks)
    seeds["marks-traced-packed.page"] = page_bytes(marks, 1 | 4)
    seeds["marks-digits.page"] = page_bytes(marks, 8)
    seeds["marks-grey.page"] = page_bytes(blur(render(["a: b; 'c' = v ~ ^"], scale=2)), 5)
    # The same pages with the traces on, and found zone by zone.
    for name, page in (("two-lines", two), ("columns", cols), ("tilted", shear(words))):
        for switches, kind in ((0, "plain"), (1, "traced"), (2, "zones"), (3, "zones-traced")):
            seeds[f"{name}-{kind}.page"] = page_bytes(page, switches)
    return seeds


# Element widths in modules of one symbol of each symbology, from the
# published tables: bar, space, ..., ending with a bar.
EAN_L = ["3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112"]
EAN13_PARITY = ["LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"]


def ean_modules(digits):
    """EAN-13 (13 digits) or EAN-8 (8 digits), check digit included."""
    out = "111"
    body = digits[1:] if len(digits) == 13 else digits
    parity = (EAN13_PARITY[int(digits[0])] + "RRRRRR") if len(digits) == 13 else "LLLLRRRR"
    for i, d in enumerate(body):
        if i == len(body) // 2:
            out += "11111"
        p = EAN_L[int(d)]
        out += p[::-1] if parity[i] == "G" else p
    return out + "111"


def addon_modules(digits, parities):
    out = "112"
    for i, d in enumerate(digits):
        if i:
            out += "11"
        p = EAN_L[int(d)]
        out += p[::-1] if parities[i] == "G" else p
    return out


CODE39 = {"*": "nwnnwnwnn", "A": "wnnnnwnnw", "B": "nnwnnwnnw", "K": "wnnnnnnww", "1": "wnnwnnnnw"}


def code39_modules(text, wide=3):
    out = ""
    for i, ch in enumerate(text):
        out += "".join(str(wide) if e == "w" else "1" for e in CODE39[ch])
        if i + 1 < len(text):
            out += "1"
    return out


# Code 128 set C "1234": start C, 12, 34, check 82, stop.
CODE128_1234 = "211232" "112232" "131123" "121241" "2331112"
# Set B "Ab": start B, 33, 66, check (104 + 33 + 132) mod 103 = 63, stop.
CODE128_AB = "211214" "111323" "121421" "111224" "2331112"


def bar_page(modules, module, height, margin=10):
    """A symbol as a grey page: black bars on white with a quiet zone."""
    row = [255] * margin
    for i, m in enumerate(modules):
        row += [0 if i % 2 == 0 else 255] * (module * int(m))
    row += [255] * margin
    blank = [255] * len(row)
    return [blank] * 4 + [row] * height + [blank] * 4


def barcode_seeds():
    symbols = {
        "ean13": ean_modules("4006381333931"),
        "ean8": ean_modules("96385074"),
        "addon2": addon_modules("07", "LG"),
        "addon5": addon_modules("52495", "GLLLG"),
        "code39": code39_modules("*AB*"),
        "code39-narrow": code39_modules("*K1*", wide=2),
        "code128-c": CODE128_1234,
        "code128-b": CODE128_AB,
    }
    seeds = {}
    for name, modules in symbols.items():
        widths = [int(m) for m in modules]
        for module in (1, 2, 3):
            seeds[f"{name}-m{module}.widths"] = bytes([0] + [module * w for w in widths] + [0])
        # Pages: elements white, black, ... from the left (the first one a
        # quiet zone); every form and the traces on one seed or another.
        for module, flags in ((2, 0), (3, 1 | (3 << 1))):
            runs = [15] + [module * w - 1 for w in widths] + [15]
            seeds[f"{name}-m{module}.page"] = bytes([1, flags, 60] + runs)
    seeds["strokes.page"] = bytes([1, 1, 40] + [7, 2] * 10 + [7])
    return seeds


def db_seeds():
    p4 = b"P4\n10 3\n" + bytes([0xFF, 0xC0, 0x81, 0x40, 0xFF, 0xC0])
    p5_twice = b"P5 2 1 255\n\x00\xffP5 2 1 255\n\xff\x00"
    return {
        "line-forms.db": b"# name meaning\nq.pgm A\nq.pgm 00e4\nq.pgm 20ac\nq.pgm e4\n"
                         b"q.pgm,x\nq.pgm;y\nq.pgm\t \"ffi\"\nq.pgm \"a\"b\"\nq.pgm\r\n\n \t\n\0",
        "bad-strings.db": b"q.pgm \"open\nq.pgm \"\"\nq.pgm \"\n\0",
        "long-line.db": b"#" + b"c" * 300 + b"\nq.pgm \"" + b"s" * 300 + b"\"\nq.pgm Z\n\0",
        "look-alikes.db": b"q.pgm l\nq.pgm 1\nq.pgm |\nq.pgm I\nq.pgm 0\nq.pgm O\nq.pgm Q\n\0",
        "utf8.db": "q.pgm é\nq.pgm €\n".encode("utf-8") + b"q.pgm \xe9\n\0",
        "own-image.db": b"p.pbm Z\nq.pgm z\n\0" + p4,
        "grey-image.db": b"p.pbm \"gr\"\n\0P2 3 2 15\n0 15 7\n15 0 15\n",
        "bad-image.db": b"p.pbm A\n\0P7 junk",
        "two-images.db": b"p.pbm A\n\0" + p5_twice,
        "empty-image.db": b"p.pbm A\n\0",
        "missing-image.db": b"none.pbm A\n\0",
        "answer-ctrl-a.db": b"ffi\x01\n\0",
        "answer-alt-ret.db": "é\x1b\n".encode("utf-8") + b"\0",
    }


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-fuzz-seeds.py DIR")
    for sub, seeds in (("pnm", pnm_seeds()), ("pcx", pcx_seeds()), ("pipeline", pipeline_seeds()),
                        ("barcode", barcode_seeds()), ("db", db_seeds())):
        folder = os.path.join(sys.argv[1], sub)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
