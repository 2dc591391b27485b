#!/usr/bin/python3
"""CER and bag-of-words error of several engines side by side on a corpus
of real-page causes (tools/make-office-pages.py OUTDIR --real), per page and
per cause (the manifest's condition column).

    bench/real-pages.py --corpus DIR [--jobs 4] [--keep OUT] NAME='CMD {in}' ...

NAME='CMD {in}' is one engine: {in} becomes the image's path; the command
runs through /bin/sh.  Without engines it runs the usual ones:

    tarn=build/tarn  ocrad  ocrad-l (ocrad -l)  tesseract

Scores come from ../shared/tools/score.py (the same normalisation as the
accuracy bench); totals are aggregate: all edits over all truth characters,
all missing words over all truth words.
"""

import argparse
import concurrent.futures
import csv
import os
import shlex
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "shared", "tools"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "shared", "tools"))
import score  # noqa: E402

TOOLS = os.path.join(HERE, "..", "..", "shared", "tools")


def default_engines(tarn):
    return [("tarn", f"{shlex.quote(tarn)} {{in}}"),
            ("ocrad", f"{TOOLS}/ocrad-page.sh {{in}}"),
            ("ocrad-l", f"{TOOLS}/ocrad-page.sh {{in}} -l"),
            ("tesseract", f"{TOOLS}/tesseract-page.sh {{in}}")]


def run(cmd, path, timeout):
    try:
        r = subprocess.run(cmd.replace("{in}", shlex.quote(path)), shell=True, capture_output=True, timeout=timeout)
        return r.stdout.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--corpus", required=True)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=int, default=120)
    ap.add_argument("--tarn", default="build/tarn")
    ap.add_argument("--keep")
    ap.add_argument("engines", nargs="*")
    a = ap.parse_args()
    engines = [tuple(e.split("=", 1)) for e in a.engines] or default_engines(a.tarn)
    with open(os.path.join(a.corpus, "manifest.tsv")) as f:
        pages = list(csv.DictReader(f, delimiter="\t"))
    jobs = [(e, p) for e in engines for p in pages]

    def one(job):
        (name, cmd), p = job
        out = run(cmd, os.path.abspath(os.path.join(a.corpus, p["image"])), a.timeout)
        truth = score.read_text(os.path.join(a.corpus, p["gt"]))
        if a.keep:
            os.makedirs(a.keep, exist_ok=True)
            with open(os.path.join(a.keep, f"{name}.{p['image']}.txt"), "w") as f:
                f.write(out or "")
        return name, p, score.score_texts(truth, out or "")["strict"], out is None

    with concurrent.futures.ThreadPoolExecutor(a.jobs) as ex:
        results = list(ex.map(one, jobs))
    names = [e[0] for e in engines]
    by = {(n, p["image"]): (r, t) for n, p, r, t in results}
    print("| page | cause | " + " | ".join(f"{n} CER | {n} BoW" for n in names) + " |")
    print("|---|---|" + "---:|---:|" * len(names))
    for p in pages:
        cells = []
        for n in names:
            r, t = by[(n, p["image"])]
            cells += ["timeout", ""] if t else [f"{100 * r['cer']:.1f}", f"{100 * r['bow']:.1f}"]
        print(f"| {p['image']} | {p['condition']} | " + " | ".join(cells) + " |")
    print()
    conds = list(dict.fromkeys(p["condition"] for p in pages)) + ["all"]
    print("| cause | pages | " + " | ".join(f"{n} CER | {n} BoW" for n in names) + " |")
    print("|---|---:|" + "---:|---:|" * len(names))
    for c in conds:
        sel = [p for p in pages if c == "all" or p["condition"] == c]
        cells = []
        for n in names:
            rs = [by[(n, p["image"])][0] for p in sel]
            ch, ed = sum(r["chars"] for r in rs), sum(r["edits"] for r in rs)
            w, m = sum(r["words"] for r in rs), sum(r["bow_missing"] for r in rs)
            cells += [f"{100 * ed / max(ch, 1):.1f}", f"{100 * m / max(w, 1):.1f}"]
        print(f"| {c} | {len(sel)} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
