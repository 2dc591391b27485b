#!/usr/bin/python3
"""Speed and memory of tarn against ocrad, on the same pages in one run.

  bench/speed.py --tarn build/tarn [--runs 3] [PAGE ...]

Without pages it takes the three full A4 pages of ../shared/corpus/dev (when
that folder is there) and bench/pages/dense-a4.pbm (made by
bench/make-dense-page.py when missing: more than 10,000 components) and
bench/pages/dense-a4-x4.pbm (the same text on a page twice as wide and high:
four times the components).
Each engine reads the same PNM file (other formats are converted once
beforehand, outside the timing).  For every page and engine the median wall
time of --runs runs and the peak resident memory (ru_maxrss of the child) are
printed, with the ratio tarn / ocrad.  Speed is a ratio against a peer run
side by side, never an absolute figure: the machine decides the seconds.

tarn also runs with the recognition rules switched off (-m 256) in the same
round; the column "recognition share" is the time the rules add to the page,
(t - t_off) / t, as a share of the whole run, from the median CPU time of
the runs (user + system), which a busy machine disturbs less than the wall
time.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def run_once(cmd):
    start = time.monotonic()
    with open(os.devnull, "wb") as null:
        proc = subprocess.Popen(cmd, stdout=null, stderr=null)
        _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.monotonic() - start
    cpu = usage.ru_utime + usage.ru_stime
    return elapsed, usage.ru_maxrss / 1024.0, os.waitstatus_to_exitcode(status), cpu


def measure(cmd, runs):
    times, cpus, peak, codes = [], [], 0.0, set()
    for _ in range(runs):
        t, mem, code, cpu = run_once(cmd)
        times.append(t)
        cpus.append(cpu)
        peak = max(peak, mem)
        codes.add(code)
    return statistics.median(times), peak, codes, statistics.median(cpus)


def default_pages():
    pages = []
    corpus = os.path.join(ROOT, "..", "shared", "corpus", "dev")
    manifest = os.path.join(corpus, "manifest.tsv")
    if os.path.exists(manifest):
        with open(manifest, encoding="utf-8") as f:
            header = f.readline().rstrip("\n").split("\t")
            for line in f:
                row = dict(zip(header, line.rstrip("\n").split("\t")))
                if row.get("page") == "a4":
                    pages.append(os.path.join(corpus, row["image"]))
    # The dense page, and one twice as wide and high with the same text:
    # four times the components, to see how the time grows with them.
    for name, factor in (("dense-a4.pbm", "1"), ("dense-a4-x4.pbm", "2")):
        dense = os.path.join(HERE, "pages", name)
        if not os.path.exists(dense):
            os.makedirs(os.path.dirname(dense), exist_ok=True)
            subprocess.run([os.path.join(HERE, "make-dense-page.py"), dense, factor], check=False)
        if os.path.exists(dense):
            pages.append(dense)
    return pages


def as_pnm(page, tmpdir):
    low = page.lower()
    if low.endswith((".pbm", ".pgm", ".ppm", ".pnm")):
        return page
    out = os.path.join(tmpdir, os.path.basename(page) + ".pnm")
    conv = {".gz": ["gzip", "-cd"], ".png": ["pngtopnm"], ".tif": ["tifftopnm", "-quiet"],
            ".jpg": ["djpeg", "-pnm"], ".pcx": ["pcxtoppm"]}
    for ending, cmd in conv.items():
        if low.endswith(ending):
            with open(out, "wb") as f:
                subprocess.run(cmd + [page], stdout=f, check=True)
            return out
    return page


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tarn", default=os.path.join(ROOT, "build", "tarn"))
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("pages", nargs="*")
    args = ap.parse_args()
    pages = args.pages or default_pages()
    if not pages:
        sys.exit("no pages: give some, or make ../shared/corpus/dev available")
    engines = [("tarn", [os.path.abspath(args.tarn)]), ("tarn-off", [os.path.abspath(args.tarn), "-m", "256"])]
    if shutil.which("ocrad"):
        engines.append(("ocrad", ["ocrad"]))
    else:
        print("# ocrad not installed: no ratio", file=sys.stderr)
    print("| page | tarn s | tarn MiB | rules off s | recognition share | ocrad s | ocrad MiB | time ratio | memory ratio |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    totals = {name: 0.0 for name, _ in engines}
    cpu_totals = {}
    with tempfile.TemporaryDirectory() as tmpdir:
        for page in pages:
            pnm = as_pnm(page, tmpdir)
            row = {}
            for name, cmd in engines:
                t, mem, codes, cpu = measure(cmd + [pnm], args.runs)
                row[name] = (t, mem, codes, cpu)
                totals[name] += t
                cpu_totals[name] = cpu_totals.get(name, 0.0) + cpu
            tt, tm, tc, tcpu = row["tarn"]
            off, offcpu = row["tarn-off"][0], row["tarn-off"][3]
            cells = [os.path.basename(page) + ("" if tc == {0} else f" (exit {sorted(tc)})"),
                     f"{tt:.3f}", f"{tm:.1f}", f"{off:.3f}",
                     f"{100.0 * (tcpu - offcpu) / tcpu:.1f}%" if tcpu else "-"]
            if "ocrad" in row:
                ot, om, _, _ = row["ocrad"]
                cells += [f"{ot:.3f}", f"{om:.1f}", f"{tt / ot:.2f}" if ot else "-",
                          f"{tm / om:.2f}" if om else "-"]
            else:
                cells += ["-"] * 4
            print("| " + " | ".join(cells) + " |")
    t, off = cpu_totals["tarn"], cpu_totals["tarn-off"]
    print(f"\ntotal CPU: tarn {t:.2f} s, rules off {off:.2f} s, recognition share "
          f"{100.0 * (t - off) / t if t else 0:.1f}%")
    if "ocrad" in totals and totals["ocrad"]:
        print(f"total: ocrad {totals['ocrad']:.2f} s, ratio {totals['tarn'] / totals['ocrad']:.2f}")


if __name__ == "__main__":
    main()
