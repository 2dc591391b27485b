// The recognition pipeline driver: the fixed order of the passes over the
// page image and the box list, the switches that turn some of them on or
// off, the progress steps, the debug pictures and the summary lines.
//
// Besides the fixed passes, one of its own: after the first recognition,
// letters broken into two upright halves are joined again when the rules
// read the pair as one letter (join_broken.h).
#include "pgm2asc/pgm2asc.h"

#include <cstdio>

#include "barcode/barcode.h"
#include "classifier/classify_box.h"
#include "core/box.h"
#include "core/box_listing.h"
#include "core/error.h"
#include "core/list.h"
#include "database/database.h"
#include "image/debug_image.h"
#include "layout/averages.h"
#include "layout/document_frame.h"
#include "layout/junk_lines.h"
#include "layout/layout_output.h"
#include "layout/pictures.h"
#include "layout/rotation.h"
#include "layout/text_line_detect.h"
#include "layout/word_spacing.h"
#include "main/progress.h"
#include "pgm2asc/char_recognition.h"
#include "layout/slant.h"
#include "pgm2asc/compare_chars.h"
#include "pgm2asc/correct_by_context.h"
#include "pgm2asc/divide_chars.h"
#include "pgm2asc/join_broken.h"
#include "pgm2asc/join_percent.h"
#include "pgm2asc/packing.h"
#include "pgm2asc/stray_marks.h"
#include "segment/remove_dust.h"
#include "segment/repair.h"
#include "segment/scan_boxes.h"
#include "segment/smooth.h"
#include "segment/mend_strokes.h"
#include "segment/threshold.h"
#include "segment/broken_chars.h"
#include "segment/split_glued.h"
#include "segment/melted_serifs.h"
#include "segment/non_text.h"
#include "segment/dark_panels.h"
#include "segment/grey_bands.h"
#include "segment/screen_mesh.h"

namespace {

struct box_counts {
    int unknown = 0;
    int pictures = 0;
    int boxes = 0;
    int chars = 0;  // codes from '!' to 'z'
};

box_counts count_boxes(job* j) {
    box_counts n;
    for (list_walk w(&j->box_list); w.more(); w.next()) {
        const box* b = static_cast<const box*>(w.data());
        ++n.boxes;
        if (b->c == UNKNOWN) ++n.unknown;
        if (b->c == PICTURE) ++n.pictures;
        if (b->c >= 33 && b->c <= 122) ++n.chars;
    }
    return n;
}

int count_code(job* j, int code) {
    int n = 0;
    for (list_walk w(&j->box_list); w.more(); w.next())
        if (static_cast<const box*>(w.data())->c == code) ++n;
    return n;
}

// The progress counter of the whole run, released on every way out.
struct run_progress {
    progress_counter* c = progress_start(100, "pgm2asc_main");
    ~run_progress() { progress_end(c); }
    void step(int v) const { progress_report(v, c); }
};

}  // namespace

int pgm2asc_main(job* j) {
    TARN_CHECK(j != nullptr, "pgm2asc");
    pix* page = &j->page;

    if (j->verbose) fprintf(stderr, "# db_path= %s\n", j->db_path ? j->db_path : "./db/");

    run_progress progress;
    progress.step(0);

    const int stride = page->width;
    // Grey bands are evened out before a threshold is chosen for the page.
    if (j->thresholdValue == 0 && !(j->mode & 2048)) even_grey_bands(page, j->verbose);
    if (j->thresholdValue == 0) {
        j->thresholdValue = detect_threshold(page->pixels, stride, 0, 0, page->width, page->height, j->verbose);
        // Hairlines lighter than the histogram's level are caught by a
        // lighter one when that joins the pieces of letters.
        if (!(j->mode & 2048))
            j->thresholdValue = raise_threshold_for_hairlines(page->pixels, stride, page->width, page->height,
                                                              j->thresholdValue, j->verbose);
    }
    j->thresholdValue = rescale_to_threshold(page->pixels, stride, 0, 0, page->width, page->height, j->thresholdValue,
                                             j->verbose);
    if (j->verbose) fprintf(stderr, "# thresholding new_threshold= %d\n", j->thresholdValue);
    // A black-and-white page of a hairline face whose letters fell apart
    // into their strokes is closed over the lost joins.
    if (!(j->mode & 2048)) mend_broken_strokes(page, j->thresholdValue, j->verbose);
    // White text on dark panels is turned over to black on white.
    if (!(j->mode & 2048)) invert_dark_panels(page, j->thresholdValue, j->verbose);
    // A dark screen behind text is whitened between the letters.
    if (!(j->mode & 2048)) clear_screen_mesh(page, j->thresholdValue, j->verbose);

    progress.step(5);
    j->work_image = *page;  // shares the page's pixels
    if (j->mode & 2) load_db(j);

    progress.step(8);
    scan_boxes(page);
    if (j->nC == 0) {
        fprintf(stderr, "# no boxes found - stopped\n");
        if (j->verbose & 32) write_debug_image("out01", j, 8);
        // The word-level forms keep one page per image, an empty one too,
        // so that their page numbers stay those of the input.
        store_word_form_page(j);
        return 1;
    }

    progress.step(10);
    remove_dust(j);
    smooth_big_chars(j);

    progress.step(12);
    detect_barcode(j);
    // Rules, line art and the like off the page (mode bit 2048 keeps them).
    if (!(j->mode & 2048)) remove_non_text(j);
    mark_pictures(j);
    prune_pictures(j);
    glue_holes_inside_chars(page);
    detect_rotation(j);
    detect_text_lines(page, j->mode);

    progress.step(20);
    assign_lines_to_boxes();
    if (j->verbose & 32) write_debug_image("out10", j, 12);

    split_vertically_glued();
    remove_melted_serifs(page);
    glue_broken_chars(page);
    remove_dust2();
    list_sort(&j->box_list, box_order);
    measure_slants(j);
    if (glue_slanted_fragments(page) > 0) list_sort(&j->box_list, box_order);
    find_word_pitch(j);
    if (j->mode & 64) packing(page);

    progress.step(30);
    char_recognition(page, j->mode);
    if (!(j->mode & 0x100)) join_broken_halves(page);
    if (!(j->mode & 0x100)) join_percent_parts();
    progress.step(60);
    if (adjust_text_lines() != 0) {
        list_sort(&j->box_list, box_order);
        char_recognition(page, j->mode);
    }

    if (j->verbose && !(j->mode & (CLASSIFIER_OFF | 0x100)))
        fprintf(stderr, "# classifier asked= %d named= %d\n", j->classifier_asked, j->classifier_named);

    box_counts n = count_boxes(j);
    if (j->verbose) fprintf(stderr, "# debug: unknown= %d picts= %d boxes= %d\n", n.unknown, n.pictures, n.boxes);
    if (j->verbose & 32) write_debug_image("out20", j, 13);

    compare_chars(page, j->mode);
    progress.step(70);
    divide_chars(page, j->mode);
    // Dust and broken-off pieces read as marks, before the word gaps are
    // measured (a speck between words would split the gap).
    remove_stray_marks(j);
    progress.step(80);
    if (j->verbose & 6) list_shapes(j);
    insert_spaces(page, j);

    if (j->verbose) fprintf(stderr, "# context correction if !(mode&32)\n");
    if (!(j->mode & 32)) correct_by_context(j);
    // Lines read from what is not text (mode bit 2048 keeps them).  With
    // the shape rules off nothing is read as a letter, so nothing is judged.
    if (!(j->mode & (2048 | 0x100))) drop_junk_lines(j);

    store_boxtree(j, j->mode);
    progress.step(90);

    n = count_boxes(j);
    if (j->verbose) fprintf(stderr, "# debug: (_)= %d picts= %d chars= %d", n.unknown, n.pictures, n.chars);
    // Twenty walks over the list, for the summary alone.
    for (const char* p = "0123456789ABCDEFGHIJ"; j->verbose && *p; ++p) {
        int k = count_code(j, *p);
        if (k) fprintf(stderr, " (%c)=%d", *p, k);
    }
    if (j->verbose) fprintf(stderr, "\n");
    if (j->verbose & 32) write_debug_image("out30", j, 6);

    progress.step(100);
    return 0;
}
