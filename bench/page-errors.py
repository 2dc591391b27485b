#!/usr/bin/python3
"""Errors on the prose pages of the faces harness, sorted by cause.

Renders (or takes from bench/faces.py's cache) the prose page of every
chosen face and condition, lets tarn read it, aligns the output with the
truth as faces.py does and charges every edit to one cause:

  space-lost      a word space the output misses
  space-added     a space the output puts inside a word
  line            a line end missing or added (lines merged or split),
                  and everything in a gap that holds one
  glued           two or more truth characters read as one (a pair not cut)
  broken          one truth character read as two or more
  unknown         one character read as the unknown mark `_`
  wrong           one character read as another
  lost / added    a character missing, or one more, on its own
  mixed           a longer gap: several characters for several

A gap is a run of consecutive aligned pairs that are not equal; its spaces
are charged first, the rest by the number of characters on either side.
Lines out of order show up as large `line` and `mixed` gaps.

    bench/page-errors.py --tarn build/tarn --set tune --style italic
    bench/page-errors.py --tarn build/tarn --set tune --style italic --show glued,space-lost
    bench/page-errors.py --tarn build/tarn --set tune --style italic --per-face
"""

import argparse
import collections
import concurrent.futures
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import faces as fh  # noqa: E402
from accuracy import align, edit_distance, normalise  # noqa: E402

CAUSES = ["space-lost", "space-added", "line", "glued", "broken", "unknown", "wrong",
          "lost", "added", "mixed"]


def gaps(truth, output):
    """(truth text, output text) of every run of unequal aligned pairs."""
    run_t, run_o, out = [], [], []
    for a, b in align(truth, output) + [("", "")]:
        if a == b:
            if run_t or run_o:
                out.append(("".join(run_t), "".join(run_o)))
                run_t, run_o = [], []
        else:
            run_t.append(a or "")
            run_o.append(b or "")
    return out


def charge(t, o):
    """[(cause, edits)] for one gap."""
    if "\n" in t or "\n" in o:
        return [("line", edit_distance(t, o))]
    out = []
    ts, os_ = t.count(" "), o.count(" ")
    if ts > os_:
        out.append(("space-lost", ts - os_))
    elif os_ > ts:
        out.append(("space-added", os_ - ts))
    t, o = t.replace(" ", ""), o.replace(" ", "")
    n, m = len(t), len(o)
    if n == 0 and m == 0:
        return out
    if n == 1 and m == 1:
        out.append(("unknown" if o == "_" else "wrong", 1))
    elif n >= 2 and m == 1:
        out.append(("glued", n))
    elif n == 1 and m >= 2:
        out.append(("broken", m))
    elif m == 0:
        out.append(("lost", n))
    elif n == 0:
        out.append(("added", m))
    else:
        out.append(("mixed", edit_distance(t, o)))
    return out


def read_page(job, tarn):
    fh.ensure_image(job)
    return fh.run([tarn, "-f", "UTF8", job["path"]])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    fh.add_grid_arguments(ap, default_set="tune")
    ap.add_argument("--per-face", action="store_true", help="a row of causes per face")
    ap.add_argument("--show", default="", help="print the gaps of these causes (comma-separated)")
    args = ap.parse_args()

    faces = fh.read_faces(args.faces_tsv)
    if args.set != "all":
        faces = [f for f in faces if f["set"] == args.set]
    if args.faces:
        faces = [f for f in faces if re.search(args.faces, f["family"])]
    if args.style:
        faces = [f for f in faces if fh.style_group(f["style"]) == args.style]
    grid = fh.full_grid() if args.full else fh.DEFAULT_GRID
    if args.cond:
        grid = [g for g in grid if re.search(args.cond, g[0])]
    jobs = [j for j in fh.jobs_for(faces, grid, args.cache) if j["doc"] == "page"]
    show = set(filter(None, args.show.split(",")))

    total = collections.Counter()
    per_face = collections.defaultdict(collections.Counter)
    chars = collections.Counter()
    examples = collections.defaultdict(list)
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(args.jobs, 4)) as ex:
        outs = list(ex.map(lambda j: read_page(j, args.tarn), jobs))
    for job, text in zip(jobs, outs):
        truth, output = normalise("\n".join(job["lines"])), normalise(text)
        key = "%s %s" % (job["face"]["family"], job["face"]["style"])
        chars[key] += len(truth)
        chars["all"] += len(truth)
        for t, o in gaps(truth, output):
            for cause, edits in charge(t, o):
                total[cause] += edits
                per_face[key][cause] += edits
                if cause in show:
                    examples[cause].append("%s %s: %r -> %r" % (key, job["cond"], t, o))
    edits = sum(total.values())
    print("pages %d, truth characters %d, edits charged %d (%.2f %%)\n" % (
        len(jobs), chars["all"], edits, 100.0 * edits / max(1, chars["all"])))
    print("| cause | edits | share of edits % | CER points |")
    print("|---|---:|---:|---:|")
    for c in CAUSES:
        print("| %s | %d | %.1f | %.2f |" % (c, total[c], 100.0 * total[c] / max(1, edits),
                                            100.0 * total[c] / max(1, chars["all"])))
    if args.per_face:
        print("\n| face | CER % | " + " | ".join(CAUSES) + " |")
        print("|---|---:|" + "---:|" * len(CAUSES))
        for key in sorted(per_face, key=lambda k: -sum(per_face[k].values())):
            e = per_face[key]
            print("| %s | %.1f | %s |" % (key, 100.0 * sum(e.values()) / chars[key],
                                          " | ".join(str(e[c]) for c in CAUSES)))
    for c in sorted(examples):
        print("\n## %s (%d)\n" % (c, len(examples[c])))
        for line in examples[c]:
            print(line)


if __name__ == "__main__":
    main()
