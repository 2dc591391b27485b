#!/usr/bin/python3
"""Barcode reads of tarn and zbarimg side by side on one corpus, in one run.

    bench/barcodes.py --corpus DIR [--tarn build/tarn] [--engine NAME=TARN ...] [--json-dir DIR]

Scores every engine with ../shared/tools/score-barcodes.py (zbarimg with its
add-ons switched on) and prints Markdown tables by condition, by module width
and by symbology: decoded / expected, false reads, undecoded detections.
Engines other than zbarimg are tarn binaries; zbarimg is left out when it is
not installed.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCORER = os.path.join(HERE, "..", "..", "shared", "tools", "score-barcodes.py")


def score(corpus, name, cmd, json_path, ok_rc="0"):
    args = [sys.executable, SCORER, "--corpus", corpus, "--engine", name, "--json", json_path,
            "--ok-rc", ok_rc, "--"] + cmd
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
    with open(json_path) as f:
        return json.load(f)


def cell(c):
    return "%d/%d, %d false, %d undec" % (c["correct"], c["expected"], c["wrong"], c["undecoded"])


def table(title, key, results):
    names = list(results)
    groups = []
    for r in results.values():
        for g in r[key]:
            if g not in groups:
                groups.append(g)
    print("\n### %s\n" % title)
    print("| %s | %s |" % (title.split(" by ")[-1], " | ".join(names)))
    print("|---|%s" % ("---|" * len(names)))
    for g in sorted(groups):
        print("| %s | %s |" % (g, " | ".join(cell(results[n][key][g]) if g in results[n][key] else "-"
                                           for n in names)))
    print("| **all** | %s |" % " | ".join(cell(results[n]["totals"]) for n in names))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--corpus", required=True)
    ap.add_argument("--tarn", default="build/tarn")
    ap.add_argument("--engine", action="append", default=[], help="NAME=PATH of a further tarn binary")
    ap.add_argument("--json-dir", help="keep the scorer's JSON files here")
    args = ap.parse_args()
    if not os.path.exists(SCORER):
        print("barcodes: no scorer at %s" % SCORER, file=sys.stderr)
        return 2
    out = args.json_dir or tempfile.mkdtemp()
    os.makedirs(out, exist_ok=True)
    engines = [("tarn", os.path.abspath(args.tarn))] + [tuple(e.split("=", 1)) for e in args.engine]
    results = {}
    for name, path in engines:
        results[name] = score(args.corpus, name, [path, "{in}"], os.path.join(out, name + ".json"))
    if shutil.which("zbarimg"):
        results["zbarimg"] = score(args.corpus, "zbarimg",
                                   ["zbarimg", "-q", "-Sean2.enable", "-Sean5.enable", "{in}"],
                                   os.path.join(out, "zbarimg.json"), ok_rc="0,4")
    print("## %s" % os.path.basename(os.path.abspath(args.corpus)))
    table("Reads by condition", "by_condition", results)
    table("Reads by module width (px)", "by_module_px", results)
    table("Reads by symbology", "by_symbology", results)
    return 0


if __name__ == "__main__":
    sys.exit(main())
