# An OCRmyPDF plugin that makes tarn the OCR engine:
#
#     ocrmypdf --plugin contrib/ocrmypdf-tarn/ocrmypdf_tarn.py in.pdf out.pdf
#
# OCRmyPDF renders every page to an image and hands it to the engine; this
# plugin runs tarn -f hocr on it and gives OCRmyPDF the hOCR and the text.
# Pages at resolutions that tarn reads badly (below 200 or above 450 dpi)
# are resampled to 300 dpi for tarn, and the boxes of its hOCR are scaled
# back to the page image, so the text layer lies on the page's words.
#
# Written against the OcrEngine interface of OCRmyPDF 14 and kept to the
# parts that later versions still have.  See README.md beside this file.

from __future__ import annotations

import math
import os
import re
import shlex
import shutil
import subprocess
import logging
import xml.etree.ElementTree as ET
from pathlib import Path

from PIL import Image

from ocrmypdf import hookimpl
from ocrmypdf.exceptions import MissingDependencyError, SubprocessOutputError
from ocrmypdf.pluginspec import OcrEngine, OrientationConfidence

# tarn reads scans of 200 to 450 dpi well; others are resampled to 300.
LOWEST_DPI = 200
HIGHEST_DPI = 450
TARN_DPI = 300

XHTML = "{http://www.w3.org/1999/xhtml}"

log = logging.getLogger(__name__)


@hookimpl
def add_options(parser):
    group = parser.add_argument_group("tarn", "Options of the tarn OCR engine")
    group.add_argument(
        "--tarn-binary",
        metavar="PATH",
        default=os.environ.get("TARN", "tarn"),
        help="The tarn program (default: $TARN, else tarn on the PATH).",
    )
    group.add_argument(
        "--tarn-no-resample",
        action="store_true",
        help="Hand tarn every page at its own resolution, also below 200 "
        "and above 450 dpi.",
    )
    group.add_argument(
        "--tarn-timeout",
        type=float,
        default=180.0,
        metavar="SECONDS",
        help="Give up reading a page after this time; the page is kept "
        "without text (default 180).",
    )
    group.add_argument(
        "--tarn-args",
        metavar="ARGS",
        default="",
        help="Further options for tarn, in one string (for example '-m 4' "
        "for pages in columns).",
    )


def _binary(options) -> str:
    return getattr(options, "tarn_binary", None) or os.environ.get("TARN", "tarn")


def _version_of(binary: str) -> str:
    try:
        out = subprocess.run([binary, "--version"], capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        raise MissingDependencyError(f"tarn could not be run as {binary!r}: {e}") from e
    words = out.split()
    return words[1] if len(words) >= 2 else out.strip()


@hookimpl
def check_options(options):
    binary = shutil.which(_binary(options))
    if not binary:
        raise MissingDependencyError(f"tarn not found: {_binary(options)!r} (give --tarn-binary or set TARN)")
    _version_of(binary)
    # The worker processes and the option-less calls (version) find the
    # program here.
    os.environ["TARN"] = options.tarn_binary = os.path.abspath(binary)


def _resolution(im: Image.Image) -> tuple[float, float]:
    dpi = im.info.get("dpi")
    if not dpi or not dpi[0] or not dpi[1]:
        return (float(TARN_DPI), float(TARN_DPI))  # unknown: taken as it is
    return (float(dpi[0]), float(dpi[1]))


def _needs_resampling(dpi: float) -> bool:
    return dpi < LOWEST_DPI or dpi > HIGHEST_DPI


def _tarn_image(input_file: Path, work: Path, resample: bool = True):
    """Writes the page as PNM for tarn, resampled when its resolution is
    outside tarn's range (and resample is on).  Returns the file, the page's
    size and resolution, and the factors from tarn's pixels to the page's."""
    with Image.open(input_file) as im:
        width, height = im.size
        dpi_x, dpi_y = _resolution(im)
        fx = TARN_DPI / dpi_x if resample and _needs_resampling(dpi_x) else 1.0
        fy = TARN_DPI / dpi_y if resample and _needs_resampling(dpi_y) else 1.0
        page = im
        if page.mode not in ("1", "L"):
            page = page.convert("L")
        if fx != 1.0 or fy != 1.0:
            if page.mode == "1":
                page = page.convert("L")  # grey keeps the edges that resampling makes
            size = (max(1, round(width * fx)), max(1, round(height * fy)))
            page = page.resize(size, Image.LANCZOS)
        out = work / ("tarn-page.pbm" if page.mode == "1" else "tarn-page.pgm")
        page.save(out, format="PPM")
        tarn_w, tarn_h = page.size
    return out, (width, height), (dpi_x, dpi_y), (width / tarn_w, height / tarn_h)


_NUMBERS = re.compile(r"-?\d+(?:\.\d+)?")


def _scale_title(title: str, sx: float, sy: float, size: tuple[int, int]) -> str:
    """A title with its boxes and heights moved from tarn's pixels to the
    page's: box edges outwards (so a child stays inside its parent), the
    rest rounded."""
    w, h = size

    def box(nums):
        out = []
        for i in range(0, len(nums) - 3, 4):
            x0, y0, x1, y1 = (float(v) for v in nums[i:i + 4])
            out += [max(0, math.floor(x0 * sx)), max(0, math.floor(y0 * sy)),
                    min(w, math.ceil(x1 * sx)), min(h, math.ceil(y1 * sy))]
        return " ".join(str(v) for v in out)

    parts = []
    for part in title.split(";"):
        words = part.split(None, 1)
        if not words:
            continue
        name, args = words[0], (words[1] if len(words) > 1 else "")
        nums = _NUMBERS.findall(args)
        if name in ("bbox", "x_bboxes"):
            args = box(nums)
        elif name == "baseline" and len(nums) == 2:
            slope = float(nums[0]) * sy / sx
            args = f"{slope:.5f}".rstrip("0").rstrip(".") + f" {round(float(nums[1]) * sy)}"
        elif name in ("x_size", "x_descenders", "x_ascenders") and len(nums) == 1:
            args = str(round(float(nums[0]) * sy))
        parts.append(f"{name} {args}".strip())
    return "; ".join(parts)


def _page_title(title: str, image: Path, size, dpi) -> str:
    """The page's title for the page image: its name, its box and its
    resolution, which the page knows and tarn's input did not."""
    keep = [p.strip() for p in title.split(";")
            if p.split() and p.split()[0] not in ("image", "bbox", "scan_res")]
    name = str(image).replace('"', "").replace(";", "")
    return "; ".join([f'image "{name}"', f"bbox 0 0 {size[0]} {size[1]}"] + keep
                     + [f"scan_res {round(dpi[0])} {round(dpi[1])}"])


def _rescaled_hocr(hocr: bytes, image: Path, size, dpi, factors) -> bytes:
    sx, sy = factors
    out = []
    # Titles are rewritten in the text, so the rest of the document stays
    # byte for byte as tarn wrote it.
    for m in re.finditer(rb'(title=")([^"]*)(")|[^t]+|t', hocr):
        if m.group(1) is None:
            out.append(m.group(0))
            continue
        title = m.group(2).decode("utf-8").replace("&quot;", '"')
        if title.startswith("image ") or "ppageno" in title:
            title = _page_title(title, image, size, dpi)
        else:
            title = _scale_title(title, sx, sy, size)
        out.append(b'title="' + title.replace("&", "&amp;").replace('"', "&quot;").encode("utf-8") + b'"')
    return b"".join(out)


def _text_of_hocr(hocr: bytes) -> str:
    """The page's text from its hOCR: a line per ocr_line with its words
    joined by blanks, an empty line between blocks."""
    root = ET.fromstring(hocr)
    blocks = []
    for area in root.iter(XHTML + "div"):
        if area.get("class") != "ocr_carea":
            continue
        lines = []
        for line in area.iter(XHTML + "span"):
            if line.get("class") == "ocr_line":
                lines.append(" ".join("".join(w.itertext()) for w in line
                                      if w.get("class") == "ocrx_word"))
        blocks.append("\n".join(lines))
    return "\n\n".join(blocks) + "\n" if blocks else ""


def _empty_hocr() -> bytes:
    """A document of one page without text; its title is filled in as
    tarn's would be."""
    return (b'<?xml version="1.0" encoding="UTF-8"?>\n'
            b'<html xmlns="http://www.w3.org/1999/xhtml"><head><title></title>'
            b'<meta name="ocr-system" content="tarn" />'
            b'<meta name="ocr-capabilities" content="ocr_page" /></head>\n'
            b'<body><div class="ocr_page" id="page_1" title="bbox 0 0 1 1; ppageno 0"></div></body></html>\n')


def _run_tarn(input_file: Path, options, work: Path) -> bytes:
    """tarn's hOCR of the page image, in the page image's pixels."""
    resample = not getattr(options, "tarn_no_resample", False)
    pnm, size, dpi, factors = _tarn_image(input_file, work, resample)
    cmd = [_binary(options), "-f", "hocr"] + shlex.split(getattr(options, "tarn_args", "") or "") + [str(pnm)]
    timeout = getattr(options, "tarn_timeout", None) or None
    try:
        run = subprocess.run(cmd, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        log.warning("tarn took longer than %g s on %s: the page gets no text", timeout, input_file)
        return _rescaled_hocr(_empty_hocr(), input_file, size, dpi, factors)
    if run.returncode != 0:
        raise SubprocessOutputError(
            f"tarn failed on {input_file} (status {run.returncode}): "
            + run.stderr.decode("utf-8", "replace").strip())
    return _rescaled_hocr(run.stdout, input_file, size, dpi, factors)


def _work_dir(near: Path) -> Path:
    work = Path(near).parent / (Path(near).stem + ".tarn")
    work.mkdir(exist_ok=True)
    return work


class TarnOcrEngine(OcrEngine):
    """OCR with tarn."""

    @staticmethod
    def version():
        return _version_of(os.environ.get("TARN", "tarn"))

    @staticmethod
    def creator_tag(options):
        return f"tarn {_version_of(_binary(options))}"

    def __str__(self):
        return f"tarn {TarnOcrEngine.version()}"

    @staticmethod
    def languages(options):
        # tarn reads by the shapes of Latin letters, digits and signs and
        # has no language data.
        return set()

    @staticmethod
    def get_orientation(input_file, options):
        # tarn does not find the orientation of a page.
        return OrientationConfidence(angle=0, confidence=0.0)

    @staticmethod
    def get_deskew(input_file, options) -> float:
        """tarn's page slope in degrees, as PIL's rotate wants it to undo it
        (counter-clockwise for a page whose lines run down to the right)."""
        work = _work_dir(Path(input_file))
        hocr = _run_tarn(Path(input_file), options, work)
        # Lines on tarn's guide lines carry the page slope; a line of its
        # own (a barcode, a picture) says 0.
        slopes = [float(v) for v in re.findall(rb'class="ocr_line"[^>]*baseline (-?[\d.]+)', hocr)]
        slope = next((v for v in slopes if v != 0.0), 0.0)
        return math.degrees(math.atan(slope))

    @staticmethod
    def generate_hocr(input_file, output_hocr, output_text, options):
        work = _work_dir(Path(output_hocr))
        hocr = _run_tarn(Path(input_file), options, work)
        Path(output_hocr).write_bytes(hocr)
        Path(output_text).write_text(_text_of_hocr(hocr), encoding="utf-8")

    @staticmethod
    def generate_pdf(input_file, output_pdf, output_text, options):
        """A text-only page through OCRmyPDF's own hOCR renderer."""
        try:
            from ocrmypdf.hocrtransform import HocrTransform
        except ImportError as e:  # pragma: no cover - a layout of other versions
            raise MissingDependencyError("OCRmyPDF's hOCR renderer is not available") from e
        output_hocr = Path(output_pdf).with_suffix(".tarn.hocr")
        TarnOcrEngine.generate_hocr(input_file, output_hocr, output_text, options)
        with Image.open(input_file) as im:
            dpi = _resolution(im)[0]
        transform = HocrTransform(hocr_filename=output_hocr, dpi=dpi)
        try:
            transform.to_pdf(out_filename=output_pdf, image_filename=None, show_bounding_boxes=False,
                             invisible_text=True, interword_spaces=True)
        except TypeError:  # later versions take fewer arguments
            transform.to_pdf(out_filename=output_pdf, image_filename=None, invisible_text=True)


@hookimpl
def get_ocr_engine():
    return TarnOcrEngine()
