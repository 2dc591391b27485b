#!/usr/bin/python3
"""Train the character classifier that tarn carries compiled in, or measure it.

    tools/train-classifier.py train --tarn-features build/tarn-box-features
    tools/train-classifier.py measure --tarn build/tarn [--set heldout]

Requirements (Debian packages): python3, python3-numpy, python3-sklearn,
python3-pil and the font packages named in tools/faces.tsv.

train: renders pages of short lines in every face of tools/faces.tsv whose
set is "tune" (never the held-out faces), regular, bold and italic, 7 to 16
pt at 150 to 400 dpi, clean, black-and-white, blurred with noise, thick,
thin and JPEG; runs tarn-box-features on each page, which cuts the boxes as
tarn cuts them and writes their features; matches each box to the
character whose advance holds its middle when it is the only box there and
has the glyph's size (glued and broken characters fall out), and takes the
boxes that span several characters as a class of their own (with
--fragments also a share of the pieces of broken characters; with --broken
a seventh condition of worn type, strokes bitten through, joins the six); trains a one-hidden-layer perceptron
(scikit-learn, fixed seeds) on all faces but a few validation families;
picks the confident probability on the validation boxes that the rules
leave uncertain; and writes src/classifier/classifier_model_data.cpp and
tools/classifier-model.txt (the command, the package versions, the faces
and the sample counts).  Everything is seeded: the same packages give the
same model.

measure: renders pages of text in the faces of a set (heldout by default)
under the same conditions with another seed, runs tarn with and without the
classifier (-m 512) and prints per condition the character error rate, the
share of truth characters printed as unknown and the substitutions (a wrong
character where the truth has one), and what became of each character the
rules alone left unknown: right, still unknown, or a wrong character (the
substitutions the classifier introduces).
"""

import argparse
import io
import multiprocessing
import os
import random
import re
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FACES = os.path.join(ROOT, "tools", "faces.tsv")
MODEL_CPP = os.path.join(ROOT, "src", "classifier", "classifier_model_data.cpp")
RECORD = os.path.join(ROOT, "tools", "classifier-model.txt")

FEATURE_GRID = 16
FEATURE_COUNT = FEATURE_GRID * FEATURE_GRID + 10
MODEL_VERSION = 1
HIDDEN = 128

# What the rules can name and a page is likely to hold: printable ASCII and
# the Latin-1 letters.
ASCII = [chr(c) for c in range(33, 127)]
LATIN1 = list("ÀÁÂÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÖØÙÚÛÜàáâäåçèéêëìíîïñòóôöøùúûüÿßæÆœŒ")
LETTERS = "abcdefghijklmnopqrstuvwxyz"
PUNCT_AFTER = ".,;:!?)'\"%"
PUNCT_BEFORE = "(\"'$#"
SYMBOLS = "&*+-/=<>@[]\\^_`{|}~"
# The class of boxes that are not one character: glued pairs, and (with
# --pieces) a share of the pieces of one character cut as the dividing pass
# cuts them.
REJECT = "\0"
PIECE_SHARE = 1 / 16
# A piece of a broken character, collected apart so that --fragments can
# choose how many of them are trained as not one character.
FRAGMENT = "\1"
CONDITIONS = ["clean", "bw", "degraded", "thick", "thin", "jpeg"]
# Worn type: strokes bitten through (with --broken).
BROKEN = "broken"
SIZES = list(range(7, 17))
DPIS = [150, 200, 300, 400]
VALIDATION_FAMILIES = {"Liberation Mono", "Gentium Plus", "Karla", "P052", "URW Gothic"}
# Common words so that the lines look like text (letter pairs, caps).
WORDS = ("the of and to in is that it was for on are as with his they at be this from have or by one had not but "
         "what all were when we there can an your which their said if do will each about how up out them then she "
         "many some so these would other into has more her two like him see time could no make than first been its "
         "who now people my made over did down only way find use may water long little very after words called just "
         "where most know get through back much go good new write our me man too any day same right look think also "
         "around another came come work three word must because does part even place well such here take why things "
         "help put years different away again off went old number great tell men say small every found still between "
         "name should home big give air line set own under read last never us left end along while might next sound "
         "below saw something thought both few those always looked show large often together asked house world going "
         "want school important until form food keep children feet land side without boy once animals life enough").split()


def read_faces(wanted_set):
    rows = []
    with open(FACES, encoding="utf-8") as f:
        head = f.readline().rstrip("\n").split("\t")
        for line in f:
            r = dict(zip(head, line.rstrip("\n").split("\t")))
            if r["set"] == wanted_set:
                rows.append(r)
    return rows


def word(rng):
    r = rng.random()
    if r < 0.45:
        w = rng.choice(WORDS)
    elif r < 0.65:
        w = "".join(rng.choice(LETTERS) for _ in range(rng.randint(1, 8)))
    elif r < 0.75:
        w = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 6)))
    elif r < 0.85:
        w = "".join(rng.choice(ASCII) for _ in range(rng.randint(1, 5)))
    else:
        w = "".join(rng.choice(LATIN1 + list(LETTERS)) for _ in range(rng.randint(2, 7)))
    k = rng.random()
    if k < 0.15:
        w = w.capitalize()
    elif k < 0.22:
        w = w.upper()
    if rng.random() < 0.2:
        w += rng.choice(PUNCT_AFTER)
    if rng.random() < 0.05:
        w = rng.choice(PUNCT_BEFORE) + w
    if rng.random() < 0.03:
        w = rng.choice(SYMBOLS) + w
    return w


def text_lines(rng, n, width_chars):
    lines = []
    for _ in range(n):
        line = ""
        while len(line) < width_chars:
            line += (" " if line else "") + word(rng)
        lines.append(line)
    return lines


def render(lines, face_file, size_pt, dpi, condition, rng):
    """The page as PGM bytes, the lines as rendered."""
    px = size_pt * dpi / 72.0
    font = ImageFont.truetype(face_file, max(6, int(round(px))))
    margin = int(px)
    lead = int(px * 1.35)
    width = max(int(font.getlength(l)) for l in lines) + 2 * margin
    height = lead * len(lines) + 2 * margin
    img = Image.new("L", (width, height), 255)
    d = ImageDraw.Draw(img)
    for i, l in enumerate(lines):
        d.text((margin, margin + i * lead), l, font=font, fill=0)
    if condition == "bw":
        img = img.point(lambda v: 0 if v < 128 else 255)
    elif condition in ("degraded", "thick", "thin"):
        img = img.filter(ImageFilter.GaussianBlur(rng.uniform(0.5, 0.9) * dpi / 300))
        a = np.asarray(img, dtype=np.float32)
        paper, ink = rng.uniform(225, 240), rng.uniform(35, 60)
        a = ink + (paper - ink) * a / 255.0
        a += np.random.default_rng(rng.randrange(1 << 30)).normal(0, rng.uniform(6, 12), a.shape)
        a = np.clip(a, 0, 255)
        if condition == "thick":
            a = np.where(a < paper - 0.25 * (paper - ink), 0, 255)
        elif condition == "thin":
            a = np.where(a < ink + 0.3 * (paper - ink), 0, 255)
    elif condition == "broken":
        # Worn type or a light scan: a thin threshold, and white flecks
        # bitten out of the strokes, so that letters break into pieces.
        img = img.filter(ImageFilter.GaussianBlur(rng.uniform(0.5, 0.8) * dpi / 300))
        a = np.asarray(img, dtype=np.float32)
        noise = np.random.default_rng(rng.randrange(1 << 30))
        flecks = noise.random(a.shape) < rng.uniform(0.002, 0.005) * (300 / dpi) ** 2
        bite = Image.fromarray(np.where(flecks, 255, 0).astype(np.uint8)).filter(
            ImageFilter.MaxFilter(3 if dpi >= 250 else 1))
        a = np.maximum(a, np.asarray(bite, dtype=np.float32))
        a = np.where(a < rng.uniform(90, 130), 0, 255)
        img = Image.fromarray(a.astype(np.uint8))
        img = Image.fromarray(a.astype(np.uint8))
    elif condition == "jpeg":
        buf = io.BytesIO()
        img.save(buf, "JPEG", quality=rng.randint(50, 75))
        img = Image.open(io.BytesIO(buf.getvalue())).convert("L")
    head = b"P5\n%d %d\n255\n" % img.size
    return head + img.tobytes()


def page_jobs(faces, pages_per_face, seed):
    jobs = []
    rng = random.Random(seed)
    for fi, face in enumerate(faces):
        for k in range(pages_per_face):
            size = rng.choice(SIZES)
            dpi = rng.choice(DPIS)
            while size * dpi / 72.0 > 60:  # keep pages small
                dpi = rng.choice(DPIS[:2])
            jobs.append(dict(face=face, size=size, dpi=dpi, condition=CONDITIONS[(fi + k) % len(CONDITIONS)],
                             seed=rng.randrange(1 << 30)))
    return jobs


def glyph_spans(lines, face_file, size_pt, dpi):
    """Per line the character spans (char, left, right, ink width, ink height)
    in page pixels, as render() places them."""
    px = size_pt * dpi / 72.0
    font = ImageFont.truetype(face_file, max(6, int(round(px))))
    margin = int(px)
    lead = int(px * 1.35)
    spans = []
    for line in lines:
        row = []
        for k, c in enumerate(line):
            left = margin + font.getlength(line[:k])
            right = margin + font.getlength(line[:k + 1])
            if c != " ":
                bb = font.getbbox(c)
                row.append((c, left, right, bb[2] - bb[0], bb[3] - bb[1]))
        spans.append(row)
    return spans, margin, lead


def features_of_page(args):
    """Render a page, cut it with tarn and match its boxes to the truth by
    place: a box belongs to the character whose advance holds its middle
    when it is the only box there and its size is that of the glyph (glued
    and broken characters fall out)."""
    job, tool = args
    rng = random.Random(job["seed"])
    lines = text_lines(rng, 8, 36)
    pgm = render(lines, job["face"]["file"], job["size"], job["dpi"], job["condition"], rng)
    spans, margin, lead = glyph_spans(lines, job["face"]["file"], job["size"], job["dpi"])
    with tempfile.NamedTemporaryFile(suffix=".pgm") as f:
        f.write(pgm)
        f.flush()
        out = subprocess.run([tool, f.name], capture_output=True, timeout=120).stdout.decode()
    rows = []  # (row, its pieces)
    for row in out.splitlines():
        v = row.split()
        if int(v[0]) < 0:
            if rows:
                rows[-1][1].append(v)
        else:
            rows.append((v, []))
    slots = {}
    samples = []
    pick = random.Random(job["seed"] + 1)
    for v, pieces in rows:
        x0, y0, x1, y1 = (int(t) for t in v[1:5])
        li = int(((y0 + y1) / 2 - margin) // lead)
        if li < 0 or li >= len(spans):
            continue
        xm = (x0 + x1) / 2
        inside = [k for k, (c, left, right, w, h) in enumerate(spans[li]) if x0 <= (left + right) / 2 <= x1]
        if len(inside) >= 2:
            # Glued characters: not one character, whatever it looks like.
            samples.append((REJECT, int(v[6]), np.array(v[7:], dtype=np.float32), int(v[5], 16)))
            continue
        for k, (c, left, right, w, h) in enumerate(spans[li]):
            if left <= xm < right:
                slots.setdefault((li, k), []).append((v, x1 - x0 + 1, y1 - y0 + 1, pieces))
                break
    for (li, k), boxes in slots.items():
        if len(boxes) != 1:
            # A character broken into pieces: each piece clearly smaller
            # than the glyph is not one character either.
            c, left, right, w, h = spans[li][k]
            for v, bw, bh, pieces in boxes:
                if bw < 0.8 * w or bh < 0.8 * h:
                    samples.append((FRAGMENT, int(v[6]), np.array(v[7:], dtype=np.float32), int(v[5], 16)))
            continue
        v, bw, bh, pieces = boxes[0]
        c, left, right, w, h = spans[li][k]
        if abs(bw - w) > max(2, 0.2 * w) or abs(bh - h) > max(2, 0.12 * h):
            continue
        samples.append((c, int(v[6]), np.array(v[7:], dtype=np.float32), int(v[5], 16)))
        # A piece of one character, as the dividing pass may try it.
        for p in pieces:
            if pick.random() < PIECE_SHARE:
                samples.append((REJECT, -1, np.array(p[7:], dtype=np.float32), 0xE000))  # -1: a piece
    total = sum(len(r) for r in spans)
    return job, samples, total, sum(1 for s in samples if s[0] not in (REJECT, FRAGMENT))


def collect(faces, pages_per_face, seed, tool):
    jobs = page_jobs(faces, pages_per_face, seed)
    with multiprocessing.Pool(4) as pool:
        results = pool.map(features_of_page, [(j, tool) for j in jobs], chunksize=4)
    return results


def package_versions(packages):
    out = subprocess.run(["dpkg-query", "-W", "-f", "${Package} ${Version}\n"] + sorted(packages),
                         capture_output=True, text=True).stdout
    return out.strip().splitlines()


def write_model(classes, w1, b1, w2, b2, confident):
    blob = bytearray(b"TARNMLP\0")
    blob += np.array([MODEL_VERSION, FEATURE_COUNT, HIDDEN, len(classes), FEATURE_GRID], dtype="<u4").tobytes()
    blob += np.array([confident], dtype="<f4").tobytes()
    codes = np.array([ord(c) for c in classes], dtype="<u2").tobytes()
    blob += codes + b"\0" * ((-len(codes)) % 4)
    for a in (w1, b1, w2, b2):
        blob += np.ascontiguousarray(a, dtype="<f4").tobytes()
    with open(MODEL_CPP, "w") as f:
        f.write("// The classifier's network, written by tools/train-classifier.py (see\n"
                "// tools/classifier-model.txt for how it was made).  Do not edit.\n")
        f.write('#include "classifier/classifier_model.h"\n\n')
        f.write("alignas(4) const unsigned char classifier_model_data[] = {\n")
        for i in range(0, len(blob), 24):
            f.write("".join("%d," % x for x in blob[i:i + 24]) + "\n")
        f.write("};\nconst std::size_t classifier_model_size = sizeof classifier_model_data;\n")
    return len(blob)


def train(args):
    from sklearn.neural_network import MLPClassifier

    faces = read_faces("tune")
    if args.cache and os.path.exists(args.cache):
        import pickle
        with open(args.cache, "rb") as f:
            results = pickle.load(f)
    else:
        results = collect(faces, args.pages, 23, args.tarn_features)
        if args.cache:
            import pickle
            with open(args.cache, "wb") as f:
                pickle.dump(results, f)
    train_x, train_y, val = [], [], []
    lines_total = lines_kept = 0
    certain = agree = 0
    for job, samples, n, kept in results:
        lines_total += n
        lines_kept += sum(1 for s in samples if s[0] not in (REJECT, FRAGMENT))
        keep = random.Random(len(samples))
        for c, w, f, code in samples:
            if w < 0 and keep.random() >= args.pieces:
                continue
            if c == FRAGMENT:
                if keep.random() >= args.fragments:
                    continue
                c = REJECT
            if w >= 95 and c != REJECT:
                certain += 1
                agree += chr(code) == c
            if job["face"]["family"] in VALIDATION_FAMILIES:
                val.append((c, w, f))
            else:
                train_x.append(f)
                train_y.append(c)
    print("matching check: the rules read %d matched boxes with certainty, %.4f of them as their truth" %
          (certain, agree / max(1, certain)), file=sys.stderr)
    classes = sorted(set(train_y), key=ord)
    index = {c: i for i, c in enumerate(classes)}
    X = np.stack(train_x)
    y = np.array([index[c] for c in train_y])
    mean = X.mean(axis=0)
    std = X.std(axis=0) + 0.05
    print("training on %d boxes of %d classes (%d of %d characters matched)" % (len(y), len(classes), lines_kept, lines_total),
          file=sys.stderr)
    net = MLPClassifier(hidden_layer_sizes=(HIDDEN,), alpha=1e-4, batch_size=256, learning_rate_init=1e-3,
                        max_iter=args.epochs, random_state=7, shuffle=True, tol=1e-5, n_iter_no_change=1000)
    net_cache = args.cache + ".%g.%g.net" % (args.pieces, args.fragments) if args.cache else None
    if net_cache and os.path.exists(net_cache):
        import pickle
        with open(net_cache, "rb") as f:
            net = pickle.load(f)
    else:
        net.fit((X - mean) / std, y)
        if net_cache:
            import pickle
            with open(net_cache, "wb") as f:
                pickle.dump(net, f)
    w1 = (net.coefs_[0] / std[:, None]).T                     # hidden x inputs
    b1 = net.intercepts_[0] - (mean / std) @ net.coefs_[0]
    w2 = net.coefs_[1].T                                      # classes x hidden
    b2 = net.intercepts_[1]
    assert list(net.classes_) == list(range(len(classes)))

    # Calibration on the validation families: the boxes the rules leave
    # uncertain are the ones the classifier will be asked about.
    vx = np.stack([f for c, w, f in val])
    vy = [c for c, w, f in val]
    # (Pieces, weight -1, are asked in the dividing pass, where a piece
    # counts only when all pieces of a split are certain.)
    asked = np.array([0 <= w < 95 for c, w, f in val])
    p = net.predict_proba((vx - mean) / std)
    best = p.argmax(axis=1)
    # When a character wins, its confidence is its share among the
    # characters: what the class of glued boxes and pieces takes away
    # says the box may not be one character, not which character it is.
    top = p.max(axis=1) / np.maximum(1e-9, 1.0 - p[:, classes.index(REJECT)])
    right = np.array([classes[b] == c for b, c in zip(best, vy)])
    named = np.array([classes[b] != REJECT for b in best])
    rejects = np.array([c == REJECT for c in vy])
    print("validation: %d not one character, %.4f of them rejected; %d characters, %.4f of them rejected" %
          (rejects.sum(), (~named[rejects]).mean(), (~rejects).sum(), (~named[~rejects]).mean()), file=sys.stderr)
    print("validation: %d boxes, accuracy %.4f; asked %d, accuracy there %.4f" %
          (len(vy), right.mean(), asked.sum(), right[asked].mean() if asked.any() else 0), file=sys.stderr)
    confident = 0.99
    for t in np.arange(0.50, 0.99, 0.01):
        sel = asked & named & (top >= t)
        if sel.sum() >= 20 and right[sel].mean() >= args.precision:
            confident = float(t)
            break
    sel = asked & named & (top >= confident)
    print("confident from p >= %.2f: names %d of %d asked, %.4f right" %
          (confident, sel.sum(), asked.sum(), right[sel].mean() if sel.any() else 0), file=sys.stderr)
    size = write_model(classes, w1, b1, w2, b2, confident)

    packages = {f["package"] for f in faces} | {"python3-numpy", "python3-sklearn", "python3-pil", "libfreetype6"}
    with open(RECORD, "w") as f:
        f.write("The classifier compiled into tarn (src/classifier/classifier_model_data.cpp)\n\n")
        f.write("Made by:\n    tools/train-classifier.py train --tarn-features build/tarn-box-features "
                "--pages %d --epochs %d --precision %.2f --pieces %g --fragments %g%s\n\n" %
                (args.pages, args.epochs, args.precision, args.pieces, args.fragments, " --broken" if args.broken else ""))
        f.write("Network: %d inputs (a %dx%d ink grid and 10 line features), %d hidden (ReLU), %d classes; "
                "model image %d bytes; confident from p >= %.2f\n" %
                (FEATURE_COUNT, FEATURE_GRID, FEATURE_GRID, HIDDEN, len(classes), size, confident))
        f.write("Data: %d pages, %d of %d characters matched to their truth; %d training boxes, %d validation boxes\n"
                % (len(results), lines_kept, lines_total, len(y), len(vy)))
        f.write("Validation accuracy %.4f (on the boxes the rules leave uncertain %.4f)\n" %
                (right.mean(), right[asked].mean() if asked.any() else 0))
        f.write("Validation families (not trained on, used to choose the confident probability): %s\n\n" %
                ", ".join(sorted(VALIDATION_FAMILIES)))
        f.write("Classes: %s, and one for what is not one character\n\n" % "".join(c for c in classes if c != REJECT))
        f.write("Packages:\n")
        for p_ in package_versions(packages):
            f.write("    %s\n" % p_)
        f.write("\nFaces (set tune of tools/faces.tsv):\n")
        for face in faces:
            f.write("    %s %s (%s)\n" % (face["family"], face["style"], os.path.basename(face["file"])))


def measure_page(args):
    job, tarn, text = args
    rng = random.Random(job["seed"])
    if text:
        start = rng.randrange(max(1, len(text) - 12))
        lines = text[start:start + 12]
    else:
        lines = text_lines(rng, 12, 50)
    pgm = render(lines, job["face"]["file"], job["size"], job["dpi"], job["condition"], rng)
    outs = []
    with tempfile.NamedTemporaryFile(suffix=".pgm") as f:
        f.write(pgm)
        f.flush()
        for mode in ([], ["-m", "512"]):
            r = subprocess.run([tarn] + mode + [f.name], capture_output=True, timeout=120)
            outs.append(r.stdout.decode("utf-8", "replace"))
    return job, lines, outs


def edit_ops(a, b):
    """Levenshtein distance and the substitutions (truth, output) of one alignment."""
    n, m = len(a), len(b)
    d = np.zeros((n + 1, m + 1), dtype=np.int32)
    d[:, 0] = np.arange(n + 1)
    d[0, :] = np.arange(m + 1)
    for i in range(1, n + 1):
        ai = a[i - 1]
        row, prev = d[i], d[i - 1]
        for j in range(1, m + 1):
            row[j] = min(prev[j] + 1, row[j - 1] + 1, prev[j - 1] + (ai != b[j - 1]))
    subs = []
    read = [None] * n  # what each truth character came out as (None: dropped)
    i, j = n, m
    while i > 0 and j > 0:
        if d[i, j] == d[i - 1, j - 1] + (a[i - 1] != b[j - 1]):
            if a[i - 1] != b[j - 1]:
                subs.append((a[i - 1], b[j - 1]))
            read[i - 1] = b[j - 1]
            i, j = i - 1, j - 1
        elif d[i, j] == d[i - 1, j] + 1:
            i -= 1
        else:
            j -= 1
    return int(d[n, m]), subs, read


def normalise(s):
    lines = [re.sub(r"[ \t]+", " ", l).strip() for l in s.splitlines()]
    return "\n".join(l for l in lines if l)


def measure(args):
    faces = read_faces(args.set)
    text = None
    if args.text:
        with open(args.text, encoding="utf-8") as f:
            text = [l.strip() for l in f if l.strip()]
    jobs = page_jobs(faces, args.pages, 4711)
    with multiprocessing.Pool(4) as pool:
        results = pool.map(measure_page, [(j, args.tarn, text) for j in jobs], chunksize=2)
    table = {}
    subs_with = {}
    # Per truth character, what became of an unknown or right reading of
    # the rules alone (-m 512) once the classifier speaks.
    moves = {}
    introduced = {}
    for job, lines, outs in results:
        truth = normalise("\n".join(lines))
        row = table.setdefault(job["condition"], [0, 0, [0, 0], [0, 0], [0, 0], 0])
        row[0] += 1
        row[1] += len(truth)
        reads = []
        for k, out in enumerate(outs):
            out = normalise(out)
            dist, subs, read = edit_ops(truth, out)
            reads.append(read)
            row[2][k] += dist
            row[3][k] += sum(1 for t, o in subs if o == "_")
            row[4][k] += sum(1 for t, o in subs if o != "_")
            if k == 0:
                for t, o in subs:
                    if o != "_":
                        subs_with[(t, o)] = subs_with.get((t, o), 0) + 1
        def state(t, o):
            return "dropped" if o is None else "right" if o == t else "unknown" if o == "_" else "wrong"
        for t, on, off in zip(truth, reads[0], reads[1]):
            if t in " \n":
                continue
            key = (state(t, off), state(t, on))
            moves[key] = moves.get(key, 0) + 1
            if key == ("unknown", "wrong"):
                introduced[(t, on)] = introduced.get((t, on), 0) + 1
    print("| condition | pages | chars | CER off | CER on | unknown off | unknown on | substitutions off | substitutions on |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    total = [0, 0, [0, 0], [0, 0], [0, 0]]
    for cond in CONDITIONS + ["all"]:
        if cond == "all":
            row = total
        elif cond in table:
            row = table[cond]
            total[0] += row[0]
            total[1] += row[1]
            for i in (2, 3, 4):
                total[i][0] += row[i][0]
                total[i][1] += row[i][1]
        else:
            continue
        c = row[1] or 1
        print("| %s | %d | %d | %.2f | %.2f | %.2f%% | %.2f%% | %d | %d |" % (
            cond, row[0], row[1], 100.0 * row[2][1] / c, 100.0 * row[2][0] / c,
            100.0 * row[3][1] / c, 100.0 * row[3][0] / c, row[4][1], row[4][0]))
    print("\nper truth character, the rules alone -> with the classifier:")
    for (a, b), n in sorted(moves.items(), key=lambda kv: -kv[1]):
        if a != b:
            print("  %s -> %s: %d" % (a, b, n))
    print("\nsubstitutions it introduced where an unknown stood (truth -> output):")
    for (t, o), n in sorted(introduced.items(), key=lambda kv: -kv[1])[:15]:
        print("  %r -> %r: %d" % (t, o, n))
    print("\nmost frequent substitutions with the classifier (truth -> output):")
    for (t, o), n in sorted(subs_with.items(), key=lambda kv: -kv[1])[:25]:
        print("  %r -> %r: %d" % (t, o, n))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = ap.add_subparsers(dest="command", required=True)
    t = sub.add_parser("train")
    t.add_argument("--tarn-features", default=os.path.join(ROOT, "build", "tarn-box-features"))
    t.add_argument("--pages", type=int, default=8, help="pages per face (default 8)")
    t.add_argument("--epochs", type=int, default=40)
    t.add_argument("--pieces", type=float, default=0.0,
                   help="share of the collected pieces of characters trained as not one character (default 0: "
                        "trained on them, the class also turns away many real characters of unfamiliar faces)")
    t.add_argument("--broken", action="store_true",
                   help="also render pages of worn type, strokes bitten through (a seventh condition; it changes "
                        "which condition every page gets)")
    t.add_argument("--fragments", type=float, default=0.0,
                   help="share of the pieces of broken characters trained as not one character (default 0: the "
                        "class then also turns away real characters, and held-out faces lose more than they gain)")
    t.add_argument("--cache", help="keep the collected boxes in this file and reuse them (for trying settings)")
    t.add_argument("--precision", type=float, default=0.97,
                   help="share of right answers among the confident ones on validation (default 0.97)")
    m = sub.add_parser("measure")
    m.add_argument("--tarn", default=os.path.join(ROOT, "build", "tarn"))
    m.add_argument("--set", default="heldout")
    m.add_argument("--pages", type=int, default=3, help="pages per face (default 3)")
    m.add_argument("--broken", action="store_true", help="also measure pages of worn type")
    m.add_argument("--text", help="UTF-8 text to set instead of generated words")
    args = ap.parse_args()
    if args.broken:
        CONDITIONS.append(BROKEN)
    os.environ.setdefault("OMP_NUM_THREADS", "4")
    os.environ.setdefault("OPENBLAS_NUM_THREADS", "4")
    train(args) if args.command == "train" else measure(args)


if __name__ == "__main__":
    main()
