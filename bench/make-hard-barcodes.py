#!/usr/bin/python3
"""Make a hard barcode set: the conditions of the barcode corpus at and past
their extremes, every symbology under every condition.

    bench/make-hard-barcodes.py [--out DIR] [--seed N] [--per-cell K]

The module patterns come from a real encoder (zint, `--dump`); the pages are
drawn here, with each bar edge placed to a fraction of a pixel so that the
pixel columns at an edge come out grey as a scanner gives them.  Needs zint,
python3-pil and python3-numpy.  Writes DIR/manifest.tsv in the columns of the
barcode corpus, so ../shared/tools/score-barcodes.py scores it as it stands.

Conditions (one per image; K images per symbology and condition):

  spread   ink spread: every bar 15-35% of a module wider (spaces narrower),
           2-3.5 px modules, slight blur and noise
  thin     thinned ink: bars 15-35% of a module narrower
           (half of the spread and thinned pages black and white, PBM)
  small    modules of 1.2-1.6 px, grey edges, blur of 0.2-0.3 module, noise
  blur     blur of 0.35-0.45 module, grey levels 20-45 and 215-240, noise 3-5
  jpeg     JPEG at quality 20-45 of a 1.5-3 px symbol
  rot      the page turned by 1-3 degrees either way (bicubic)

--stress goes past every extreme (spread and thinning of 35-50%, modules
of 1.0-1.2 px, blur of 0.45-0.6 module, JPEG at quality 8-20, rotation of
3-5 degrees): a set where many symbols cannot be read, to show that what
is printed is still right.
"""

import argparse
import io
import os
import random
import subprocess
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
WORDS = ("invoice parcel order total amount delivery item quantity price "
         "customer number date reference account stock batch serial").split()
KINDS = ["ean13", "ean13p2", "ean13p5", "upca", "ean8", "c128a", "c128b", "c128c", "c39check", "c39"]
CONDITIONS = ["spread", "thin", "small", "blur", "jpeg", "rot"]
CODE39_SET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"


def ean_check(digits):
    s = sum(int(d) * (3 if (len(digits) - i) % 2 == 1 else 1) for i, d in enumerate(digits))
    return str((10 - s % 10) % 10)


def zint_modules(barcode, data, extra=()):
    """The symbol's modules as a string of 0 and 1, from zint's dump."""
    out = subprocess.run(["zint", "-b", barcode, "--dump", "-d", data, *extra],
                         check=True, capture_output=True, text=True).stdout
    row = out.strip().splitlines()[0].replace(" ", "")
    bits = "".join(format(int(c, 16), "04b") for c in row)
    return bits.rstrip("0")


def payload_for(kind, rnd):
    """(zint type, zint data, zint options, manifest rows [(symbology, payload, alt, variant)])."""
    digits = lambda n: "".join(rnd.choice("0123456789") for _ in range(n))
    if kind.startswith("ean13"):
        body = rnd.choice("123456789") + digits(11)
        full = body + ean_check(body)
        rows = [("EAN-13", full, "-", {"ean13": "-", "ean13p2": "addon2", "ean13p5": "addon5"}[kind])]
        data = body
        if kind == "ean13p2":
            add = digits(2)
            data += "+" + add
            rows.append(("EAN-2", add, "-", "addon"))
        if kind == "ean13p5":
            add = digits(5)
            data += "+" + add
            rows.append(("EAN-5", add, "-", "addon"))
        return "EANX", data, (), rows
    if kind == "upca":
        body = digits(11)
        full = body + ean_check(body)
        return "UPCA", body, (), [("UPC-A", "0" + full, full, "-")]
    if kind == "ean8":
        body = digits(7)
        full = body + ean_check(body)
        return "EANX", body, (), [("EAN-8", full, "0" + full, "-")]
    if kind == "c128c":
        text = digits(rnd.choice([4, 8, 12, 16]))
        return "CODE128", text, (), [("CODE-128", text, "-", "C")]
    if kind == "c128b":
        text = " ".join(rnd.choice(WORDS).capitalize() for _ in range(rnd.choice([1, 2])))[:12]
        return "CODE128", text, (), [("CODE-128", text, "-", "B")]
    if kind == "c128a":
        body = "".join(rnd.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-/") for _ in range(rnd.randint(4, 8)))
        ctrl = rnd.choice([4, 9, 29])
        at = rnd.randint(1, len(body) - 1)
        data = body[:at] + "\\x%02X" % ctrl + body[at:]
        caret = body[:at] + "^" + chr(ctrl + 64) + body[at:]
        return "CODE128", data, ("--esc",), [("CODE-128", caret, "-", "A")]
    text = "".join(rnd.choice(CODE39_SET[:36]) for _ in range(rnd.randint(3, 7)))
    if kind == "c39check":
        check = CODE39_SET[sum(CODE39_SET.index(c) for c in text) % 43]
        return "CODE39", text, ("--vers=1",), [("CODE-39", text + check, text, "check")]
    return "CODE39", text, (), [("CODE-39", text, "-", "nocheck")]


def addon_start(kind, bits):
    """Module where the add-on begins (after zint's gap), or None."""
    if kind not in ("ean13p2", "ean13p5"):
        return None
    return 95 + bits[95:].index("1")


def bar_intervals(bits):
    out, i = [], 0
    while i < len(bits):
        if bits[i] == "1":
            j = i
            while j < len(bits) and bits[j] == "1":
                j += 1
            out.append((i, j))
            i = j
        else:
            i += 1
    return out


def coverage_row(width, intervals):
    """Share of each pixel column covered by the intervals [a, b) (pixels)."""
    cov = np.zeros(width)
    for a, b in intervals:
        a, b = max(a, 0.0), min(b, float(width))
        if b <= a:
            continue
        ia, ib = int(a), int(b)
        if ia == ib:
            cov[ia] += b - a
            continue
        cov[ia] += ia + 1 - a
        cov[ia + 1:ib] += 1
        if ib < width:
            cov[ib] += b - ib
    return np.clip(cov, 0, 1)


def gaussian_blur(img, sigma):
    if sigma <= 0.05:
        return img
    r = int(3 * sigma + 1)
    k = np.exp(-0.5 * (np.arange(-r, r + 1) / sigma) ** 2)
    k /= k.sum()
    pad = np.pad(img, r, mode="edge")
    tmp = np.apply_along_axis(lambda v: np.convolve(v, k, mode="valid"), 1, pad)
    return np.apply_along_axis(lambda v: np.convolve(v, k, mode="valid"), 0, tmp)


def draw_text_lines(draw, font, x, y, n, rnd, width):
    for _ in range(n):
        words = " ".join(rnd.choice(WORDS) for _ in range(rnd.randint(3, 6)))
        draw.text((x, y), words, fill=0, font=font)
        y += int(font.size * 1.6)
    return y


def make_image(idx, kind, cond, rnd, out_dir, stress=False):
    zt, data, opts, rows = payload_for(kind, rnd)
    bits = zint_modules(zt, data, opts)
    spread = 0.0
    blur_mod = rnd.uniform(0.05, 0.12)
    noise = rnd.uniform(1, 3)
    ink, paper = rnd.randint(0, 30), rnd.randint(225, 255)
    angle, quality = 0.0, None
    if cond in ("spread", "thin"):
        m = rnd.uniform(2.0, 3.5)
        spread = (rnd.uniform(0.35, 0.5) if stress else rnd.uniform(0.15, 0.35)) * (1 if cond == "spread" else -1)
    elif cond == "small":
        m = rnd.uniform(1.0, 1.2) if stress else rnd.uniform(1.2, 1.6)
        blur_mod = rnd.uniform(0.2, 0.3)
        noise = rnd.uniform(2, 4)
    elif cond == "blur":
        m = rnd.uniform(2.0, 3.5)
        blur_mod = rnd.uniform(0.45, 0.6) if stress else rnd.uniform(0.35, 0.45)
        noise = rnd.uniform(3, 5)
        ink, paper = rnd.randint(20, 45), rnd.randint(215, 240)
    elif cond == "jpeg":
        m = rnd.uniform(1.5, 3.0)
        quality = rnd.randint(8, 20) if stress else rnd.randint(20, 45)
    else:
        m = rnd.uniform(2.0, 3.5)
        angle = (rnd.uniform(3.0, 5.0) if stress else rnd.uniform(1.0, 3.0)) * rnd.choice([-1, 1])
    hrt = rnd.random() < 0.5
    layout = "text" if rnd.random() < 0.5 else "alone"
    font = ImageFont.truetype(FONT, rnd.randint(26, 36))
    small_font = ImageFont.truetype(FONT, max(12, int(9 * m)))

    nmod = len(bits)
    height = int(rnd.uniform(40, 110) if m < 1.8 else rnd.uniform(55, 150))
    quiet = 12 * m + 20
    sym_w = nmod * m
    page_w = int(max(sym_w + 2 * quiet, 520 if layout == "text" else 0)) + 10
    top = 30 + (3 * int(font.size * 1.6) if layout == "text" else 0)
    page_h = top + height + int(14 * m) + 40 + (2 * int(font.size * 1.6) if layout == "text" else 0)
    x0 = quiet + rnd.uniform(0, 5)

    img = np.ones((page_h, page_w))  # share of paper, 1 white
    guards = {"ean13": [(0, 3), (45, 50), (92, 95)], "upca": [(0, 3), (45, 50), (92, 95)],
              "ean8": [(0, 3), (32, 37), (64, 67)]}
    base_kind = "ean13" if kind.startswith("ean13") else kind
    a_start = addon_start(kind, bits)
    e = spread * m / 2
    for a, b in bar_intervals(bits):
        px = (x0 + a * m - e, x0 + b * m + e)
        y_top, y_bot = top, top + height
        if a_start is not None and a >= a_start and hrt:
            y_top = top + int(10 * m)  # room for the add-on's digits above it
        if hrt and any(ga <= a < gb for ga, gb in guards.get(base_kind, [])):
            y_bot += int(5 * m)  # guard bars reach down between the digits
        cov = coverage_row(page_w, [px])
        img[y_top:y_bot, :] -= cov[None, :]
    img = np.clip(img, 0, 1)
    grey = paper - (paper - ink) * (1 - img)
    pil = Image.fromarray(np.clip(grey, 0, 255).astype(np.uint8), "L")
    draw = ImageDraw.Draw(pil)
    if layout == "text":
        draw_text_lines(draw, font, 20, 20, 2, rnd, page_w)
    if hrt:
        label = rows[0][1] if not kind.startswith("c128a") else "".join(
            c for c in rows[0][1] if c != "^")
        tw = draw.textlength(label, font=small_font)
        draw.text((x0 + (sym_w if a_start is None else a_start * m) / 2 - tw / 2, top + height + 2),
                  label, fill=ink, font=small_font)
        if a_start is not None:
            draw.text((x0 + a_start * m, top), rows[1][1], fill=ink, font=small_font)
    if layout == "text":
        draw_text_lines(draw, font, 20, top + height + int(14 * m) + 10, 1, rnd, page_w)

    arr = np.asarray(pil).astype(float)
    arr = gaussian_blur(arr, blur_mod * m)
    arr += np.random.default_rng(rnd.randint(0, 1 << 30)).normal(0, noise, arr.shape)
    pil = Image.fromarray(np.clip(arr + 0.5, 0, 255).astype(np.uint8), "L")
    if angle:
        pil = pil.rotate(angle, resample=Image.BICUBIC, expand=True, fillcolor=paper)
    # Half the spread and thinned prints are black and white, as a fax or a
    # thresholding scanner gives them: no grey edge tells where a bar ends.
    binary = cond in ("spread", "thin") and rnd.random() < 0.5
    if binary:
        level = (ink + paper) / 2
        pil = pil.point(lambda v: 255 if v > level else 0).convert("1")

    mtag = ("%.2f" % m).replace(".", "_")
    fmt = "jpg" if quality else "pbm" if binary else "pgm"
    name = "hb-%03d-%s-m%s-%s.%s" % (idx, kind, mtag, cond, fmt)
    path = os.path.join(out_dir, name)
    if quality:
        pil.save(path, "JPEG", quality=quality)
    else:
        pil.save(path, "PPM")
    note = {"spread": "spread %+.2f" % spread, "thin": "spread %+.2f" % spread,
            "small": "blur %.2f module" % blur_mod, "blur": "blur %.2f module, noise %.1f" % (blur_mod, noise),
            "jpeg": "quality %s" % quality, "rot": "%+.1f deg" % angle}[cond]
    bbox = "%d,%d,%d,%d" % (int(x0), top, int(x0 + sym_w) + 1, top + height)
    lines = []
    for sym, payload, alt, variant in rows:
        lines.append("\t".join([name, sym, payload, alt, "%.2f" % m, str(height), "300", cond, variant,
                                "yes" if hrt else "no", layout, "zint", fmt, bbox, note]))
    return lines


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default="/tmp/barcodes-hard")
    ap.add_argument("--seed", type=int, default=2501)
    ap.add_argument("--per-cell", type=int, default=2)
    ap.add_argument("--stress", action="store_true", help="past every extreme (see above)")
    args = ap.parse_args()
    if subprocess.run(["which", "zint"], capture_output=True).returncode != 0:
        print("make-hard-barcodes: zint is not installed (apt-get install zint)", file=sys.stderr)
        return 2
    os.makedirs(args.out, exist_ok=True)
    rnd = random.Random(args.seed)
    header = ("image symbology payload payload_alt module_px height_px dpi condition variant hrt layout "
              "encoder format bbox note").split()
    lines = ["\t".join(header)]
    idx = 1
    for cond in CONDITIONS:
        for kind in KINDS:
            for _ in range(args.per_cell):
                lines += make_image(idx, kind, cond, rnd, args.out, args.stress)
                idx += 1
    with open(os.path.join(args.out, "manifest.tsv"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("make-hard-barcodes: %d images, %d symbols in %s" % (idx - 1, len(lines) - 1, args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
