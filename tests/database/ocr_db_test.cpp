// Matching a page box against the patterns: which patterns contribute and
// with what weights, the look-alike shapes that do not end the search, the
// certainty cut, the trace, and a randomised check of the matcher against
// the plain loop over every pattern.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "codes/stderr_capture.h"
#include "core/box_geometry.h"
#include "database/database.h"
#include "database/db_fixture.h"
#include "database/pattern_match.h"
#include "pgm2asc/alternatives.h"

namespace {

using db_test::add_code_pattern;
using db_test::add_string_pattern;
using db_test::db_job;
using db_test::glyph;
using db_test::glyph_page;

// The alternatives of a box as "code:weight" or "\"string\":weight".
std::vector<std::string> alternatives(const box* b) {
    std::vector<std::string> v;
    for (int i = 0; i < b->numac; ++i) {
        // A string alternative wins over the code stored beside it. Codes above 0x7E do not fit a
        // printable char and are written in decimal by the next line, so 0xE4 with weight 100
        // becomes "228:100".
        std::string s = b->alt_string[i] ? "\"" + std::string(b->alt_string[i]) + "\"" : std::string(1, static_cast<char>(b->alt_code[i]));
        if (!b->alt_string[i] && b->alt_code[i] > 0x7E) s = std::to_string(b->alt_code[i]);
        v.push_back(s + ":" + std::to_string(b->weights[i]));
    }
    return v;
}

TEST(OcrDb, ExactMatchEndsTheSearch) {
    db_job j;
    glyph_page page(j.get(), glyph());
    add_code_pattern(j.get(), glyph(), 'A');
    add_code_pattern(j.get(), glyph(), 'B');
    EXPECT_EQ(ocr_db(j.get(), page.b), 'A');
    EXPECT_EQ(alternatives(page.b), (std::vector<std::string>{"A:100"}));
    EXPECT_EQ(page.b->c, 'A');
}

TEST(OcrDb, LookAlikeExactMatchesDoNotEndTheSearch) {
    for (char c : std::string("l1|I0O")) {
        SCOPED_TRACE(std::string(1, c));
        db_job j;
        glyph_page page(j.get(), glyph());
        add_code_pattern(j.get(), glyph(), static_cast<std::uint16_t>(c));
        add_code_pattern(j.get(), glyph(), 'Z');
        add_code_pattern(j.get(), glyph(), 'Y');  // after a non-look-alike: not reached
        EXPECT_EQ(ocr_db(j.get(), page.b), 'Z');
        // Equal weights keep the order in which the patterns were met, so the look-alike stays
        // first although the result is the later Z.
        EXPECT_EQ(alternatives(page.b), (std::vector<std::string>{std::string(1, c) + ":100", "Z:100"}));
    }
    db_job j;
    glyph_page page(j.get(), glyph());
    add_code_pattern(j.get(), glyph(), 'l');
    add_code_pattern(j.get(), glyph(), '1');
    EXPECT_EQ(ocr_db(j.get(), page.b), '1');  // the later one
    EXPECT_EQ(alternatives(page.b), (std::vector<std::string>{"l:100", "1:100"}));
}

TEST(OcrDb, StringPatternEndsTheSearchWhateverItsText) {
    db_job j;
    glyph_page page(j.get(), glyph());
    add_string_pattern(j.get(), glyph(), "l");
    add_code_pattern(j.get(), glyph(), 'Z');
    // The look-alike test goes by the pattern's code, which is 0 here, and not by its text. The
    // text "l" therefore does not keep the search going, and Z is not reached.
    EXPECT_EQ(ocr_db(j.get(), page.b), 0);  // a string pattern's code
    EXPECT_EQ(alternatives(page.b), (std::vector<std::string>{"\"l\":100"}));
    EXPECT_EQ(page.b->c, 0);
}

TEST(OcrDb, CertaintyCutAndPatternsFartherThanTheBestSoFar) {
    struct cut_case {
        int certainty;
        std::vector<std::string> expected;
    };
    // A pattern at distance d contributes when 100 - d reaches the certainty. At 95 only c passes,
    // with 100 - 5; at 93 a joins with 100 - 7. At 90 pattern b would pass as well, with 100 - 10,
    // but it is already skipped as farther than a.
    for (const cut_case& c : {cut_case{95, {"c:95"}}, cut_case{93, {"c:95", "a:93"}},
                              cut_case{90, {"c:95", "a:93"}}}) {
        SCOPED_TRACE(c.certainty);
        db_job j;
        j->certainty = c.certainty;
        glyph_page page(j.get(), glyph());
        box* a = add_code_pattern(j.get(), glyph(2, 4), 'a');
        box* b = add_code_pattern(j.get(), glyph(2, 5), 'b');
        box* cc = add_code_pattern(j.get(), glyph(2, 3), 'c');
        box* d = add_code_pattern(j.get(), glyph(2, 4), 'd');
        // The distances are asserted first because the expected lists rest on them; if the metric
        // changes, the test stops here instead of failing further down.
        ASSERT_EQ(pattern_distance(a->image, a, page.b->image, page.b, 160), 7);
        ASSERT_EQ(pattern_distance(b->image, b, page.b->image, page.b, 160), 10);
        ASSERT_EQ(pattern_distance(cc->image, cc, page.b->image, page.b, 160), 5);
        ASSERT_EQ(pattern_distance(d->image, d, page.b->image, page.b, 160), 7);
        // a (7) lowers the best to 7 even where it gives nothing; b (10) is
        // farther and skipped; c (5) contributes; d (7) is farther than 5.
        EXPECT_EQ(ocr_db(j.get(), page.b), 'c');
        EXPECT_EQ(alternatives(page.b), c.expected);
    }
}

TEST(OcrDb, NothingCloseEnoughGivesUnknown) {
    db_job j;
    glyph_page page(j.get(), glyph());
    add_code_pattern(j.get(), glyph(2, 5), 'b');
    EXPECT_EQ(ocr_db(j.get(), page.b), UNKNOWN);
    EXPECT_EQ(page.b->numac, 0);
    EXPECT_EQ(page.b->c, UNKNOWN);

    db_job empty;
    glyph_page alone(empty.get(), glyph());
    std::string err = capture_stderr([&] { EXPECT_EQ(ocr_db(empty.get(), alone.b), UNKNOWN); });
    EXPECT_EQ(err, "");
}

TEST(OcrDb, WeightsAreDistanceTimesPatternWeightInOrder) {
    db_job j;
    glyph_page page(j.get(), glyph());
    // A learned page box keeps all its meanings with their weights.
    box* p = add_code_pattern(j.get(), glyph(2, 3), 'x', 100);
    p->alt_code[1] = 'y';
    p->weights[1] = 90;
    p->alt_string[2] = strdup("xy");
    p->weights[2] = 80;
    p->numac = 3;
    add_code_pattern(j.get(), glyph(2, 2), 's');  // closer: 98
    add_code_pattern(j.get(), glyph(2, 2), 'x');  // same distance: x rises to 98
    j->certainty = 70;
    EXPECT_EQ(ocr_db(j.get(), page.b), 'x');  // the last contributing pattern's code
    // The first pattern is at distance 5, so its weights 100, 90 and 80 become 95, 85 (85.5 cut)
    // and 76. The closer patterns at distance 2 then add s with 98 and raise x from 95 to 98,
    // which places x behind the equal s. Hence the box shows s while the result is x.
    EXPECT_EQ(alternatives(page.b), (std::vector<std::string>{"s:98", "x:98", "y:85", "\"xy\":76"}));
    EXPECT_EQ(page.b->c, 's');
}

TEST(OcrDb, MeaningsGoThroughTheBoxModifierAndTheFilter) {
    db_job j;
    glyph_page page(j.get(), glyph());
    page.b->mod = 0xA8;  // diaeresis
    add_code_pattern(j.get(), glyph(), 'a');
    EXPECT_EQ(ocr_db(j.get(), page.b), 'a');
    // The modifier is applied when the meaning is entered into the box, so a becomes 0xE4 there,
    // while ocr_db returns the pattern's own code.
    EXPECT_EQ(page.b->c, 0xE4);

    db_job f;
    f->char_filter = "0-9";
    glyph_page digits(f.get(), glyph());
    add_code_pattern(f.get(), glyph(), 'a');
    EXPECT_EQ(ocr_db(f.get(), digits.b), 'a');  // the pattern's code, though the box refused it
    EXPECT_EQ(digits.b->numac, 0);
}

TEST(OcrDb, VerboseTrace) {
    db_job j;
    j->verbose = 1;
    glyph_page page(j.get(), glyph(), 12, 7);
    add_code_pattern(j.get(), glyph(2, 2), 'A');
    add_string_pattern(j.get(), glyph(), "ffi");
    std::string err = capture_stderr([&] { ocr_db(j.get(), page.b); });
    // The wc value is the pattern's own weight, not the weighted result: A at distance 2 shows 100
    // although it enters the box with 98. A string pattern prints a dot and 0x00 for its code,
    // followed by its text.
    EXPECT_EQ(err, "\n#DEBUG: ocr_db (12,7)  dist=   2 c= A 0x41   wc= 100 dist=   0 c= . 0x00 ffi  wc= 100");
}

// The matcher as the plain loop over every pattern, without the shortcut
// that skips patterns by their sizes.
std::vector<std::string> reference_match(job* j, box* b, std::uint16_t& result) {
    int best = 1000;
    result = UNKNOWN;
    for (list_walk w(&j->db_list); w.more(); w.next()) {
        box* p = static_cast<box*>(w.data());
        const int d = pattern_distance(p->image, p, b->image, b, j->thresholdValue);
        if (d > best) continue;
        // The limit of 99 matters when the certainty is 0: a distance of 100 would pass the second
        // test and enter an alternative of weight 0.
        if (d <= 99 && 100 - d >= j->certainty) {
            setac(b, p->alt_code[0], (100 - d) * p->weights[0] / 100);
            result = p->alt_code[0];
        }
        // Lowered even when the pattern contributed nothing, so a near miss still shuts out
        // patterns farther away. Equal distances pass the test above and may contribute.
        best = d;
        if (d == 0 && std::string("l1|I0O").find(static_cast<char>(p->c)) == std::string::npos) break;
    }
    return alternatives(b);
}

TEST(OcrDb, SizeShortcutChangesNoResult) {
    std::mt19937 rng(12345);
    auto random_rows = [&](int w, int h) {
        std::vector<std::string> rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
        for (auto& r : rows)
            for (auto& c : r) c = rng() % 3 == 0 ? '#' : '.';
        return rows;
    };
    for (int round = 0; round < 200; ++round) {
        const int w = 6 + static_cast<int>(rng() % 20), h = 6 + static_cast<int>(rng() % 20);
        const auto page_rows = random_rows(w, h);
        // Matching changes the box, so the two matchers get separate jobs and pages built from the
        // same rows.
        db_job fast, plain;
        // At 101 not even an exact match contributes; at 0 any distance up to 99 does.
        fast->certainty = plain->certainty = static_cast<int>(rng() % 102);  // 0 .. 101
        glyph_page a(fast.get(), page_rows), b(plain.get(), page_rows);
        for (int k = 0; k < 12; ++k) {
            // Near copies of the page box and shapes of other sizes.
            auto rows = rng() % 2 ? page_rows : random_rows(4 + static_cast<int>(rng() % 30), 4 + static_cast<int>(rng() % 30));
            for (int flips = static_cast<int>(rng() % 4); flips > 0; --flips)
                rows[rng() % rows.size()][rng() % rows[0].size()] ^= '#' ^ '.';
            const std::uint16_t code = static_cast<std::uint16_t>("l1IabcdefO"[rng() % 10]);
            add_code_pattern(fast.get(), rows, code);
            add_code_pattern(plain.get(), rows, code);
        }
        std::uint16_t expected = 0;
        const auto want = reference_match(plain.get(), b.b, expected);
        EXPECT_EQ(ocr_db(fast.get(), a.b), expected) << "round " << round;
        EXPECT_EQ(alternatives(a.b), want) << "round " << round;
    }
}

}  // namespace

namespace {

TEST(BoundedPatternDistance, ExactUpToTheLimitAndAboveItBeyond) {
    std::mt19937 rng(777);
    for (int round = 0; round < 400; ++round) {
        auto rows_of = [&](int w, int h) {
            std::vector<std::string> rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
            for (auto& r : rows)
                for (auto& c : r) c = rng() % 2 ? '#' : '.';
            return rows;
        };
        const int w = 1 + static_cast<int>(rng() % 40), h = 1 + static_cast<int>(rng() % 50);
        scoped_pix a(rows_of(w, h));
        // In two of three rounds b is 0 to 4 pixels larger than a in each direction, so the sizes
        // are close; otherwise its size is unrelated.
        scoped_pix b(rng() % 3 ? rows_of(w + static_cast<int>(rng() % 5), h + static_cast<int>(rng() % 5))
                               : rows_of(1 + static_cast<int>(rng() % 60), 1 + static_cast<int>(rng() % 60)));
        box ba{}, bb{};
        ba.x1 = a.p.width - 1, ba.y1 = a.p.height - 1;
        bb.x1 = b.p.width - 1, bb.y1 = b.p.height - 1;
        if (rng() % 4 == 0) {  // guide lines on both
            ba.m1 = 0, ba.m2 = h / 3, ba.m3 = h - 2, ba.m4 = h + 3;
            bb.m1 = 2, bb.m2 = 4, bb.m3 = 6, bb.m4 = 8;
        }
        const int exact = pattern_distance(a.get(), &ba, b.get(), &bb, 160);
        // The range is -5 to 104, so some limits lie below the smallest distance, 0. The cast
        // comes before the subtraction because the generator's values are unsigned and would wrap
        // around below zero.
        const int limit = static_cast<int>(rng() % 110) - 5;
        // Beyond the limit the value itself is not promised, only that it is larger. That is
        // enough for a search that skips whatever is farther than its best so far.
        const int d = bounded_pattern_distance(a.get(), &ba, b.get(), &bb, 160, limit);
        if (exact <= limit)
            EXPECT_EQ(d, exact) << "round " << round;
        else
            EXPECT_GT(d, limit) << "round " << round;
        EXPECT_EQ(bounded_pattern_distance(a.get(), &ba, b.get(), &bb, 160, 1000), exact) << "round " << round;
    }
}

}  // namespace
