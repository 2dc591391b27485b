// A box drawn as ASCII art for the rule tests: a job installed as the
// current one, the page the art is drawn on, the box's private image and
// the box itself, all released after each test.  Each suite derives from
// it and adds how it places the art and which rules it runs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/box.h"
#include "fixtures/ascii_pix.h"
#include "main/job.h"
#include "pgm2asc/alternatives.h"

class drawn_box_test : public ::testing::Test {
protected:
    job j{};
    job* saved = nullptr;
    pix page{};
    pix own{};
    box b{};

    void SetUp() override {
        saved = current_job;
        job_init(&j);
        current_job = &j;
    }
    void TearDown() override {
        box_free_alternatives(&b);
        free_pix(page);
        free_pix(own);
        job_free(&j);
        current_job = saved;
    }

    // The art as the page and as the box's own image, the box covering it
    // all, unknown, with no guide lines yet: each suite sets them.
    void draw_art(const std::vector<std::string>& art) {
        free_pix(page);
        free_pix(own);
        box_free_alternatives(&b);
        page = make_pix(art);
        clear_marks(page);
        own = make_pix(art);
        clear_marks(own);
        b = box{};
        b.c = UNKNOWN;
        b.x0 = 0, b.y0 = 0, b.x1 = page.width - 1, b.y1 = page.height - 1;
        b.image = &page;
    }
};
