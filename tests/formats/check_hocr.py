#!/usr/bin/env python3
"""The hOCR form of tarn checked as an hOCR reader needs it.

    check_hocr.py TARN SOURCE_DIR

Runs tarn -f hocr on the sample page, the two-page PDF and the sample page
rotated by 2 degrees, and checks each document: valid XHTML (xmllint
--nonet --valid, with the XHTML DTD of the system's XML catalog), the
ocr-system and ocr-capabilities meta fields, one class per element and
every class declared, only properties of the hOCR standard or x_ ones,
the nesting page > carea > par > line > word > cinfo, every child's box
inside its parent's, the page box equal to the image size, and each
line's words, joined by blanks, equal to the line tarn prints in its
plain form.  Exits 77 (skipped) without xmllint; leaves out the PDF without pdftoppm
and the rotated page without pnmrotate, saying so.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

from format_check import lines_problem, report, skip
XHTML = "{http://www.w3.org/1999/xhtml}"

# Properties the hOCR 1.2 standard names; anything else must start with x_.
STANDARD_PROPERTIES = {
    "baseline", "bbox", "cflow", "cuts", "hardbreak", "image", "imagemd5",
    "lpageno", "nlp", "order", "poly", "ppageno", "scan_res", "textangle",
}

# The parent class each class must sit in.
PARENT = {
    "ocr_carea": "ocr_page",
    "ocr_par": "ocr_carea",
    "ocr_line": "ocr_par",
    "ocrx_word": "ocr_line",
    "ocrx_cinfo": "ocrx_word",
}


# A document that only a catalog holding the XHTML 1.0 DTD lets xmllint
# validate without the network.
MINIMAL_XHTML = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN"
    "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">
<html xmlns="http://www.w3.org/1999/xhtml"><head><title></title></head><body></body></html>
"""


def properties(title):
    """The title's properties as name -> list of argument words."""
    props = {}
    for part in title.split(";"):
        words = part.split()
        if words:
            props[words[0]] = words[1:]
    return props


def pnm_sizes(data):
    """Width and height of every image of a PNM stream."""
    sizes = []
    at = 0
    token = re.compile(rb"(?:\s|#[^\n]*\n)*(\S+)")
    while at < len(data):
        magic = data[at:at + 2]
        if magic[:1] != b"P" or magic[1:2] not in b"123456":
            break
        fields = []
        at += 2
        need = 2 if magic in (b"P1", b"P4") else 3
        while len(fields) < need:
            m = token.match(data, at)
            fields.append(int(m.group(1)))
            at = m.end()
        at += 1  # the single blank after the header
        w, h = fields[0], fields[1]
        if magic == b"P4":
            at += (w + 7) // 8 * h
        elif magic == b"P5":
            at += w * h * (2 if fields[2] > 255 else 1)
        elif magic == b"P6":
            at += 3 * w * h * (2 if fields[2] > 255 else 1)
        else:
            raise ValueError("plain PNM streams are not read here")
        sizes.append((w, h))
    return sizes


def image_sizes(path):
    if path.endswith(".pdf"):
        data = subprocess.run(["pdftoppm", "-gray", "-r", "300", path],
                              check=True, capture_output=True).stdout
    else:
        with open(path, "rb") as f:
            data = f.read()
    return pnm_sizes(data)


def inside(child, parent):
    return (child[0] >= parent[0] and child[1] >= parent[1]
            and child[2] <= parent[2] and child[3] <= parent[3])


def text_of(elem):
    return "".join(elem.itertext())


def check_document(path, hocr, plain, sizes):
    """Problems found in one hOCR document, as a list of texts."""
    problems = []
    root = ET.fromstring(hocr)
    head = root.find(XHTML + "head")
    metas = {m.get("name"): m.get("content") for m in head.iter(XHTML + "meta") if m.get("name")}
    if not (metas.get("ocr-system") or "").startswith("tarn "):
        problems.append("ocr-system meta missing or not tarn's: %r" % metas.get("ocr-system"))
    declared = set((metas.get("ocr-capabilities") or "").split())
    if not declared:
        problems.append("ocr-capabilities meta missing")

    # Walk with the chain of hOCR ancestors at hand.
    lines = []
    pages = []

    def walk(elem, chain):
        cls = elem.get("class")
        if cls is not None:
            if len(cls.split()) != 1:
                problems.append("more than one class: %r" % cls)
            if cls not in declared:
                problems.append("class %s not declared in ocr-capabilities" % cls)
            props = properties(elem.get("title", ""))
            for name in props:
                if name not in STANDARD_PROPERTIES and not name.startswith("x_"):
                    problems.append("%s: property %s is neither standard nor x_" % (cls, name))
            parent = chain[-1] if chain else None
            want = PARENT.get(cls)
            if cls == "ocr_page":
                if parent is not None:
                    problems.append("ocr_page inside %s" % parent[0])
                pages.append(props)
            elif want is None:
                problems.append("unexpected class %s" % cls)
            elif parent is None or parent[0] != want:
                problems.append("%s inside %s, not %s" % (cls, parent[0] if parent else "nothing", want))
            box_name = "x_bboxes" if cls == "ocrx_cinfo" else "bbox"
            box = tuple(int(v) for v in props.get(box_name, []))
            if len(box) != 4:
                problems.append("%s without a %s of four numbers" % (cls, box_name))
            elif box[0] >= box[2] or box[1] >= box[3]:
                problems.append("%s box %s is empty" % (cls, box))
            elif parent is not None and len(parent[1]) == 4 and not inside(box, parent[1]):
                problems.append("%s box %s outside its %s %s" % (cls, box, parent[0], parent[1]))
            if cls == "ocr_line":
                for name in ("baseline", "x_size", "x_descenders", "x_ascenders"):
                    if name not in props:
                        problems.append("ocr_line without %s" % name)
                lines.append([text_of(w) for w in elem if w.get("class") == "ocrx_word"])
            if cls == "ocrx_word":
                conf = props.get("x_wconf", [])
                if len(conf) != 1 or not 0 <= int(conf[0]) <= 100:
                    problems.append("ocrx_word x_wconf %s not in 0..100" % conf)
            chain = chain + [(cls, box)]
        for child in elem:
            walk(child, chain)

    walk(root.find(XHTML + "body"), [])

    if len(pages) != len(sizes):
        problems.append("%d ocr_page for %d images" % (len(pages), len(sizes)))
    for n, (props, (w, h)) in enumerate(zip(pages, sizes)):
        if props.get("bbox") != ["0", "0", str(w), str(h)]:
            problems.append("page %d: bbox %s, image is %d x %d" % (n + 1, props.get("bbox"), w, h))
        if props.get("ppageno") != [str(n)]:
            problems.append("page %d: ppageno %s" % (n + 1, props.get("ppageno")))
        # The resolution only where tarn knows it: a PDF is rendered at 300 dpi.
        want_res = ["300", "300"] if path.endswith(".pdf") else None
        if props.get("scan_res") != want_res:
            problems.append("page %d: scan_res %s, expected %s" % (n + 1, props.get("scan_res"), want_res))
    differ = lines_problem("hocr", [" ".join(words) for words in lines], plain)
    if differ:
        problems.append(differ)
    return problems


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    tarn, source = sys.argv[1], sys.argv[2]
    if not shutil.which("xmllint"):
        skip("xmllint is not installed (Debian: libxml2-utils, with w3c-sgml-lib for the XHTML DTD)")
    probe = subprocess.run(["xmllint", "--nonet", "--noout", "--valid", "-"], capture_output=True,
                           input=MINIMAL_XHTML.encode())
    if probe.returncode != 0:
        skip("xmllint finds no XHTML 1.0 DTD in the XML catalog (Debian: w3c-sgml-lib)")
    with tempfile.TemporaryDirectory() as tmp:
        inputs = [os.path.join(source, "samples/sample.pbm")]
        if shutil.which("pdftoppm"):
            inputs.append(os.path.join(source, "tests/data/two-pages.pdf"))
        else:
            print("two-pages.pdf: skipped, pdftoppm is not installed (Debian: poppler-utils)")
        if shutil.which("pnmrotate"):
            rotated = os.path.join(tmp, "rotated.pbm")
            with open(rotated, "wb") as out:
                subprocess.run(["pnmrotate", "-noantialias", "2", inputs[0]],
                               check=True, stdout=out, stderr=subprocess.DEVNULL)
            inputs.append(rotated)
        else:
            print("rotated.pbm: skipped, pnmrotate is not installed (Debian: netpbm)")
        failed = False
        for path in inputs:
            hocr_file = os.path.join(tmp, "page.hocr")
            subprocess.run([tarn, "-f", "hocr", "-o", hocr_file, path], check=True)
            plain = subprocess.run([tarn, path], check=True, capture_output=True).stdout.decode()
            lint = subprocess.run(["xmllint", "--nonet", "--noout", "--valid", hocr_file],
                                  capture_output=True, text=True)
            problems = [] if lint.returncode == 0 else ["xmllint --valid: " + lint.stderr.strip()]
            with open(hocr_file, "rb") as f:
                problems += check_document(path, f.read(), plain, image_sizes(path))
            failed = report(os.path.basename(path), problems) or failed
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
