// The recognition pass: one walk over the box list that hands every box
// not yet certain to the rules and, with mode bit 2, to the pattern
// database, counts what stays unknown and, on request,
// lists each box with the code it got.  Pictures are neither recognised
// nor counted.
#include "pgm2asc/char_recognition.h"

#include <cstdio>

#include "classifier/classify_box.h"
#include "core/box.h"
#include "core/box_listing.h"
#include "core/list.h"
#include "database/database.h"
#include "main/job.h"
#include "main/progress.h"
#include "pgm2asc/divide_chars.h"
#include "pgm2asc/whatletter.h"

bool box_is_certain(const box* b) {
    return b->numac > 0 && b->weights[0] >= current_job->certainty;
}

namespace {

// The trained classifier's second opinion on a box the rules and the
// database leave uncertain; its code when it names the box with certainty.
std::uint16_t ask_classifier(job* j, box* b, std::uint16_t code) {
    ++j->classifier_asked;
    classify_box(b, j->thresholdValue);
    if (!box_is_certain(b)) return code;
    ++j->classifier_named;
    return b->c;
}

}  // namespace

int char_recognition(pix* page, int mode) {
    job* j = current_job;
    // A box asked before and left uncertain is asked again in this pass:
    // count it once.
    j->classifier_asked = j->classifier_named;
    if (j->verbose) std::fprintf(stderr, "# char recognition");
    int boxes = 0, unknown = 0, pictures = 0;
    for (list_walk w(&j->box_list); w.more(); w.next()) {
        const box* b = static_cast<const box*>(w.data());
        ++boxes;
        if (b->c == UNKNOWN) ++unknown;
        if (b->c == PICTURE) ++pictures;
    }
    if (j->verbose) std::fprintf(stderr, " unknown= %d picts= %d boxes= %d\n# ", unknown, pictures, boxes);
    if (boxes == 0) return 0;

    progress_counter* progress = progress_start(boxes, "char_recognition");
    int handled = 0, unidentified = 0;
    for (list_walk w(&j->box_list); w.more(); w.next()) {
        box* b = static_cast<box*>(w.data());
        if (b->c == PICTURE) continue;
        const int x0 = b->x0, y0 = b->y0, width = b->x1 - b->x0 + 1, height = b->y1 - b->y0 + 1;
        std::uint16_t code = b->c;
        if (!(mode & 0x100) && (code == UNKNOWN || !box_is_certain(b))) code = whatletter(b, j->thresholdValue);
        if ((mode & 2) && (code == UNKNOWN || !box_is_certain(b))) code = ocr_db(j, b);
        // With the rules off (0x100) only the database and the comparison
        // read characters, and the classifier is silent too.
        // A letter with a glued mark would be named as the letter alone:
        // the mark is split off first, as the dividing pass would.
        if (!(mode & (CLASSIFIER_OFF | 0x100)) && (code == UNKNOWN || !box_is_certain(b))) {
            if (!(mode & 16) && divide_glued_mark(b, page))
                code = b->c;
            else
                code = ask_classifier(j, b, code);
        }
        if (code == UNKNOWN) ++unidentified;
        ++handled;
        if (j->verbose & 8) {
            std::fprintf(stderr, "\n# code= %04lx %c", static_cast<unsigned long>(code),
                         code <= 0xFE ? static_cast<char>(code) : '_');
            list_box(b, page, x0, y0, width, height, j->thresholdValue);
        }
        progress_report(handled, progress);
    }
    progress_end(progress);
    if (j->verbose) std::fprintf(stderr, " %d of %d chars unidentified\n", unidentified, handled);
    return 0;
}
