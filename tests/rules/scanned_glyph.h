// A glyph drawn as ASCII art ('#' black) and scanned as a page is: its box
// with the traced outline, so that the members find its holes and corners
// as on a real page, on a line whose capital height is its top and whose
// base line is its foot.  For drawn fixtures that reach a member's later
// steps, which the rendered glyphs of the test pages never do.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "rules/rule_context.h"
#include "rules/rule_family.h"
#include "segment/repair_fixture.h"
#include "segment/scan_boxes.h"

struct scanned_glyph : repair_job {
    box* b = nullptr;
    pix own{};

    explicit scanned_glyph(const std::vector<std::string>& art) : repair_job(framed(art)) {
        scan_boxes(page());
        for (box* x : boxes())
            if (!b || (x->x1 - x->x0) * (x->y1 - x->y0) > (b->x1 - b->x0) * (b->y1 - b->y0)) b = x;
        if (!b) return;
        const int h = b->y1 - b->y0;
        b->line = 1;
        b->m1 = b->y0;
        b->m2 = b->y0 + h / 3;
        b->m3 = b->y1;
        b->m4 = b->y1 + h / 4;
        own.width = b->x1 - b->x0 + 1;
        own.height = b->y1 - b->y0 + 1;
        own.bpp = 1;
        own.pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(own.width) * own.height));
        for (int y = 0; y < own.height; y++)
            for (int x = 0; x < own.width; x++)
                own.pixels[x + y * own.width] = static_cast<unsigned char>(read_pixel(&j.page, b->x0 + x, b->y0 + y));
    }
    ~scanned_glyph() { std::free(own.pixels); }

    // Runs one member on the glyph afresh; the code of its best alternative.
    std::uint16_t run(rule_member member) {
        box_free_alternatives(b);
        b->c = UNKNOWN;
        rule_context ctx;
        measure_rule_context(ctx, b, &own, 160);
        member(ctx);
        return b->numac > 0 ? b->alt_code[0] : UNKNOWN;
    }
    int weight_of(std::uint16_t code) const {
        for (int i = 0; i < b->numac; i++)
            if (b->alt_code[i] == code) return b->weights[i];
        return 0;
    }

private:
    // Two white columns and rows around the art, so that the outline is
    // traced whole.
    static std::vector<std::string> framed(const std::vector<std::string>& art) {
        const size_t w = art.empty() ? 0 : art[0].size();
        std::vector<std::string> rows(2, std::string(w + 4, '.'));
        for (const std::string& r : art) rows.push_back(".." + r + "..");
        rows.insert(rows.end(), 2, std::string(w + 4, '.'));
        return rows;
    }
};
