#!/usr/bin/python3
"""Teach tarn's pattern database from a page with known text, the way a
user would at the terminal: tarn -m 130 asks for every character it does
not recognise, and this script answers from the ground truth.

Usage:
    bench/teach-db.py --tarn build/tarn --db DIR/ PAGE TRUTH [--mode N]

DIR must exist (tarn never creates it); db.lst and the pattern images are
added to it.  TRUTH is the page's text, one line per text line.

How the answers are found: a first run with -f XML gives the position of
every character box, line by line and word by word.  Where a line has as
many words as its truth line, each word with as many boxes as its truth
word gets its characters; a word with fewer boxes than letters (letters
touching each other) gets strings of two or three letters on its widest
boxes, split by the box widths; other boxes (a quote made of two
components) are answered empty, so they stay unknown.
The teaching run then reads each question's box position from standard
error and answers from that map.

--mode adds mode bits to both runs (for example 256 to teach every box,
not only those the shape rules leave uncertain).  Prints what it did:
questions asked, answered, and patterns stored.
"""

import argparse
import os
import re
import subprocess
import sys
import unicodedata

BOX = re.compile(r'<(box|space) x="(\d+)" y="(\d+)" dx="(\d+)" dy="\d+"')
LINE = re.compile(r"<line ")
SHOW = re.compile(rb"# show box     x= *(\d+) +(\d+) d=")
PROMPT = b"(ALT+RET to store into RAM only) : "


def box_words(xml):
    """Per text line, the words as lists of box positions."""
    lines = []
    for raw in xml.splitlines():
        if LINE.search(raw):
            lines.append([[]])
            continue
        m = BOX.search(raw)
        if not m or not lines:
            continue
        if m.group(1) == "space":
            if lines[-1][-1]:
                lines[-1].append([])
        else:
            lines[-1][-1].append((int(m.group(2)), int(m.group(3)), int(m.group(4))))
    return [[w for w in line if w] for line in lines]


def split_letters(widths, text, letter_width):
    """How many letters each box of a word holds (1 to 3 each, all of text
    in all), the counts whose widths fit the letters' usual widths best;
    None when there is no such split."""
    n = len(text)
    inf = float("inf")
    best = [[inf] * (n + 1) for _ in range(len(widths) + 1)]
    take = [[0] * (n + 1) for _ in range(len(widths) + 1)]
    best[0][0] = 0.0
    for i, w in enumerate(widths):
        for used in range(n + 1):
            if best[i][used] == inf:
                continue
            for k in (1, 2, 3):
                if used + k <= n:
                    expected = sum(letter_width(c) for c in text[used:used + k])
                    cost = best[i][used] + (w - expected) ** 2
                    if cost < best[i + 1][used + k]:
                        best[i + 1][used + k] = cost
                        take[i + 1][used + k] = k
    if best[len(widths)][n] == inf:
        return None
    counts, used = [], n
    for i in range(len(widths), 0, -1):
        counts.append(take[i][used])
        used -= take[i][used]
    return counts[::-1]


def answer_map(xml, truth_lines):
    """Box position -> answer.  A word with fewer boxes than letters has
    letters touching each other: its boxes get strings of two or three
    letters, split by the box widths."""
    answers = {}
    lines = box_words(xml)
    if len(lines) != len(truth_lines):
        print(f"teach-db: {len(lines)} lines found, {len(truth_lines)} in the truth: lines not used",
              file=sys.stderr)
    pairs = []
    for words, truth in zip(lines, truth_lines):
        truth_words = truth.split()
        if len(words) == len(truth_words):
            pairs += zip(words, truth_words)
    # The usual width of each letter, from the words whose boxes are single letters.
    seen = {}
    for boxes, text in pairs:
        if len(boxes) == len(text):
            for b, c in zip(boxes, text):
                seen.setdefault(c, []).append(b[2])
    every = [w for ws in seen.values() for w in ws]
    mean = sum(every) / len(every) if every else 1
    def letter_width(c):
        ws = seen.get(c)
        return sum(ws) / len(ws) if ws else mean
    for boxes, text in pairs:
        if len(boxes) == len(text):
            counts = [1] * len(boxes)
        elif len(boxes) < len(text):
            counts = split_letters([b[2] for b in boxes], text, letter_width)
            if counts is None:
                continue
        else:
            continue
        at = 0
        for b, k in zip(boxes, counts):
            answers[(b[0], b[1])] = text[at:at + k]
            at += k
    return answers


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tarn", default="build/tarn")
    ap.add_argument("--db", required=True, help="database directory, with the final slash")
    ap.add_argument("--mode", type=int, default=0, help="further mode bits for both runs")
    ap.add_argument("page")
    ap.add_argument("truth")
    args = ap.parse_args()
    if not os.path.isdir(args.db):
        sys.exit(f"teach-db: {args.db} is not a directory")

    with open(args.truth, encoding="utf-8") as f:
        truth = [unicodedata.normalize("NFC", l.rstrip("\n")) for l in f if l.strip()]
    xml = subprocess.run([args.tarn, "-m", str(args.mode), "-f", "XML", args.page], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, check=True).stdout.decode("utf-8", "replace")
    answers = answer_map(xml, truth)

    proc = subprocess.Popen([args.tarn, "-m", str(args.mode | 130), "-p", args.db, args.page],
                            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    asked = answered = 0
    pending = b""
    while True:
        chunk = proc.stderr.read1(65536)
        if not chunk:
            break
        pending += chunk
        while PROMPT in pending:
            head, pending = pending.split(PROMPT, 1)
            shown = SHOW.findall(head)
            pos = (int(shown[-1][0]), int(shown[-1][1])) if shown else None
            reply = answers.get(pos, "")
            asked += 1
            answered += bool(reply)
            proc.stdin.write(reply.encode("utf-8") + b"\n")
            proc.stdin.flush()
    proc.stdin.close()
    proc.wait()
    lst = os.path.join(args.db, "db.lst")
    stored = sum(1 for _ in open(lst, encoding="utf-8", errors="replace")) if os.path.exists(lst) else 0
    print(f"questions {asked}, answered {answered}, db.lst lines {stored}, exit {proc.returncode}")


if __name__ == "__main__":
    main()
