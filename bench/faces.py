#!/usr/bin/python3
"""Glyph sheets and short pages in every face of tools/faces.tsv, read by
tarn and ocrad side by side.

Requirements (Debian packages): python3, python3-pil, ocrad, and the font
packages named in the `package` column of tools/faces.tsv:
    bench/faces.py --install     # apt-get install of those packages

For every face and every condition of the grid (size in points, dpi, grey
or 1-bit with a thick or a thin threshold) it renders two images with PIL:
a glyph sheet (every letter, digit and common mark, spaced apart, and the
marks once more after words) and a short page of prose (every letter in
running words, a few numbers). Both engines read every image; the outputs
are aligned with the truth character by character (bench/accuracy.py's
alignment), and a truth character counts as right when it comes out as
itself. It prints, for the `tune` faces and the `heldout` faces separately:

  * per face: the share of characters right for tarn and ocrad (sheets and
    pages; spaces and line ends not counted), and the CER of the pages
    alone (with spaces: the sheet's evenly spaced glyphs have no word gaps
    an engine could find);
  * per style (regular, bold, italic): CER and share right;
  * per character: share right, tarn beside ocrad;
  * with --worst N: the N worst (face, character) cells of tarn on the
    tuning faces and what they were read as.

The default grid (four conditions) runs in a few minutes at 4 jobs;
--full runs 8, 10, 12, 14 pt at 150, 200, 300 dpi in grey, thin and thick
1-bit (36 conditions). Rendering is deterministic; images and ocrad's
outputs are cached under bench/pages/faces/ (ocrad does not change between
runs), tarn runs every time.

    bench/faces.py --tarn build/tarn
    bench/faces.py --tarn build/tarn --set tune --worst 40
    bench/faces.py --tarn build/tarn --json after.json
    bench/faces.py --compare before.json after.json   # per character, tune
    bench/faces.py --tarn build/tarn --faces 'Liberation Serif' --style italic -v
"""

import argparse
import collections
import concurrent.futures
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
from accuracy import align, edit_distance, normalise  # noqa: E402

try:
    from PIL import Image, ImageDraw, ImageFont, features
except ImportError:
    sys.exit("faces.py: needs python3-pil (apt-get install python3-pil)")

# Every glyph one character of the truth: no ligatures.
LAYOUT = {"features": ["-liga", "-clig", "-dlig"]} if features.check("raqm") else {}

SHEET = [
    "a b c d e f g h i j k l m",
    "n o p q r s t u v w x y z",
    "A B C D E F G H I J K L M",
    "N O P Q R S T U V W X Y Z",
    "0 1 2 3 4 5 6 7 8 9 & ? !",
    "end. one, two: three; it's \"so\" (why) a-b 3/4",
]

PAGE = [
    "The quick brown fox jumps over the lazy dog, and",
    "five boxing wizards jump quickly. Pack my box with",
    "twelve dozen liquor jugs: Sphinx of black quartz,",
    "judge my vow! In 1987 we sold 26 fish for 3.50 each;",
    "by 2024 the price was 40% higher (quite a change).",
    "Were they right? Of the offer, half was left over.",
]

# name: (points, dpi, mode); mode is grey, or bw-T: 1-bit, black below T.
DEFAULT_GRID = [
    ("12pt-300-grey", 12, 300, "grey"),
    ("10pt-200-thick", 10, 200, "bw-176"),
    ("11pt-150-grey", 11, 150, "grey"),
    ("9pt-300-thin", 9, 300, "bw-80"),
]


def full_grid():
    grid = []
    for pt in (8, 10, 12, 14):
        for dpi in (150, 200, 300):
            for mode, tag in (("grey", "grey"), ("bw-80", "thin"), ("bw-176", "thick")):
                grid.append(("%dpt-%d-%s" % (pt, dpi, tag), pt, dpi, mode))
    return grid


def read_faces(path):
    faces = []
    with open(path, encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        for line in f:
            if line.strip():
                faces.append(dict(zip(header, line.rstrip("\n").split("\t"))))
    return faces


def face_id(face):
    return re.sub(r"[^A-Za-z0-9]+", "", face["family"]) + "-" + face["style"]


def style_group(style):
    return "italic" if "italic" in style else style


def render(lines, font_path, pt, dpi, mode, out_path):
    px = max(6, round(pt * dpi / 72))
    font = ImageFont.truetype(font_path, px)
    step = round(px * 1.45)
    margin = round(dpi / 4)
    width = 2 * margin + max(int(font.getlength(l, **LAYOUT)) for l in lines) + px
    height = 2 * margin + step * len(lines) + px
    img = Image.new("L", (width, height), 255)
    draw = ImageDraw.Draw(img)
    for i, line in enumerate(lines):
        draw.text((margin, margin + i * step), line, font=font, fill=0, **LAYOUT)
    if mode == "grey":
        img.save(out_path, format="PPM")
    else:
        t = int(mode.split("-")[1])
        img.point(lambda v: 0 if v < t else 255, mode="1").save(out_path, format="PPM")


def jobs_for(faces, grid, cache):
    jobs = []
    for face in faces:
        for cname, pt, dpi, mode in grid:
            for doc, lines in (("sheet", SHEET), ("page", PAGE)):
                ext = "pgm" if mode == "grey" else "pbm"
                path = os.path.join(cache, cname, "%s-%s.%s" % (face_id(face), doc, ext))
                jobs.append({"face": face, "cond": cname, "doc": doc, "path": path,
                             "pt": pt, "dpi": dpi, "mode": mode, "lines": lines})
    return jobs


def ensure_image(job):
    if not os.path.exists(job["path"]):
        os.makedirs(os.path.dirname(job["path"]), exist_ok=True)
        tmp = job["path"] + ".tmp"
        render(job["lines"], job["face"]["file"], job["pt"], job["dpi"], job["mode"], tmp)
        os.replace(tmp, job["path"])


def run(cmd, timeout=60):
    try:
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=timeout)
        return p.stdout.decode("utf-8", "replace") if p.returncode == 0 else ""
    except (subprocess.TimeoutExpired, OSError):
        return ""


def do_job(job, tarn):
    ensure_image(job)
    out = {"tarn": run([tarn, "-f", "UTF8", job["path"]])}
    ocr_cache = job["path"] + ".ocrad.txt"
    if os.path.exists(ocr_cache):
        with open(ocr_cache, encoding="utf-8") as f:
            out["ocrad"] = f.read()
    else:
        out["ocrad"] = run(["ocrad", "-F", "utf8", job["path"]])
        with open(ocr_cache, "w", encoding="utf-8") as f:
            f.write(out["ocrad"])
    return out


def score(truth, output):
    """Edit distance, and per truth character (right, total, readings)."""
    t, o = normalise(truth), normalise(output)
    per = {}
    for a, b in align(t, o):
        if a is None or a in " \n":
            continue
        e = per.setdefault(a, [0, 0, collections.Counter()])
        e[1] += 1
        if b == a:
            e[0] += 1
        else:
            e[2]["" if b is None else b] += 1
    return {"chars": len(t), "edits": edit_distance(t, o), "per": per}


def collect(faces, grid, tarn, cache, jobs_n, verbose):
    jobs = jobs_for(faces, grid, cache)
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs_n) as ex:
        futs = {ex.submit(do_job, j, tarn): j for j in jobs}
        for fut in concurrent.futures.as_completed(futs):
            j = futs[fut]
            outs = fut.result()
            truth = "\n".join(j["lines"])
            for eng, text in outs.items():
                s = score(truth, text)
                results.append({"set": j["face"]["set"], "face": j["face"]["family"],
                                "style": j["face"]["style"], "cond": j["cond"], "doc": j["doc"],
                                "engine": eng, "chars": s["chars"], "edits": s["edits"],
                                "per": {c: [v[0], v[1], dict(v[2])] for c, v in s["per"].items()}})
                if verbose and eng == "tarn":
                    print("== %s %s %s %s\n%s" % (face_id(j["face"]), j["cond"], j["doc"],
                                                  j["path"], text), file=sys.stderr)
    results.sort(key=lambda r: (r["set"], r["face"], r["style"], r["cond"], r["doc"], r["engine"]))
    return results


def pct(a, b):
    return 100.0 * a / b if b else 0.0


def aggregate(results, key):
    """key(result) -> {engine: [right, total, edits, chars]}"""
    agg = collections.OrderedDict()
    for r in results:
        k = key(r)
        e = agg.setdefault(k, {}).setdefault(r["engine"], [0, 0, 0, 0])
        for c, (right, total, _) in r["per"].items():
            e[0] += right
            e[1] += total
        if r["doc"] == "page":
            e[2] += r["edits"]
            e[3] += r["chars"]
    return agg


def print_tables(results, worst, out=sys.stdout):
    for s in ("tune", "heldout"):
        rs = [r for r in results if r["set"] == s]
        if not rs:
            continue
        faces = len({(r["face"], r["style"]) for r in rs})
        conds = sorted({r["cond"] for r in rs})
        print("\n## %s faces (%d faces; conditions %s)\n" % (s, faces, ", ".join(conds)), file=out)
        print("| style | tarn right % | ocrad right % | tarn page CER % | ocrad page CER % |", file=out)
        print("|---|---:|---:|---:|---:|", file=out)
        agg = aggregate(rs, lambda r: style_group(r["style"]))
        agg["all"] = aggregate(rs, lambda r: "all")["all"]
        for k, e in agg.items():
            t, o = e.get("tarn", [0] * 4), e.get("ocrad", [0] * 4)
            print("| %s | %.1f | %.1f | %.2f | %.2f |" % (k, pct(t[0], t[1]), pct(o[0], o[1]),
                                                          pct(t[2], t[3]), pct(o[2], o[3])), file=out)
        print("\n| face | style | tarn right % | ocrad right % | tarn page CER % | ocrad page CER % |", file=out)
        print("|---|---|---:|---:|---:|---:|", file=out)
        for (face, style), e in aggregate(rs, lambda r: (r["face"], r["style"])).items():
            t, o = e.get("tarn", [0] * 4), e.get("ocrad", [0] * 4)
            flag = " **<ocrad**" if pct(t[0], t[1]) < pct(o[0], o[1]) else ""
            print("| %s | %s | %.1f%s | %.1f | %.2f | %.2f |" % (
                face, style, pct(t[0], t[1]), flag, pct(o[0], o[1]), pct(t[2], t[3]),
                pct(o[2], o[3])), file=out)
        print("\n| char | tarn reg % | ocrad reg % | tarn bold % | ocrad bold % "
              "| tarn ital % | ocrad ital % | n |", file=out)
        print("|---|---:|---:|---:|---:|---:|---:|---:|", file=out)
        per = collections.defaultdict(lambda: collections.defaultdict(lambda: [0, 0]))
        for r in rs:
            g = style_group(r["style"])
            for c, (right, total, _) in r["per"].items():
                p = per[c][(r["engine"], g)]
                p[0] += right
                p[1] += total
        for c in sorted(per):
            cells = []
            n = 0
            for g in ("regular", "bold", "italic"):
                for eng in ("tarn", "ocrad"):
                    p = per[c][(eng, g)]
                    cells.append("%.0f" % pct(p[0], p[1]) if p[1] else "-")
                n += per[c][("tarn", g)][1]
            print("| `%s` | %s | %d |" % (c, " | ".join(cells), n), file=out)
    if worst:
        cells = collections.defaultdict(lambda: [0, 0, collections.Counter()])
        for r in results:
            if r["set"] != "tune" or r["engine"] != "tarn":
                continue
            for c, (right, total, reads) in r["per"].items():
                e = cells[(r["face"], r["style"], c)]
                e[0] += right
                e[1] += total
                e[2].update(reads)
        ranked = sorted(cells.items(), key=lambda kv: (kv[1][1] - kv[1][0]) / kv[1][1], reverse=True)
        print("\n## worst tarn cells on the tuning faces\n", file=out)
        print("| face | style | char | right % | n | read as |", file=out)
        print("|---|---|---|---:|---:|---|", file=out)
        for (face, style, c), (right, total, reads) in ranked[:worst]:
            shown = ", ".join("%r×%d" % (k, v) for k, v in reads.most_common(4))
            print("| %s | %s | `%s` | %.0f | %d | %s |" % (face, style, c, pct(right, total), total,
                                                            shown), file=out)


def compare(before_path, after_path, out=sys.stdout):
    """Tarn before and after (two --json files of the same grid) beside
    ocrad, per style, per face and per character, for each set; a
    character whose share on a set dropped by more than a point is
    flagged."""
    data = []
    for p in (before_path, after_path):
        with open(p, encoding="utf-8") as f:
            data.append(json.load(f))

    def cells(d, s, key):
        # tarn right, n, page edits, page chars; ocrad right, n, page edits, page chars
        agg = collections.defaultdict(lambda: [0, 0, 0, 0, 0, 0, 0, 0])
        for r in d:
            if r["set"] != s:
                continue
            for k in key(r):
                e = agg[k]
                for c, (right, total, _) in r["per"].items():
                    if key is per_char and k != c:
                        continue
                    if r["engine"] == "tarn":
                        e[0] += right
                        e[1] += total
                    else:
                        e[4] += right
                        e[5] += total
                if r["doc"] == "page" and key is not per_char:
                    off = 2 if r["engine"] == "tarn" else 6
                    e[off] += r["edits"]
                    e[off + 1] += r["chars"]
        return agg

    def per_style(r):
        return [style_group(r["style"]), "all"]

    def per_face(r):
        return [(r["face"], r["style"])]

    def per_char(r):
        return list(r["per"])

    for s in ("tune", "heldout"):
        b, a = cells(data[0], s, per_style), cells(data[1], s, per_style)
        if not a:
            continue
        print("\n## %s faces: tarn before -> after, beside ocrad\n" % s, file=out)
        print("| style | tarn right % before | after | ocrad right % | tarn page CER % before | after "
              "| ocrad page CER % |", file=out)
        print("|---|---:|---:|---:|---:|---:|---:|", file=out)
        for k in ("regular", "bold", "italic", "all"):
            if k in a:
                print("| %s | %.1f | %.1f | %.1f | %.2f | %.2f | %.2f |" % (
                    k, pct(b[k][0], b[k][1]), pct(a[k][0], a[k][1]), pct(a[k][4], a[k][5]),
                    pct(b[k][2], b[k][3]), pct(a[k][2], a[k][3]), pct(a[k][6], a[k][7])), file=out)
        b, a = cells(data[0], s, per_face), cells(data[1], s, per_face)
        print("\n| face | style | tarn right % before | after | ocrad right % | tarn page CER % before | after "
              "| ocrad page CER % |", file=out)
        print("|---|---|---:|---:|---:|---:|---:|---:|", file=out)
        for k in sorted(a):
            flag = " **<ocrad**" if pct(a[k][0], a[k][1]) < pct(a[k][4], a[k][5]) else ""
            print("| %s | %s | %.1f | %.1f%s | %.1f | %.2f | %.2f | %.2f |" % (
                k[0], k[1], pct(b[k][0], b[k][1]), pct(a[k][0], a[k][1]), flag, pct(a[k][4], a[k][5]),
                pct(b[k][2], b[k][3]), pct(a[k][2], a[k][3]), pct(a[k][6], a[k][7])), file=out)
        b, a = cells(data[0], s, per_char), cells(data[1], s, per_char)
        print("\n| char | tarn right % before | after | change | ocrad right % | n |", file=out)
        print("|---|---:|---:|---:|---:|---:|", file=out)
        for k in sorted(a):
            bb, aa = pct(b[k][0], b[k][1]), pct(a[k][0], a[k][1])
            flag = " **drop**" if aa < bb - 1.0 else ""
            print("| `%s` | %.1f | %.1f | %+.1f%s | %.1f | %d |" % (k, bb, aa, aa - bb, flag, pct(a[k][4], a[k][5]),
                                                                   a[k][1]), file=out)


def add_grid_arguments(ap, default_set):
    """The options that choose the binary, the faces, the grid and the cache;
    the tools built on this harness take the same ones."""
    ap.add_argument("--tarn", default=os.path.join(ROOT, "build", "tarn"))
    ap.add_argument("--faces-tsv", default=os.path.join(ROOT, "tools", "faces.tsv"))
    ap.add_argument("--cache", default=os.path.join(HERE, "pages", "faces"))
    ap.add_argument("--set", choices=("tune", "heldout", "all"), default=default_set)
    ap.add_argument("--faces", help="only the families matching this regular expression")
    ap.add_argument("--style", help="only this style group (regular, bold, italic)")
    ap.add_argument("--cond", help="only the conditions matching this regular expression")
    ap.add_argument("--full", action="store_true", help="the full grid (36 conditions)")
    ap.add_argument("--jobs", type=int, default=4)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    add_grid_arguments(ap, default_set="all")
    ap.add_argument("--worst", type=int, default=0)
    ap.add_argument("--json", help="write every scored image to this file")
    ap.add_argument("--compare", nargs=2, metavar=("BEFORE", "AFTER"))
    ap.add_argument("--install", action="store_true", help="apt-get install the font packages")
    ap.add_argument("-v", "--verbose", action="store_true", help="tarn's output per image to stderr")
    args = ap.parse_args()

    if args.compare:
        compare(*args.compare)
        return
    faces = read_faces(args.faces_tsv)
    if args.install:
        pkgs = sorted({f["package"] for f in faces})
        sys.exit(subprocess.call(["apt-get", "install", "-y"] + pkgs))
    if args.set != "all":
        faces = [f for f in faces if f["set"] == args.set]
    if args.faces:
        faces = [f for f in faces if re.search(args.faces, f["family"])]
    if args.style:
        faces = [f for f in faces if style_group(f["style"]) == args.style]
    missing = [f["file"] for f in faces if not os.path.exists(f["file"])]
    if missing:
        sys.exit("faces.py: font files missing (bench/faces.py --install): " + " ".join(missing[:5]))
    grid = full_grid() if args.full else DEFAULT_GRID
    if args.cond:
        grid = [g for g in grid if re.search(args.cond, g[0])]
    results = collect(faces, grid, args.tarn, args.cache, min(args.jobs, 4), args.verbose)
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump(results, f)
    print_tables(results, args.worst)


if __name__ == "__main__":
    main()
