// Dust and broken-off pieces read as marks, on hand-made lines: the boxes
// carry their readings and guide lines, the page carries their ink.
#include "pgm2asc/stray_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pgm2asc/alternatives.h"
#include "segment/repair_fixture.h"

namespace {

// Guide lines of the big line: capitals from row 10, x-height 24 from
// row 20 to the base line at 43, descenders to 50.
constexpr int kM1 = 10, kM2 = 20, kM3 = 43, kM4 = 50;

struct line_job : repair_job {
    line_job() : repair_job(1200, 200) {}

    // A box read as c, its rectangle inked, on line 1 with the big line's
    // guide lines shifted down by dy.
    box* put(int x0, int y0, int x1, int y1, char c, int dy = 0, int scale = 1) {
        box* b = add(x0, y0, x1, y1, static_cast<std::uint16_t>(c));
        setac(b, static_cast<std::uint16_t>(c), 100);
        b->line = 1 + (dy != 0);
        b->m1 = dy + kM1 / scale, b->m2 = dy + kM2 / scale, b->m3 = dy + (kM3 - 1) / scale + 1;
        b->m4 = dy + kM4 / scale;
        ink(x0, y0, x1, y1);
        return b;
    }
    // A small letter of the big line: two stems of width 3.
    box* letter(int x0, char c = 'n') {
        box* b = put(x0, kM2, x0 + 13, kM3, c);
        erase(x0 + 3, kM2 + 2, x0 + 10, kM3);
        return b;
    }
    box* capital(int x0, char c = 'T') { return put(x0, kM1, x0 + 17, kM3, c); }
    // Words of small letters ending in a full stop before a capital: the
    // page's own full stops (6 x 6, on the base line).
    int sentences(int x, int n) {
        for (int i = 0; i < n; i++) {
            for (int k = 0; k < 3; k++) letter(x + 17 * k);
            put(x + 51, kM3 - 5, x + 56, kM3, '.');
            capital(x + 70);
            x += 100;
        }
        return x;
    }
    std::string text() {
        std::string s;
        for (box* b : boxes()) s += static_cast<char>(b->c);
        return s;
    }
};

// A piece of a letter lies over the next letter's left edge or inside the
// top of the letter before it; real marks stand beside their letters or
// under an overhanging arm.
TEST(StrayMarks, PiecesOfLettersJoinTheirLetterAndRealMarksStay) {
    const struct {
        int x0, y0, x1, y1;
        char c;
        const char* want;
        const char* what;
    } cases[] = {
        {118, 36, 122, 42, ',', "nnn", "the foot of the next letter, read as a comma"},
        {107, 20, 113, 25, '\\', "nnn", "inside the top of the letter before, read as a backslash"},
        {118, 36, 122, 42, 'L', "nnn", "a piece read as a letter is a piece too"},
        {105, 37, 110, 43, '.', "nn.n", "a full stop tucked in the lower half of the letter before"},
        {136, 37, 141, 43, '.', "nnn.", "a full stop after the word"},
        {136, 38, 141, 50, ',', "nnn,", "a comma after the word"},
        {116, 10, 119, 17, '\'', "nn'n", "an apostrophe above the x-height between letters"},
    };
    for (const auto& c : cases) {
        line_job r;
        r.letter(84);
        r.letter(101);
        box* last = r.letter(120);
        r.put(c.x0, c.y0, c.x1, c.y1, c.c);
        list_sort(&r.j.box_list, box_order);
        const int nc = r.j.nC;
        remove_stray_marks(&r.j);
        EXPECT_EQ(r.text(), c.want) << c.what;
        if (std::string(c.want) == "nnn") {
            EXPECT_EQ(r.j.nC, nc - 1) << c.what;
            // The piece went into a letter, which keeps its reading.
            const box* grown = c.x0 >= 120 || c.x1 >= 120 ? last : r.boxes()[1];
            EXPECT_EQ(grown->c, 'n') << c.what;
            EXPECT_LE(grown->x0, c.x0) << c.what;
        }
    }
}

// An opening quote kerned in under the arm of a capital lies over the
// capital's left edge, up at the cap line: it stays a quote.
TEST(StrayMarks, AnOpeningQuoteUnderAnArmStays) {
    line_job r;
    r.letter(10);
    box* t = r.capital(40);
    r.put(38, kM1 + 1, 42, kM1 + 8, '`');
    list_sort(&r.j.box_list, box_order);
    remove_stray_marks(&r.j);
    EXPECT_EQ(r.text(), "n`T");
    EXPECT_EQ(t->x0, 40);
}

// Dust is measured against the page's full stops, scaled to each line's
// x-height: a 3 x 3 speck is dust on the big line but the full stop of a
// line half that size is kept, as are the big line's own stops.
TEST(StrayMarks, DustIsSmallAgainstThePagesFullStops) {
    line_job r;
    const int x = r.sentences(10, 4);
    r.letter(x);
    r.put(x + 15, kM3 - 2, x + 16, kM3 - 1, '.');  // 2 x 2 inside a word
    r.letter(x + 19);
    r.put(x + 36, kM1 + 2, x + 38, kM1 + 4, '\'');  // 3 x 3 after it
    r.letter(x + 60);
    r.put(x + 78, kM3 - 5, x + 83, kM3, '.');  // e.g. a full stop inside
    r.letter(x + 86);
    // The line half the size, below: x-height 12, its full stop 3 x 3.
    const int dy = 100;
    r.put(10, dy + kM2 / 2, 16, dy + kM3 / 2 + 1, 'n', dy, 2);
    r.put(18, dy + kM3 / 2 - 1, 20, dy + kM3 / 2 + 1, '.', dy, 2);
    list_sort(&r.j.box_list, box_order);
    const int removed = remove_stray_marks(&r.j);
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(r.text(), "nnn.Tnnn.Tnnn.Tnnn.Tnnn.nn.");
}

// A dot accent that is a speck on the letter is taken off it; a dot the
// size of the page's full stops stays.
TEST(StrayMarks, ASpeckForADotAccentIsDust) {
    for (const int dot : {2, 6}) {
        line_job r;
        const int x = r.sentences(10, 4);
        box* e = r.letter(x);
        e->c = 0x117;  // e with a dot above
        e->alt_code[0] = 0x117;
        e->y0 = kM2 - 4 - dot;
        r.ink(x + 5, e->y0, x + 4 + dot, e->y0 + dot - 1);
        list_sort(&r.j.box_list, box_order);
        remove_stray_marks(&r.j);
        EXPECT_EQ(e->c, dot == 2 ? 'e' : 0x117) << "a dot of " << dot << " x " << dot;
        EXPECT_EQ(e->alt_code[0], e->c);
    }
}

// A slash of comma size where a comma sits is read as the comma the rules
// offered second; a slash of its own height stays a slash.
TEST(StrayMarks, ASmallSlashOnTheBaseLineIsAComma) {
    const struct {
        int y0, y1;
        char want;
        const char* what;
    } cases[] = {
        {38, 50, ',', "head above the base line, tail below it"},
        {10, 50, '/', "from the cap line to the descender line"},
        {22, 50, '/', "from the x-height line down"},
        {38, 42, '/', "short of the base line"},
    };
    for (const auto& c : cases) {
        line_job r;
        r.letter(10);
        box* s = r.put(27, c.y0, 32, c.y1, '/');
        setac(s, ',', 99);
        list_sort(&r.j.box_list, box_order);
        remove_stray_marks(&r.j);
        EXPECT_EQ(s->c, c.want) << c.what;
        EXPECT_EQ(s->alt_code[0], static_cast<std::uint16_t>(c.want)) << c.what;
        EXPECT_EQ(s->weights[0], 100) << c.what;
    }
}

// A full stop reading that is tall and reaches below the base line is the
// comma the rules offered; a comma reading that is a dot on the base line
// is a full stop; marks in their places keep their readings.
TEST(StrayMarks, FullStopsAndCommasAreTakenByTheirPlace) {
    const struct {
        int y0, y1, x1;
        char read, second, want;
        const char* what;
    } cases[] = {
        {37, 46, 31, '.', ',', ',', "4 x 10 reaching 3 below the base line"},
        {38, 43, 32, '.', ',', '.', "a dot on the base line stays a full stop"},
        {38, 44, 32, '.', ',', '.', "one row below the base line is ragged ink"},
        {37, 43, 33, ',', '>', '.', "6 x 7 above the base line: a full stop, offered or not"},
        {36, 50, 33, ',', '.', ',', "a comma with its tail stays"},
    };
    for (const auto& c : cases) {
        line_job r;
        r.letter(10);
        box* m = r.put(28, c.y0, c.x1, c.y1, c.read);
        setac(m, static_cast<std::uint16_t>(c.second), 99);
        list_sort(&r.j.box_list, box_order);
        remove_stray_marks(&r.j);
        EXPECT_EQ(m->c, c.want) << c.what;
        EXPECT_EQ(m->alt_code[0], static_cast<std::uint16_t>(c.want)) << c.what;
    }
}

// Without full stops to measure and too few strokes for a stroke width,
// nothing is called dust.
TEST(StrayMarks, NoMeasureNoDust) {
    line_job r;
    r.letter(10);
    r.put(25, kM3 - 1, 26, kM3, '.');
    r.letter(29);
    list_sort(&r.j.box_list, box_order);
    EXPECT_EQ(remove_stray_marks(&r.j), 0);
    EXPECT_EQ(r.text(), "n.n");
}

}  // namespace
