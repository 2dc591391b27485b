#!/usr/bin/python3
"""Sort the character errors of saved outputs by their likely cause.

    bench/accuracy.py --corpus DIR --tarn build/tarn --engines tarn --keep OUT
    bench/degraded-errors.py --corpus DIR --outputs OUT/tarn [--examples 5]

Every page's output is aligned with its truth (the long common runs first,
as bench/accuracy.py does), and every differing stretch is put in one
class, with its edit distance as the count:

  mark in word      marks (. , ' ` - : ; ^ ~ " and the like) added between
                    two letters of a word: dust, or a piece broken off a letter
  mark between      marks added next to a space or a line end
  mark lost         a mark of the truth missing
  letter to mark    letters that came out as marks (broken strokes)
  unknown           letters printed as the unknown '_'
  split             one truth character printed as several (a broken letter)
  glued             several truth characters printed as fewer (touching letters)
  substitution      one letter for another
  letters added     letters or digits added where the truth has none
  letters lost      letters or digits missing
  spaces            spaces or line ends added or lost

The tables are per condition of the corpus manifest.
"""

import argparse
import collections
import difflib
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("accuracy", os.path.join(HERE, "accuracy.py"))
accuracy = importlib.util.module_from_spec(spec)
spec.loader.exec_module(accuracy)

MARKS = set(".,'`-:;^~\"!?|/\\*")
CLASSES = ("mark in word", "mark between", "mark lost", "letter to mark", "unknown", "split", "glued",
           "substitution", "letters added", "letters lost", "spaces")


def is_mark(c):
    return c in MARKS or c in "\u2018\u2019\u201c\u201d\u00b4\u00a8\u00b8"


def classify(t, o, before, after):
    """The class of one differing stretch: truth t, output o, and the
    output characters just before and after it."""
    if t.strip() == "" and o.strip() == "":
        return "spaces"
    t_ns, o_ns = t.replace(" ", "").replace("\n", ""), o.replace(" ", "").replace("\n", "")
    if not t_ns:
        if all(is_mark(c) for c in o_ns):
            inside = before.isalnum() and after.isalnum() if before and after else False
            return "mark in word" if inside and " " not in o and "\n" not in o else "mark between"
        return "letters added"
    if not o_ns:
        return "mark lost" if all(is_mark(c) for c in t_ns) else "letters lost"
    if "_" in o_ns:
        return "unknown"
    if all(is_mark(c) for c in t_ns):
        if all(is_mark(c) for c in o_ns):
            return "mark in word" if len(o_ns) > len(t_ns) else "substitution"
        return "substitution"
    if all(is_mark(c) for c in o_ns):
        return "letter to mark"
    if len(o_ns) > len(t_ns):
        return "split" if not any(is_mark(c) for c in o_ns) or len(t_ns) == 1 else "mark in word"
    if len(o_ns) < len(t_ns):
        return "glued"
    return "substitution"


def page_errors(truth, output, counts, examples):
    truth, output = accuracy.normalise(truth), accuracy.normalise(output)
    sm = difflib.SequenceMatcher(None, truth, output, autojunk=False)
    for op, i1, i2, j1, j2 in sm.get_opcodes():
        if op == "equal":
            continue
        t, o = truth[i1:i2], output[j1:j2]
        before = output[j1 - 1] if j1 > 0 else ""
        after = output[j2] if j2 < len(output) else ""
        cls = classify(t, o, before, after)
        cost = accuracy.edit_distance(t, o)
        counts[cls] += cost
        examples[cls].append("%r -> %r in %r" % (t, o, output[max(0, j1 - 8):j2 + 8]))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--corpus", required=True)
    ap.add_argument("--outputs", required=True, help="folder of STEM.txt outputs (accuracy.py --keep DIR/ENGINE)")
    ap.add_argument("--examples", type=int, default=0, help="print this many examples of each class")
    args = ap.parse_args()
    rows = accuracy.read_manifest(args.corpus)
    per_cond = collections.defaultdict(collections.Counter)
    chars = collections.Counter()
    examples = collections.defaultdict(list)
    for row in rows:
        stem = row["image"].split(".")[0]
        out_path = os.path.join(args.outputs, stem + ".txt")
        if not os.path.exists(out_path):
            continue
        with open(os.path.join(args.corpus, row["gt"]), encoding="utf-8") as f:
            truth = f.read()
        with open(out_path, encoding="utf-8", errors="replace") as f:
            output = f.read()
        cond = row["condition"]
        chars[cond] += len(accuracy.normalise(truth))
        page_errors(truth, output, per_cond[cond], examples)
    conds = sorted(per_cond)
    print("| class | " + " | ".join(conds) + " | all |")
    print("|---|" + "---:|" * (len(conds) + 1))
    for cls in CLASSES:
        vals = [per_cond[c][cls] for c in conds]
        print("| %s | %s | %d |" % (cls, " | ".join(str(v) for v in vals), sum(vals)))
    tot = [sum(per_cond[c].values()) for c in conds]
    print("| all edits | %s | %d |" % (" | ".join(str(v) for v in tot), sum(tot)))
    print("| truth chars | %s | %d |" % (" | ".join(str(chars[c]) for c in conds), sum(chars.values())))
    if args.examples:
        for cls in CLASSES:
            if examples[cls]:
                print("\n%s:" % cls)
                for e in examples[cls][:args.examples]:
                    print("  " + e)


if __name__ == "__main__":
    sys.exit(main())
