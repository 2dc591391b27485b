#!/usr/bin/python3
r"""Accuracy harness: run OCR engines over a corpus and score every page.

A corpus is a folder with a manifest.tsv (tab-separated, header line; the
columns image, gt and condition are required, dpi, family and page are used
when present), the page images and their ground-truth texts (UTF-8).

  bench/accuracy.py --corpus ../shared/corpus/dev --tarn build/tarn
  bench/accuracy.py --corpus DIR --tarn build/tarn --skeleton --engines tarn
  bench/accuracy.py ... --json results.json --keep out-dir

Engines: tarn (the binary given with --tarn), and where installed tesseract
(`tesseract IMAGE - `) and ocrad (`ocrad -F utf8`, after conversion to PNM). Formats
an engine cannot read are converted to PNM first with netpbm / djpeg.

Normalisation, applied the same way to the truth and to the output before
they are compared:
  1. decoded as UTF-8 (invalid bytes replaced by U+FFFD, a leading BOM
     dropped);
  2. Unicode NFC;
  3. split into lines; in each line runs of spaces and tabs become one space
     and trailing white space is stripped;
  4. empty lines are dropped;
  5. the lines are joined with one newline (a split or joined line costs one
     edit).
With --skeleton every character of both texts other than a space or a
newline becomes "_": the score then measures the layout alone (lines, words
per line, characters per word), whatever the characters are.

CER = Levenshtein distance in characters / truth characters; WER = the same
on the word sequences / truth words.  Totals are aggregate (sum of edits over
sum of truth units).  A page whose command fails or times out scores 1.0.
"""

import argparse
import collections
import difflib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unicodedata
import re

_SPACE_RUN = re.compile(r"[ \t]+")


def normalise(text):
    text = unicodedata.normalize("NFC", text)
    lines = []
    for line in text.splitlines():
        line = _SPACE_RUN.sub(" ", line).rstrip()
        if line:
            lines.append(line)
    return "\n".join(lines)


def skeleton(text):
    return "".join(ch if ch in " \n" else "_" for ch in text)


def edit_distance(a, b):
    """Levenshtein distance of two sequences (bit-parallel, Myers/Hyyro)."""
    if len(a) < len(b):
        a, b = b, a
    if not b:
        return len(a)
    # b is the pattern (the shorter one), a is scanned.
    peq = collections.defaultdict(int)
    for i, ch in enumerate(b):
        peq[ch] |= 1 << i
    m = len(b)
    mask = (1 << m) - 1
    high = 1 << (m - 1)
    pv, mv, score = mask, 0, m
    for ch in a:
        eq = peq.get(ch, 0)
        xv = eq | mv
        xh = (((eq & pv) + pv) ^ pv) | eq
        ph = mv | (~(xh | pv) & mask)
        mh = pv & xh
        if ph & high:
            score += 1
        elif mh & high:
            score -= 1
        ph = ((ph << 1) | 1) & mask
        mh = (mh << 1) & mask
        pv = mh | (~(xv | ph) & mask)
        mv = ph & xv
    return score


def _align_block(a, b, unknown="_"):
    """Pairs of an edit-distance alignment of two short sequences."""
    n, m = len(a), len(b)
    if n * m > 400000:
        # too large to align cell by cell: pair them up in order
        pairs = [(a[i] if i < n else None, b[i] if i < m else None) for i in range(max(n, m))]
        return pairs
    d = [[0] * (m + 1) for _ in range(n + 1)]
    for i in range(n + 1):
        d[i][0] = i
    for j in range(m + 1):
        d[0][j] = j
    for i in range(1, n + 1):
        ai, row, prev = a[i - 1], d[i], d[i - 1]
        for j in range(1, m + 1):
            cost = prev[j - 1] + (ai != b[j - 1])
            row[j] = min(cost, prev[j] + 1, row[j - 1] + 1)
    # Among the cheapest alignments prefer, step by step from the end: a
    # match, then a character left unknown, then a character missing or
    # added, and only then a substitution, so that a character that comes
    # out as two (a double quote as two single ones) does not show up as a
    # substitution of its neighbour.
    pairs = []
    i, j = n, m
    while i > 0 or j > 0:
        diag = i > 0 and j > 0 and d[i][j] == d[i - 1][j - 1] + (a[i - 1] != b[j - 1])
        if diag and (a[i - 1] == b[j - 1] or b[j - 1] == unknown):
            pairs.append((a[i - 1], b[j - 1]))
            i, j = i - 1, j - 1
        elif j > 0 and d[i][j] == d[i][j - 1] + 1:
            pairs.append((None, b[j - 1]))
            j -= 1
        elif i > 0 and d[i][j] == d[i - 1][j] + 1:
            pairs.append((a[i - 1], None))
            i -= 1
        else:
            pairs.append((a[i - 1], b[j - 1]))
            i, j = i - 1, j - 1
    pairs.reverse()
    return pairs


def align(truth, output):
    """(truth char or None, output char or None) pairs aligning two texts:
    the long common runs first, then each gap by edit distance."""
    pairs = []
    sm = difflib.SequenceMatcher(None, truth, output, autojunk=False)
    for op, i1, i2, j1, j2 in sm.get_opcodes():
        if op == "equal":
            pairs.extend(zip(truth[i1:i2], output[j1:j2]))
        else:
            pairs.extend(_align_block(truth[i1:i2], output[j1:j2]))
    return pairs


# Punctuation marks reported per character, and the typographic forms an
# engine may print for them.
PUNCTUATION = [(".", "dot"), (",", "comma"), (":", "colon"), (";", "semicolon"),
               ("'", "apostrophe / single quote"), ('"', "double quote"), ("-", "hyphen")]
FOLD = {"\u2018": "'", "\u2019": "'", "\u201a": "'", "\u2032": "'", "\u201c": '"', "\u201d": '"',
        "\u201e": '"', "\u2033": '"', "\u2010": "-", "\u2011": "-", "\u2012": "-", "\u2013": "-",
        "\u2014": "-", "\u2212": "-"}


def char_stats(truth, output, unknown="_"):
    """Substitutions, unknowns and punctuation hits of one page."""
    subs, unknowns = collections.Counter(), collections.Counter()
    punct = {c: [0, 0, 0] for c, _ in PUNCTUATION}  # truth count, right, right folded
    for t, o in align(normalise(truth), normalise(output)):
        if t is None:
            continue
        if t in punct:
            punct[t][0] += 1
            if o == t:
                punct[t][1] += 1
            if o is not None and FOLD.get(o, o) == t:
                punct[t][2] += 1
        if o is None or o == t or t in " \n":
            continue
        if o == unknown:
            unknowns[t] += 1
        else:
            subs[(t, o)] += 1
    return subs, unknowns, punct


def score_texts(truth, output, use_skeleton=False):
    t, o = normalise(truth), normalise(output)
    if use_skeleton:
        t, o = skeleton(t), skeleton(o)
    tw, ow = t.split(), o.split()
    return {
        "chars": len(t), "char_edits": edit_distance(t, o),
        "words": len(tw), "word_edits": edit_distance(tw, ow),
        "truth_lines": t.count("\n") + 1 if t else 0,
        "out_lines": o.count("\n") + 1 if o else 0,
    }


def to_pnm(image, tmpdir):
    """A PNM copy of an image, for engines that read only PNM."""
    low = image.lower()
    if low.endswith((".pbm", ".pgm", ".ppm", ".pnm")):
        return image
    out = os.path.join(tmpdir, "page.pnm")
    if low.endswith(".gz"):
        cmd = ["gzip", "-cd", image]
    elif low.endswith((".jpg", ".jpeg")):
        cmd = ["djpeg", "-pnm", image]
    elif low.endswith(".png"):
        cmd = ["pngtopnm", image]
    elif low.endswith((".tif", ".tiff")):
        cmd = ["tifftopnm", "-quiet", image]
    elif low.endswith(".pcx"):
        cmd = ["pcxtoppm", image]
    elif low.endswith(".gif"):
        cmd = ["giftopnm", image]
    elif low.endswith(".bmp"):
        cmd = ["bmptopnm", image]
    else:
        return image
    with open(out, "wb") as f:
        subprocess.run(cmd, stdout=f, stderr=subprocess.DEVNULL, check=True)
    return out


def engine_command(name, image, tarn, tmpdir):
    if name == "tarn":
        # tarn picks its converter from the file name; TIFF names it does not
        # know are converted here.
        if image.lower().endswith((".tif", ".tiff")):
            image = to_pnm(image, tmpdir)
        return [tarn, "-f", "UTF8", image]
    if name == "tesseract":
        # tesseract reads PNM, PNG, TIFF and JPEG itself, not gzip or PCX.
        if image.lower().endswith((".gz", ".pcx")):
            image = to_pnm(image, tmpdir)
        return ["tesseract", image, "-", "--psm", "3"]
    if name == "ocrad":
        # ocrad writes bytes (ISO 8859-1) unless asked for UTF-8
        return ["ocrad", "-F", "utf8", to_pnm(image, tmpdir)]
    raise ValueError(name)


def run_page(name, image, tarn, timeout):
    with tempfile.TemporaryDirectory() as tmpdir:
        try:
            cmd = engine_command(name, image, tarn, tmpdir)
        except (subprocess.CalledProcessError, OSError):
            return None, 0.0
        start = time.monotonic()
        try:
            proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  timeout=timeout, cwd=tmpdir)
        except (subprocess.TimeoutExpired, OSError):
            return None, time.monotonic() - start
        elapsed = time.monotonic() - start
        if proc.returncode != 0:
            return None, elapsed
        return proc.stdout, elapsed


def read_manifest(corpus):
    with open(os.path.join(corpus, "manifest.tsv"), encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        rows = []
        for line in f:
            if line.strip():
                rows.append(dict(zip(header, line.rstrip("\n").split("\t"))))
    return rows


def group_key(row, columns):
    return " ".join(row.get(c, "?") for c in columns)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--corpus", required=True)
    ap.add_argument("--tarn", default="build/tarn")
    ap.add_argument("--engines", default="tarn,tesseract,ocrad",
                    help="comma-separated; engines not installed are skipped")
    ap.add_argument("--skeleton", action="store_true", help="score the layout skeleton only")
    ap.add_argument("--pages", default="", help="only images whose name contains this text")
    ap.add_argument("--group-by", default="condition,dpi")
    ap.add_argument("--timeout", type=float, default=120)
    ap.add_argument("--json", help="write the per-page results here")
    ap.add_argument("--keep", help="save each engine's output text in this folder")
    ap.add_argument("--encoding", default="utf-8", help="encoding of tarn's output")
    ap.add_argument("--confusions", type=int, default=20, help="rows of the confusion tables")
    args = ap.parse_args()

    corpus = os.path.abspath(args.corpus)
    tarn = os.path.abspath(args.tarn)
    rows = [r for r in read_manifest(corpus) if args.pages in r["image"]]
    columns = [c for c in args.group_by.split(",") if c]
    results = {}
    punctuation = collections.OrderedDict()
    for name in args.engines.split(","):
        if name == "tarn" and not os.access(tarn, os.X_OK):
            print(f"# {name}: {tarn} not found, skipped", file=sys.stderr)
            continue
        if name != "tarn" and not shutil.which(name):
            print(f"# {name}: not installed, skipped", file=sys.stderr)
            continue
        pages = []
        subs, unknowns = collections.Counter(), collections.Counter()
        punct = {c: [0, 0, 0] for c, _ in PUNCTUATION}
        for row in rows:
            image = os.path.join(corpus, row["image"])
            with open(os.path.join(corpus, row["gt"]), "rb") as f:
                truth = f.read().decode("utf-8", errors="replace")
            out, seconds = run_page(name, image, tarn, args.timeout)
            failed = out is None
            enc = args.encoding if name == "tarn" else "utf-8"
            text = "" if failed else out.decode(enc, errors="replace")
            if args.keep:
                os.makedirs(os.path.join(args.keep, name), exist_ok=True)
                stem = row["image"].split(".")[0]
                with open(os.path.join(args.keep, name, stem + ".txt"), "w", encoding="utf-8") as f:
                    f.write(text)
            s = score_texts(truth, text, args.skeleton)
            if not args.skeleton:
                ps, pu, pp = char_stats(truth, text)
                subs.update(ps)
                unknowns.update(pu)
                for c, v in pp.items():
                    for k in range(3):
                        punct[c][k] += v[k]
            if failed:
                s["char_edits"], s["word_edits"] = s["chars"], s["words"]
            s.update(image=row["image"], failed=failed, seconds=round(seconds, 3),
                     group=group_key(row, columns))
            pages.append(s)
        results[name] = pages
        print_table(name, pages, args.skeleton)
        if not args.skeleton:
            print_conditions(pages, rows)
            print_confusions(name, subs, unknowns, args.confusions)
            punctuation[name] = punct
    if punctuation:
        print_punctuation(punctuation)
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump(results, f, indent=1)


def rate(edits, units):
    return 100.0 * edits / units if units else 0.0


def print_table(name, pages, use_skeleton):
    kind = "skeleton " if use_skeleton else ""
    print(f"\n## {name} ({kind}CER / WER in %)\n")
    print("| page | lines (truth) | CER | WER | s |")
    print("|---|---:|---:|---:|---:|")
    for p in pages:
        flag = " FAILED" if p["failed"] else ""
        print(f"| {p['image']}{flag} | {p['out_lines']} ({p['truth_lines']}) | "
              f"{rate(p['char_edits'], p['chars']):.2f} | {rate(p['word_edits'], p['words']):.2f} | "
              f"{p['seconds']:.2f} |")
    groups = collections.OrderedDict()
    for p in pages:
        groups.setdefault(p["group"], []).append(p)
    groups["all"] = pages
    print("\n| group | pages | lines exact | CER | WER | failed | s |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    for g, ps in groups.items():
        ce = sum(p["char_edits"] for p in ps)
        cu = sum(p["chars"] for p in ps)
        we = sum(p["word_edits"] for p in ps)
        wu = sum(p["words"] for p in ps)
        exact = sum(1 for p in ps if p["out_lines"] == p["truth_lines"])
        fails = sum(1 for p in ps if p["failed"])
        secs = sum(p["seconds"] for p in ps)
        print(f"| {g} | {len(ps)} | {exact} | {rate(ce, cu):.2f} | {rate(we, wu):.2f} | {fails} | {secs:.1f} |")


def print_conditions(pages, rows):
    """CER and WER per condition alone (all resolutions together)."""
    cond = {r["image"]: r.get("condition", "?") for r in rows}
    groups = collections.OrderedDict()
    for p in pages:
        groups.setdefault(cond.get(p["image"], "?"), []).append(p)
    print("\n| condition | pages | chars | CER | WER |")
    print("|---|---:|---:|---:|---:|")
    for g, ps in groups.items():
        ce = sum(p["char_edits"] for p in ps)
        cu = sum(p["chars"] for p in ps)
        we = sum(p["word_edits"] for p in ps)
        wu = sum(p["words"] for p in ps)
        print(f"| {g} | {len(ps)} | {cu} | {rate(ce, cu):.2f} | {rate(we, wu):.2f} |")


def shown(ch):
    if ch == " ":
        return "(space)"
    if ch == "\n":
        return "(line end)"
    if ch == "|":
        return "\\|"
    return ch


def print_confusions(name, subs, unknowns, n):
    print(f"\n### {name}: most frequent substitutions (truth -> output)\n")
    print("| truth | output | count |")
    print("|---|---|---:|")
    for (t, o), k in subs.most_common(n):
        print(f"| {shown(t)} | {shown(o)} | {k} |")
    print(f"\n### {name}: characters most often left unknown\n")
    print("| truth | count |")
    print("|---|---:|")
    for t, k in unknowns.most_common(n):
        print(f"| {shown(t)} | {k} |")


def print_punctuation(punctuation):
    names = list(punctuation)
    print("\n## Punctuation: marks of the truth that come out right (strict / folded)\n")
    print("| mark | in truth | " + " | ".join(names) + " |")
    print("|---|---:|" + "---:|" * len(names))
    for c, what in PUNCTUATION:
        total = punctuation[names[0]][c][0]
        cells = []
        for n in names:
            t, right, folded = punctuation[n][c]
            cell = f"{right} ({rate(right, t):.0f}%)"
            if folded != right:
                cell += f" / {folded} ({rate(folded, t):.0f}%)"
            cells.append(cell)
        print(f"| {shown(c)} {what} | {total} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
