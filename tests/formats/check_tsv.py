#!/usr/bin/env python3
"""The TSV form of tarn read back as pytesseract's image_to_data reads it.

    check_tsv.py TARN SOURCE_DIR

Runs tarn -f tsv on the sample page and the two-page PDF and reads the
result with pandas (sep='\\t', quoting=QUOTE_NONE): one header row of the
twelve columns, every row of exactly twelve fields, levels 1 to 5 with
their numbers counting from 1, conf -1 for levels 1 to 4 and 0..100 for
words, and every word row's text, in order, equal to the words of tarn's
plain output.  Exits 77 (skipped) when pandas or pdftoppm is missing.
"""

import csv
import io
import shutil
import subprocess
import sys

from format_check import report, skip

COLUMNS = ["level", "page_num", "block_num", "par_num", "line_num", "word_num",
           "left", "top", "width", "height", "conf", "text"]

try:
    import pandas as pd
except ImportError:
    skip("pandas is not installed for %s (Debian: python3-pandas)" % sys.executable)


def check(tsv, plain):
    problems = []
    rows = tsv.decode().split("\n")
    if rows[-1] == "":
        rows.pop()
    if rows[0].split("\t") != COLUMNS:
        problems.append("header row %r" % rows[0])
    for n, r in enumerate(rows):
        if len(r.split("\t")) != 12:
            problems.append("row %d has %d fields: %r" % (n + 1, len(r.split("\t")), r))
    # As pytesseract reads it (its numbers and all), then with the text kept
    # as text for the comparison.
    pd.read_csv(io.BytesIO(tsv), sep="\t", quoting=csv.QUOTE_NONE)
    df = pd.read_csv(io.BytesIO(tsv), sep="\t", quoting=csv.QUOTE_NONE, dtype={"text": str}, keep_default_na=False)
    if list(df.columns) != COLUMNS:
        problems.append("columns %r" % list(df.columns))
    if not df["level"].isin([1, 2, 3, 4, 5]).all():
        problems.append("levels outside 1..5")
    upper = df[df["level"] < 5]
    if not (upper["conf"] == -1).all() or not (upper["text"] == "").all():
        problems.append("a row of level 1..4 with a conf other than -1 or with text")
    words = df[df["level"] == 5]
    if not words["conf"].between(0, 100).all():
        problems.append("a word conf outside 0..100")
    # Numbering: each level's own number counts 1, 2, ... under its parent.
    keys = ["page_num", "block_num", "par_num", "line_num", "word_num"]
    for level in range(1, 6):
        rows_at = df[df["level"] == level]
        if (rows_at[keys[level - 1]] < 1).any() or (rows_at[keys[level:]] != 0).any().any():
            problems.append("level %d numbering" % level)
        parent = keys[:level - 1]
        own = rows_at[keys[level - 1]]
        expect = rows_at.groupby(parent).cumcount() + 1 if parent else pd.Series(range(1, len(rows_at) + 1), index=rows_at.index)
        if not (own == expect).all():
            problems.append("level %d numbers do not count from 1 under their parent" % level)
    if list(words["text"]) != plain.split():
        problems.append("word texts differ from the plain form:\n  tsv:   %r\n  plain: %r"
                        % (list(words["text"]), plain.split()))
    return problems


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    tarn, source = sys.argv[1], sys.argv[2]
    if not shutil.which("pdftoppm"):
        skip("pdftoppm is not installed (Debian: poppler-utils)")
    failed = False
    for name in ("samples/sample.pbm", "tests/data/two-pages.pdf"):
        path = source + "/" + name
        tsv = subprocess.run([tarn, "-f", "tsv", path], check=True, capture_output=True).stdout
        plain = subprocess.run([tarn, path], check=True, capture_output=True).stdout.decode()
        problems = check(tsv, plain)
        failed = report(name, problems) or failed
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
