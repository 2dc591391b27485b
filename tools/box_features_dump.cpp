// Writes the classifier features of every character box tarn cuts from a
// page, for training: tools/train-classifier.py renders lines, runs this
// on them and matches the boxes to the truth by line and order.
//
//     tarn-box-features PAGE.pnm [MODE]
//
// One line per box, in tarn's reading order: the text line number, the
// box bounds x0 y0 x1 y1, the code the rules gave (hex, e000 unknown) and
// its weight, then the FEATURE_COUNT features.  After each box wider than
// 5 columns follow its pieces as the dividing pass would try them: the
// columns left and right of a cut at a third, a half and two thirds of
// its width, each a line of the same form with the line number negated
// (code e000, weight 0).  The page runs through the
// whole pipeline with the classifier off (mode bit 512, OR-ed with MODE),
// so the boxes are those that the classifier would be asked about.
#include <cstdio>
#include <cstdlib>

#include "classifier/box_features.h"
#include "classifier/classify_box.h"
#include "core/box.h"
#include "core/error.h"
#include "core/list.h"
#include "image/pnm.h"
#include "main/job.h"
#include "pgm2asc/pgm2asc.h"

namespace {

void print_row(const box* b, const float* f) {
    std::printf("%d %d %d %d %d %x %d", b->line, b->x0, b->y0, b->x1, b->y1, b->c, b->numac ? b->weights[0] : 0);
    for (int i = 0; i < FEATURE_COUNT; ++i) std::printf(" %.4g", f[i]);
    std::printf("\n");
}

void print_pieces(const box* b, int threshold) {
    const int w = b->x1 - b->x0 + 1;
    if (w <= 5) return;
    float f[FEATURE_COUNT];
    for (int k = 1; k <= 3; ++k) {
        const int cut = b->x0 + w * (k + 1) / 6;  // at 1/3, 1/2, 2/3
        for (int side = 0; side < 2; ++side) {
            box piece = *b;
            piece.numac = 0;
            piece.c = UNKNOWN;
            piece.line = -b->line;
            if (side == 0) piece.x1 = cut; else piece.x0 = cut + 1;
            piece.ref_x = piece.x0, piece.ref_y = b->y0;
            if (box_features(&piece, threshold, f)) print_row(&piece, f);
        }
    }
}

int free_line(void* s) {
    std::free(s);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarn-box-features PAGE.pnm [MODE]\n");
        return 2;
    }
    job j;
    current_job = &j;
    job_init(&j);
    j.input_name = argv[1];
    j.mode = CLASSIFIER_OFF | (argc > 2 ? std::atoi(argv[2]) : 0);
    int status = 0;
    try {
        if (readpgm(j.input_name, &j.page, 0) < 0) return 1;
        pnm_close_stream();
        pgm2asc_main(&j);
        float f[FEATURE_COUNT];
        for (list_walk w(&j.box_list); w.more(); w.next()) {
            const box* b = static_cast<const box*>(w.data());
            if (b->c == ' ' || b->c == '\n' || b->c == PICTURE || b->line <= 0) continue;
            if (!box_features(b, j.thresholdValue, f)) continue;
            print_row(b, f);
            print_pieces(b, j.thresholdValue);
        }
    } catch (const fatal_error&) {
        status = 1;
    }
    list_clear_with_data(&j.result_lines, free_line);
    job_free(&j);
    return status;
}
