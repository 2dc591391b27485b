#!/usr/bin/env python3
"""tarn as the OCR engine of OCRmyPDF, end to end.

    check_ocrmypdf.py TARN SOURCE_DIR

Makes a scanned two-page PDF from the sample page (page 1 at 300 dpi in
black and white, page 2 the same page at 150 dpi in grey, which the
plugin resamples to 300 dpi for tarn), runs ocrmypdf --plugin
contrib/ocrmypdf-tarn/ocrmypdf_tarn.py on it, once with the default
renderer (the plugin's generate_pdf) and once with --pdf-renderer hocr
(its generate_hocr, rendered by OCRmyPDF), and checks each result:
pdftotext of each page gives tarn's text of that page (as the plugin hands
it to tarn), the sidecar holds the same, and pdftotext -bbox puts each
word within 2 pt of its hOCR box horizontally and on its line vertically
(the renderer sets every word of a line on the line's base line in one
font size, so a word's own height is not kept).  Before that, the
plugin's parts on their own: which resolutions it resamples, the size of
a 600 dpi page it hands to tarn, the scaling of a title, a page on which
tarn runs out of time, and the slope it reports for a page turned by 2
degrees.  Exits 77 (skipped) when
OCRmyPDF, img2pdf or poppler-utils are missing.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

from format_check import skip
TOLERANCE_PT = 2.0
XHTML = "{http://www.w3.org/1999/xhtml}"


def words_of_hocr(hocr, dpi):
    """(text, x0, y0, x1, y1 in pt, line box in pt) of every word."""
    to_pt = 72.0 / dpi
    out = []
    for line in ET.fromstring(hocr).iter(XHTML + "span"):
        if line.get("class") != "ocr_line":
            continue
        lb = [int(v) * to_pt for v in re.search(r"bbox (\d+) (\d+) (\d+) (\d+)", line.get("title")).groups()]
        for w in line:
            if w.get("class") == "ocrx_word":
                b = [int(v) * to_pt for v in re.search(r"bbox (\d+) (\d+) (\d+) (\d+)", w.get("title")).groups()]
                out.append(("".join(w.itertext()), b, lb))
    return out


def words_of_pdf(pdf, page):
    html = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), pdf, "-"],
                          check=True, capture_output=True).stdout.decode()
    return [(m.group(5), [float(m.group(i)) for i in range(1, 5)])
            for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                                 html)]


def unescape(s):
    return s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", '"').replace("&apos;", "'").replace("&amp;", "&")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    tarn, source = os.path.abspath(sys.argv[1]), sys.argv[2]
    for tool, package in (("ocrmypdf", "ocrmypdf"), ("img2pdf", "img2pdf"), ("pdftotext", "poppler-utils"),
                          ("tesseract", "tesseract-ocr")):
        if not shutil.which(tool):
            skip("%s is not installed (Debian: %s)" % (tool, package))
    try:
        from PIL import Image
    except ImportError:
        skip("Pillow is not installed for %s (Debian: python3-pil)" % sys.executable)
    plugin = os.path.join(source, "contrib/ocrmypdf-tarn/ocrmypdf_tarn.py")
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        sample = Image.open(os.path.join(source, "samples/sample.pbm"))
        page1 = os.path.join(tmp, "page1.png")
        sample.save(page1, dpi=(300, 300))
        page2 = os.path.join(tmp, "page2.png")
        low = sample.convert("L").resize((sample.width // 2, sample.height // 2), Image.LANCZOS)
        low.save(page2, dpi=(150, 150))
        # What the plugin gives tarn for page 2: the page at 300 dpi.
        page2_for_tarn = os.path.join(tmp, "page2-300.pgm")
        low.resize((low.width * 2, low.height * 2), Image.LANCZOS).save(page2_for_tarn)
        scanned = os.path.join(tmp, "scanned.pdf")
        subprocess.run(["img2pdf", page1, page2, "-o", scanned], check=True)

        problems += check_plugin_parts(plugin, tarn, source, tmp)
        for renderer in ("auto", "hocr"):
            problems += [renderer + ": " + p for p in check_run(plugin, tarn, renderer, tmp, scanned,
                                                                 [page1, page2_for_tarn])]
    for p in problems:
        print(p)
    print("FAILED" if problems else "ok")
    sys.exit(1 if problems else 0)


def check_plugin_parts(plugin, tarn, source, tmp):
    """The plugin's resampling, box scaling and slope on their own."""
    import importlib.util
    from PIL import Image
    problems = []
    spec = importlib.util.spec_from_file_location("ocrmypdf_tarn", plugin)
    mod = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(mod)
    for dpi, resampled in ((150, True), (199, True), (200, False), (450, False), (451, True), (600, True)):
        if mod._needs_resampling(dpi) != resampled:
            problems.append("%d dpi: resampled %s" % (dpi, not resampled))
    image = os.path.join(tmp, "p600.png")
    Image.new("1", (1200, 900), 1).save(image, dpi=(600, 600))
    pnm, size, dpi, factors = mod._tarn_image(image, Path(tmp))
    with Image.open(pnm) as im:
        if im.size != (600, 450) or size != (1200, 900) or factors != (2.0, 2.0):
            problems.append("600 dpi page for tarn: %s, factors %s" % (im.size, factors))
    got = mod._scale_title("bbox 10 20 31 41; baseline 0.01 -3; x_size 13; x_wconf 90", 1.5, 1.5, (40, 60))
    # Edges outwards and held to the page (40 by 60), heights rounded.
    if got != "bbox 15 30 40 60; baseline 0.01 -4; x_size 20; x_wconf 90":
        problems.append("scaled title: %r" % got)
    # A page that takes too long is kept without text.
    slow = os.path.join(tmp, "slow-tarn")
    with open(slow, "w") as f:
        f.write("#!/bin/sh\n[ \"$1\" = --version ] && echo 'tarn 0.47' && exit 0\nexec sleep 5\n")
    os.chmod(slow, 0o755)
    hocr, text = os.path.join(tmp, "slow.hocr"), os.path.join(tmp, "slow.txt")
    options = type("o", (), {"tarn_binary": slow, "tarn_timeout": 0.3})()
    mod.TarnOcrEngine.generate_hocr(Path(image), Path(hocr), Path(text), options)
    with open(hocr, "rb") as f:
        if b'title="image' not in f.read() or open(text).read() != "":
            problems.append("a page that times out is not kept as an empty page")
    rotated = os.path.join(tmp, "rotated.png")
    sample = Image.open(os.path.join(source, "samples/sample.pbm")).convert("L")
    sample.rotate(2, expand=True, fillcolor=255).save(rotated, dpi=(300, 300))
    os.environ["TARN"] = tarn
    angle = mod.TarnOcrEngine.get_deskew(Path(rotated), type("o", (), {"tarn_binary": tarn})())
    if not -2.4 < angle < -1.6:
        problems.append("deskew of a page turned 2 degrees counter-clockwise: %.2f" % angle)
    return problems


def check_run(plugin, tarn, renderer, tmp, scanned, images):
    """One ocrmypdf run with the renderer: its text, word boxes, sidecar."""
    problems = []
    out = os.path.join(tmp, "out.pdf")
    sidecar = os.path.join(tmp, "out.txt")
    run = subprocess.run(["ocrmypdf", "--plugin", plugin, "--tarn-binary", tarn, "--output-type", "pdf",
                          "--pdf-renderer", renderer, "--optimize", "0", "-j", "2", "--sidecar", sidecar,
                          scanned, out],
                         capture_output=True, text=True)
    if run.returncode != 0:
        return ["ocrmypdf failed with status %d:\n%s" % (run.returncode, run.stderr)]

    texts = []
    for n, image in enumerate(images, 1):
        want = subprocess.run([tarn, image], check=True, capture_output=True).stdout.decode()
        texts.append(want)
        got = subprocess.run(["pdftotext", "-f", str(n), "-l", str(n), out, "-"],
                             check=True, capture_output=True).stdout.decode()
        if got.split() != want.split():
            problems.append("page %d: pdftotext gives\n%s\n  tarn gives\n%s" % (n, got, want))
        hocr = subprocess.run([tarn, "-f", "hocr", image], check=True, capture_output=True).stdout
        expected = words_of_hocr(hocr, 300)
        found = words_of_pdf(out, n)
        if [unescape(t) for t, _ in found] != [t for t, _, _ in expected]:
            problems.append("page %d: the words of the text layer are not tarn's" % n)
            continue
        worst = 0.0
        for (text, pb), (_, hb, lb) in zip(found, expected):
            dx = max(abs(pb[0] - hb[0]), abs(pb[2] - hb[2]))
            middle = (pb[1] + pb[3]) / 2
            dy = max(0.0, lb[1] - middle, middle - lb[3])
            worst = max(worst, dx, dy)
            if dx > TOLERANCE_PT or dy > TOLERANCE_PT:
                problems.append("page %d: %r at %s, its hOCR box is %s (line %s)" % (n, text, pb, hb, lb))
        print("%s, page %d: %d words, largest distance %.2f pt" % (renderer, n, len(found), worst))
    with open(sidecar, encoding="utf-8") as f:
        pages = f.read().split("\f")
    if [p.split() for p in pages] != [t.split() for t in texts]:
        problems.append("the sidecar text is not tarn's text of the pages")
    return problems


if __name__ == "__main__":
    main()
