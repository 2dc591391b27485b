// The database inside the recognition pass: with mode bit 2 every box the
// rules leave uncertain is matched against the patterns; certain boxes and
// runs without bit 2 never reach the database.
#include <gtest/gtest.h>

#include "database/db_fixture.h"
#include "pgm2asc/alternatives.h"
#include "pgm2asc/char_recognition.h"

namespace {

using db_test::add_code_pattern;
using db_test::db_job;
using db_test::glyph;
using db_test::glyph_page;

TEST(CharRecognitionDatabase, UncertainBoxesAskTheDatabase) {
    struct mode_case {
        int mode;
        std::uint16_t code;  // what the box ends with
    } cases[] = {{2 | 0x100, 'q'}, {0x100, UNKNOWN}, {0, UNKNOWN}};
    for (const mode_case& c : cases) {
        SCOPED_TRACE(c.mode);
        db_job j;
        glyph_page page(j.get(), glyph());
        add_code_pattern(j.get(), glyph(), 'q');
        char_recognition(&j->page, c.mode);
        if (c.mode & 2) {
            EXPECT_EQ(page.b->c, c.code);
            EXPECT_EQ(testac(page.b, 'q'), 100);
        } else {
            EXPECT_EQ(testac(page.b, 'q'), 0);
        }
    }
}

TEST(CharRecognitionDatabase, CertainAndWeakBoxes) {
    db_job j;
    glyph_page certain(j.get(), glyph());
    setac(certain.b, 'z', 97);
    glyph_page weak(j.get(), glyph());
    setac(weak.b, 'z', 60);
    // Both boxes lie in their own page image; the pattern is the same shape.
    certain.b->image = &certain.page;
    weak.b->image = &weak.page;
    j->page = pix{};  // the pages are freed here, not by the job
    add_code_pattern(j.get(), glyph(), 'q');
    char_recognition(&certain.page, 2 | 0x100);
    EXPECT_EQ(certain.b->numac, 1);  // left alone
    EXPECT_EQ(testac(weak.b, 'q'), 100);
    EXPECT_EQ(weak.b->c, 'q');
    free_pix(certain.page);
    free_pix(weak.page);
}

}  // namespace
