// Running rules on a rendered page from a test: the page goes through the
// whole pipeline with the rules switched off (mode bit 0x100), so every
// character box carries its outline, its line and the line's heights; then
// a test hands each character box, in reading order, to a member or to the
// dispatcher with a context measured as the dispatcher measures it.
//
//   rule_page page(TARN_SOURCE_DIR "/tests/data/glyphs/sans-300.pbm");
//   for (rule_glyph& g : page.glyphs()) {
//       page.run(g, rule_v);
//       ... g.b->alt_code[0], g.b->weights[0] ...
//   }
//
// The private box image is a plain copy of the box rectangle: the glyph
// pages leave enough room between characters that no neighbour's ink
// reaches into a box.  A box of a slanted (italic) line is handed over as
// recognition sees it: its copy sheared upright (pgm2asc/upright_box.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/box.h"
#include "core/list.h"
#include "image/pnm.h"
#include "main/job.h"
#include "pgm2asc/pgm2asc.h"
#include "pgm2asc/upright_box.h"
#include "rules/rule_context.h"
#include "rules/rule_family.h"

struct rule_glyph {
    box* b;
    pix image;       // the private box image
    box* on_page;    // the page's own box (b itself on an upright line)
};

class rule_page {
public:
    explicit rule_page(const std::string& path, int mode = 0) {
        job_init(&j_);
        saved_ = current_job;
        current_job = &j_;
        j_.mode = mode | 0x100;
        pnm_close_stream();
        testing::internal::CaptureStderr();
        int got = readpgm(path.c_str(), &j_.page, 0);
        pnm_close_stream();
        if (got >= 0) result_ = pgm2asc_main(&j_);
        testing::internal::GetCapturedStderr();
        for (list_walk w(&j_.box_list); w.more(); w.next()) {
            box* b = static_cast<box*>(w.data());
            if (b->c == ' ' || b->c == '\n' || b->c == PICTURE) continue;
            if (b->x1 < b->x0 || b->y1 < b->y0) continue;
            const int shear = b->line > 0 && b->line < MAXlines ? j_.text_lines.shear[b->line] : 0;
            if (shear == 0) {
                glyphs_.push_back({b, copy_box(b), b});
                continue;
            }
            pix own = copy_box(b);
            auto u = std::make_unique<upright_copy>();
            make_upright_copy(*b, own, shear, j_.thresholdValue, *u);
            std::free(own.pixels);
            glyphs_.push_back({&u->b, copy_box(&u->b), b});
            upright_.push_back(std::move(u));
        }
    }
    ~rule_page() {
        for (auto& u : upright_) box_free_alternatives(&u->b);
        for (rule_glyph& g : glyphs_) std::free(g.image.pixels);
        for (element* e = j_.result_lines.head.next; e && e != &j_.result_lines.tail; e = e->next) std::free(e->data);
        list_clear(&j_.result_lines);
        job_free(&j_);
        current_job = saved_;
    }
    rule_page(const rule_page&) = delete;
    rule_page& operator=(const rule_page&) = delete;

    bool ok() const { return result_ == 0; }
    job& page_job() { return j_; }
    // Boxes handed over sheared upright.
    std::size_t upright_count() const { return upright_.size(); }
    std::vector<rule_glyph>& glyphs() { return glyphs_; }

    // Forgets what earlier runs added to the box, then runs one member.
    std::uint16_t run(rule_glyph& g, rule_member member) {
        reset(g.b);
        rule_context ctx;
        measure_rule_context(ctx, g.b, &g.image, j_.thresholdValue);
        return member(ctx);
    }
    bool run_after(rule_glyph& g, after_chain_rule rule) {
        reset(g.b);
        rule_context ctx;
        measure_rule_context(ctx, g.b, &g.image, j_.thresholdValue);
        return rule(ctx);
    }
    static void reset(box* b) {
        box_free_alternatives(b);
        b->c = UNKNOWN;
    }
    // The weight the box carries for code, 0 when it has none.
    static int weight_of(const box* b, std::uint16_t code) {
        for (int i = 0; i < b->numac; i++)
            if (b->alt_code[i] == code) return b->weights[i];
        return 0;
    }

private:
    static pix copy_box(const box* b) {
        pix p;
        p.width = b->x1 - b->x0 + 1;
        p.height = b->y1 - b->y0 + 1;
        p.bpp = 1;
        p.pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(p.width) * p.height));
        for (int y = 0; y < p.height; y++)
            for (int x = 0; x < p.width; x++)
                p.pixels[x + y * p.width] = static_cast<unsigned char>(read_pixel(b->image, b->x0 + x, b->y0 + y));
        return p;
    }

    job j_;
    job* saved_ = nullptr;
    int result_ = -1;
    std::vector<rule_glyph> glyphs_;
    std::vector<std::unique_ptr<upright_copy>> upright_;
};
