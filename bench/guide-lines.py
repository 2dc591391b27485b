#!/usr/bin/python3
r"""Guide-line accuracy: how far tarn's four heights of every text line lie
from the true ones.

  bench/guide-lines.py make [--out bench/pages/guides]
  bench/guide-lines.py measure --tarn build/tarn [--pages bench/pages/guides] [--json FILE]
  bench/guide-lines.py dump --tarn build/tarn --corpus ../shared/corpus/dev > lines.tsv
  bench/guide-lines.py compare BEFORE.tsv AFTER.tsv

make renders a set of test pages with tools/render-page.py (texts of our
own, drawn from a fixed seed): headlines of 18 to 28 pt over 9 to 12 pt text
("mixed"), paragraphs whose last line has only letters without ascenders or
descenders ("xonly"), lines of digits, dates and amounts ("digits") and
turned pages whose paragraphs end in a detached "..." ("slant"), each in DejaVu, Liberation, URW (Nimbus) and
FreeFont faces.  Every page gets its truth text and the side file of true
heights (NAME.heights.tsv) that render-page.py writes; a manifest.tsv makes
the folder a corpus for bench/accuracy.py.

measure runs `tarn -v 16` on every page, reads the slope and the heights of
every stored line from the line finder's trace (the heights the first
recognition pass sees; the final "line=" trace of the adjustment is read as
well), and matches every true line with the tarn line whose range m1..m4
overlaps it most.  A true line counts as right when all four heights, taken
at the line's middle column, lie within --tol pixels (2) of the truth.  The
table gives the share of right lines per page kind and per line kind
(headline, x-height only, digits, body), and the mean error of each height.

dump writes the heights of every stored line of every page of a corpus
(manifest.tsv) as one row each; compare prints the lines whose heights
differ between two dumps.  Both serve to show that a change leaves the
lines alone that it should not touch.

Needs /usr/bin/python3 with python3-pil and the fonts for make, only the
standard library for the rest.
"""

import argparse
import collections
import json
import os
import random
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import accuracy  # noqa: E402  (conversion of page formats tarn cannot read)

RENDER = os.path.join(HERE, "..", "tools", "render-page.py")

FONTS = [
    "dejavu-serif", "dejavu-sans", "liberation-serif", "liberation-sans",
    "nimbus-roman", "nimbus-sans", "free-serif", "free-sans",
]

WORDS = (
    "the river ran past old mills and quiet farms where people kept bees "
    "goats and small gardens full of herbs beans and tall yellow flowers "
    "every morning a baker opened his shop and sold bread to the workers "
    "who walked by on their way to the harbour while gulls cried above "
    "ships loaded with timber grain copper and bright painted boxes for "
    "distant towns that nobody in the village had ever seen with open eyes "
    "judges doctors pilots and weavers all gathered at the fair in July "
    "to trade quickly and laugh at the jugglers playing with fire"
).split()
X_WORDS = (
    "a as our one come sun ear cure move were wax rose scene owner canoe "
    "caravan summer common success mean versus renown numerous cancer "
    "census snow crown ocean reason zero news more over was same sour "
    "worn cream mover aware"
).split()
HEAD_WORDS = (
    "Annual Report Harbour Trade Winter Market Notes Quiet Gardens "
    "Review Village News Copper Mills Bright Ships Summary Letters"
).split()


def body_line(rng, n=11):
    return " ".join(rng.choice(WORDS) for _ in range(n))


def capital(s):
    return s[0].upper() + s[1:]


def paragraph(rng, lines):
    out = []
    for i in range(lines):
        text = body_line(rng, rng.randint(9, 12))
        out.append(capital(text) if i == 0 else text)
    out[-1] += "."
    return out


def digit_line(rng):
    parts = []
    for _ in range(rng.randint(3, 5)):
        k = rng.randrange(5)
        if k == 0:
            parts.append(f"{rng.randint(1, 12):02d}/{rng.randint(1, 28):02d}/{rng.randint(1950, 2030)}")
        elif k == 1:
            parts.append(f"${rng.randint(1, 9)},{rng.randint(0, 999):03d}.{rng.randint(0, 99):02d}")
        elif k == 2:
            parts.append(f"{rng.choice('ABFKNRT')}{rng.randint(100, 99999)}")
        elif k == 3:
            parts.append(f"({rng.randint(200, 999)}) {rng.randint(200, 999)}-{rng.randint(0, 9999):04d}")
        else:
            parts.append(str(rng.randint(10, 999999)))
    return " ".join(parts)


def page_text(kind, rng):
    """Lines with .size/.font directives for render-page.py --directives."""
    body = rng.choice([9, 10, 11, 12])
    if kind == "mixed":
        out = []
        for _ in range(3):
            out += [f".size {rng.choice([18, 20, 22, 24, 26, 28])}",
                    " ".join(rng.choice(HEAD_WORDS) for _ in range(rng.randint(2, 4))),
                    f".size {body}"]
            out += paragraph(rng, rng.randint(3, 5)) + [""]
        return out, body
    if kind == "xonly":
        out = [f".size {body}"]
        for _ in range(5):
            out += paragraph(rng, rng.randint(2, 3))
            out[-1] = out[-1][:-1]
            out.append(" ".join(rng.choice(X_WORDS) for _ in range(rng.randint(1, 6))) + ".")
            out.append("")
        return out, body
    if kind == "digits":
        out = [f".size {body}"]
        for _ in range(4):
            out += paragraph(rng, 2)
            out += [digit_line(rng) for _ in range(rng.randint(1, 3))]
            out.append("")
        return out, body
    if kind == "slant":
        # Paragraphs end in an ellipsis set apart: marks after the last
        # letter at the far end of a turned line.
        out = [f".size {body}"]
        for _ in range(4):
            out += paragraph(rng, rng.randint(3, 5))
            out[-1] = out[-1][:-1] + " ..."
            out.append("")
        return out, body
    raise ValueError(kind)


def cmd_make(args):
    os.makedirs(args.out, exist_ok=True)
    rng = random.Random(17)
    manifest = ["image\tgt\tcondition\tfamily\tdpi"]
    angles = [0.4, -0.8, 1.2, -2.0, 0.7, -1.5, 1.8, -0.5]
    for kind in ("mixed", "xonly", "digits", "slant"):
        for i, font in enumerate(FONTS):
            lines, _ = page_text(kind, rng)
            name = os.path.join(args.out, f"{kind}-{font}")
            ext = ".pgm" if i % 2 else ".pbm"
            src = name + ".in.txt"
            with open(src, "w", encoding="utf-8") as f:
                f.write("\n".join(lines) + "\n")
            cmd = ["/usr/bin/python3", RENDER, "--directives", "--font", font, "--width", "2200",
                   "--margin", "0.4", src, name + ext, "--truth", name + ".gt.txt",
                   "--heights", name + ".heights.tsv"]
            if kind == "slant":
                cmd += ["--rotate", str(angles[i])]
            subprocess.run(cmd, check=True)
            manifest.append(f"{os.path.basename(name + ext)}\t{os.path.basename(name)}.gt.txt\t{kind}\t{font}\t300")
    # The pages form a corpus for bench/accuracy.py as well.
    with open(os.path.join(args.out, "manifest.tsv"), "w", encoding="utf-8") as f:
        f.write("\n".join(manifest) + "\n")
    print(f"pages written to {args.out}")


# " m= %4d %+3d %+3d %+3d w= %d (line=%d)" of the line finder, and
# "  line= %3d m= %4d %+3d %+3d %+3d  n= ..." of the adjustment.
DETECT = re.compile(r"m=\s*(-?\d+)\s+([+-]\d+)\s+([+-]\d+)\s+([+-]\d+)\s+w=\s*\d+\s+\(line=(\d+)\)")
ADJUST = re.compile(r"#\s+line=\s*(\d+)\s+m=\s*(-?\d+)\s+([+-]\d+)\s+([+-]\d+)\s+([+-]\d+)\s+n=")
ROTATION = re.compile(r"# rotation angle \(x,y,maxr,num\)\s+(-?\d+)\s+(-?\d+)")


def tarn_lines(tarn, image):
    """(dx, dy, {line: heights} of the finder, {line: heights} adjusted)."""
    with tempfile.TemporaryDirectory() as tmp:
        cmd = accuracy.engine_command("tarn", os.path.abspath(image), os.path.abspath(tarn), tmp)
        cmd[1:1] = ["-v", "16"]
        proc = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, cwd=tmp, timeout=120)
    text = proc.stderr.decode("utf-8", "replace")
    dx = dy = 0
    for m in ROTATION.finditer(text):
        dx, dy = int(m.group(1)), int(m.group(2))
    found, adjusted = {}, {}
    for m in DETECT.finditer(text):
        m1 = int(m.group(1))
        # A flat line is overwritten by the next one of the same number.
        found[int(m.group(5))] = (m1, m1 + int(m.group(2)), m1 + int(m.group(3)), m1 + int(m.group(4)))
    for m in ADJUST.finditer(text):
        m1 = int(m.group(2))
        adjusted[int(m.group(1))] = (m1, m1 + int(m.group(3)), m1 + int(m.group(4)), m1 + int(m.group(5)))
    # Only the lines the finder kept: the last overwritten entry is gone.
    if adjusted:
        found = {k: v for k, v in found.items() if k in adjusted}
    return dx, dy, found, adjusted


def offset(x, dx, dy):
    return int(x * dy / dx) if dx else 0  # truncated toward zero, as tarn does


def read_heights(path):
    with open(path, encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        return [dict(zip(header, line.rstrip("\n").split("\t"))) for line in f if line.strip()]


def line_kind(row, body_size):
    text = row["text"]
    letters = re.sub(r"[^A-Za-z]", "", text)
    if float(row["size"]) > body_size:
        return "headline"
    if letters and re.fullmatch(r"[acemnorsuvwxz]+", letters):
        return "x-height"
    if not re.search(r"[a-z]", text) and re.search(r"\d", text):
        return "digits"
    return "body"


def match(truth, lines, dx, dy):
    """For every true line the tarn heights (at its middle column) of the
    line that overlaps it most, or None."""
    out = []
    for row in truth:
        t = [int(row[k]) for k in ("m1", "m2", "m3", "m4")]
        xm = int(row["xmid"])
        best, best_key = None, None
        for h in lines.values():
            s = offset(xm, dx, dy)
            m = [v + s for v in h]
            overlap = min(m[3], t[3]) - max(m[0], t[0])
            if overlap <= 0:
                continue
            key = (overlap, -sum(abs(a - b) for a, b in zip(m, t)))
            if best_key is None or key > best_key:
                best, best_key = m, key
        out.append((t, best))
    return out


def cmd_measure(args):
    pages = sorted(f[:-len(".heights.tsv")] for f in os.listdir(args.pages) if f.endswith(".heights.tsv"))
    if not pages:
        sys.exit(f"guide-lines.py: no pages in {args.pages} (run: guide-lines.py make)")
    stats = {"detect": collections.defaultdict(lambda: [0, 0, [0, 0, 0, 0]]),
             "adjust": collections.defaultdict(lambda: [0, 0, [0, 0, 0, 0]])}
    rows = []
    for name in pages:
        base = os.path.join(args.pages, name)
        image = next(base + e for e in (".pbm", ".pgm") if os.path.exists(base + e))
        truth = read_heights(base + ".heights.tsv")
        sizes = collections.Counter(float(r["size"]) for r in truth)
        body = sizes.most_common(1)[0][0]
        dx, dy, found, adjusted = tarn_lines(args.tarn, image)
        page_kind = name.split("-")[0]
        for which, lines in (("detect", found), ("adjust", adjusted)):
            for row, (t, m) in zip(truth, match(truth, lines, dx, dy)):
                kind = line_kind(row, body)
                ok = m is not None and all(abs(a - b) <= args.tol for a, b in zip(m, t))
                for key in (("page", page_kind), ("line", kind), ("all", "all")):
                    s = stats[which][key]
                    s[0] += 1
                    s[1] += ok
                    for i in range(4):
                        s[2][i] += abs(m[i] - t[i]) if m else 99
                rows.append({"page": name, "which": which, "line": row["line"], "kind": kind, "truth": t,
                             "tarn": m, "ok": ok, "text": row["text"]})
    for which in ("detect", "adjust"):
        print(f"\n{which}: share of lines with all four heights within {args.tol} px of the truth")
        print(f"{'group':<18} {'lines':>6} {'right':>6} {'share':>7}   mean |error| m1 m2 m3 m4")
        for key in sorted(stats[which], key=lambda k: ({"page": 0, "line": 1, "all": 2}[k[0]], k[1])):
            n, ok, err = stats[which][key]
            errs = " ".join(f"{e / n:5.1f}" for e in err)
            print(f"{key[0] + ' ' + key[1]:<18} {n:>6} {ok:>6} {100 * ok / n:6.1f}%   {errs}")
    if args.verbose:
        for r in rows:
            if r["which"] == "detect" and not r["ok"]:
                print(f"  {r['page']:<24} {r['line']:>3} {r['kind']:<9} truth {r['truth']} tarn {r['tarn']}  "
                      f"{r['text'][:40]}")
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump(rows, f, indent=1)


def cmd_dump(args):
    print("page\tline\tm1\tm2\tm3\tm4")
    for row in accuracy.read_manifest(args.corpus):
        image = os.path.join(args.corpus, row["image"])
        _, _, found, _ = tarn_lines(args.tarn, image)
        for line, h in sorted(found.items()):
            print(f"{row['image']}\t{line}\t" + "\t".join(str(v) for v in h))


def cmd_compare(args):
    def load(path):
        with open(path, encoding="utf-8") as f:
            next(f)
            return {tuple(l.split("\t")[:2]): tuple(l.rstrip("\n").split("\t")[2:]) for l in f if l.strip()}

    a, b = load(args.before), load(args.after)
    changed = [k for k in sorted(set(a) | set(b)) if a.get(k) != b.get(k)]
    for k in changed:
        print(f"{k[0]} line {k[1]}: {a.get(k)} -> {b.get(k)}")
    print(f"{len(changed)} of {len(a)} lines changed")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = ap.add_subparsers(dest="cmd", required=True)
    p = sub.add_parser("make")
    p.add_argument("--out", default=os.path.join(HERE, "pages", "guides"))
    p = sub.add_parser("measure")
    p.add_argument("--tarn", required=True)
    p.add_argument("--pages", default=os.path.join(HERE, "pages", "guides"))
    p.add_argument("--tol", type=int, default=2)
    p.add_argument("--json")
    p.add_argument("-v", "--verbose", action="store_true", help="list the lines that are not right")
    p = sub.add_parser("dump")
    p.add_argument("--tarn", required=True)
    p.add_argument("--corpus", required=True)
    p = sub.add_parser("compare")
    p.add_argument("before")
    p.add_argument("after")
    args = ap.parse_args()
    {"make": cmd_make, "measure": cmd_measure, "dump": cmd_dump, "compare": cmd_compare}[args.cmd](args)


if __name__ == "__main__":
    main()
