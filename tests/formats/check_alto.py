#!/usr/bin/env python3
"""The ALTO form of tarn validated against the ALTO 4 schema, offline.

    check_alto.py TARN SOURCE_DIR

Runs tarn -f alto on the sample page and the two-page PDF (the latter with
an unknown string that needs escaping) and validates each document with
xmllint --nonet --schema against tests/data/schemas/alto-4-4.xsd, whose
XLink import the catalog beside it maps to a local stub.  Then checks what
the schema cannot: one Page per image with the image's size, every String
inside its TextLine, every TextLine inside its TextBlock, and the Strings
of each line, joined by blanks, equal to the line tarn prints in its plain
form with the same unknown string.  Exits 77 (skipped) when xmllint or
pdftoppm is missing.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

from format_check import lines_problem, report, skip
NS = "{http://www.loc.gov/standards/alto/ns-v4#}"


def rect(e):
    x, y = float(e.get("HPOS")), float(e.get("VPOS"))
    return (x, y, x + float(e.get("WIDTH")), y + float(e.get("HEIGHT")))


def inside(c, p):
    return c[0] >= p[0] and c[1] >= p[1] and c[2] <= p[2] and c[3] <= p[3]


def check(doc, plain, pages):
    problems = []
    root = ET.fromstring(doc)
    if root.findtext(NS + "Description/" + NS + "MeasurementUnit") != "pixel":
        problems.append("MeasurementUnit is not pixel")
    found = root.findall(NS + "Layout/" + NS + "Page")
    if len(found) != pages:
        problems.append("%d Page elements for %d images" % (len(found), pages))
    lines = []
    for page in found:
        space = page.find(NS + "PrintSpace")
        if space is None or rect(space) != (0, 0, float(page.get("WIDTH")), float(page.get("HEIGHT"))):
            problems.append("PrintSpace does not span the page")
        for block in page.iter(NS + "TextBlock"):
            for line in block.iter(NS + "TextLine"):
                if not inside(rect(line), rect(block)):
                    problems.append("TextLine %s outside its TextBlock" % line.get("ID"))
                words = []
                for s in line.iter(NS + "String"):
                    if not inside(rect(s), rect(line)):
                        problems.append("String %s outside its TextLine" % s.get("ID"))
                    words.append(s.get("CONTENT"))
                lines.append(" ".join(words))
    differ = lines_problem("alto", lines, plain)
    if differ:
        problems.append(differ)
    return problems


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    tarn, source = sys.argv[1], sys.argv[2]
    for tool, package in (("xmllint", "libxml2-utils"), ("pdftoppm", "poppler-utils")):
        if not shutil.which(tool):
            skip("%s is not installed (Debian: %s)" % (tool, package))
    schemas = os.path.join(source, "tests/data/schemas")
    env = dict(os.environ, XML_CATALOG_FILES=os.path.join(schemas, "catalog.xml"))
    failed = False
    with tempfile.TemporaryDirectory() as tmp:
        for name, pages, extra in (("samples/sample.pbm", 1, []), ("tests/data/two-pages.pdf", 2, ["-u", "<&\">"])):
            path = os.path.join(source, name)
            out = os.path.join(tmp, "page.xml")
            subprocess.run([tarn, "-f", "alto", "-o", out] + extra + [path], check=True)
            plain = subprocess.run([tarn] + extra + [path], check=True, capture_output=True).stdout.decode()
            lint = subprocess.run(["xmllint", "--nonet", "--noout", "--schema",
                                   os.path.join(schemas, "alto-4-4.xsd"), out],
                                  capture_output=True, text=True, env=env)
            problems = [] if lint.returncode == 0 else ["xmllint --schema: " + lint.stderr.strip()]
            with open(out, "rb") as f:
                problems += check(f.read(), plain, pages)
            failed = report(name, problems) or failed
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
