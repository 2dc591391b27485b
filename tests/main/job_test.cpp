// The job record's lifecycle: defaults for every image, and freeing what
// the job owns exactly once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/box.h"
#include "main/job.h"

namespace {

unsigned char* pixel_buffer(size_t n) { return static_cast<unsigned char*>(std::calloc(n, 1)); }

TEST(JobInit, EveryImageStartsFromTheDefaults) {
    job j;
    job_init(&j);
    // What the options of one image changed must not reach the next one.
    j.verbose = 7;
    j.mode = 130;
    j.output_format = XML;
    j.input_name = "x.pbm";
    j.avX = 40;
    j.nC = 12;
    j.text_lines.num = 3;
    j.text_lines.dy = 2;
    job_free(&j);
    job_init(&j);

    EXPECT_STREQ(j.input_name, "-");
    EXPECT_EQ(j.page.pixels, nullptr);
    EXPECT_EQ(j.work_image.pixels, nullptr);
    EXPECT_EQ(j.work_image.width, 0);
    EXPECT_EQ(j.work_image.height, 0);
    EXPECT_EQ(j.nrun, 0);
    EXPECT_EQ(j.db_list.count, 0);
    EXPECT_EQ(j.box_list.count, 0);
    EXPECT_EQ(j.result_lines.count, 0);
    EXPECT_EQ(j.text_lines.num, 0);
    EXPECT_EQ(j.text_lines.dy, 0);
    EXPECT_EQ(j.avX, 5);
    EXPECT_EQ(j.avY, 8);
    EXPECT_EQ(j.sumX + j.sumY + j.nC, 0);
    EXPECT_EQ(j.thresholdValue, 0);
    EXPECT_EQ(j.spacewidth, 0);
    EXPECT_EQ(j.mode, 0);
    EXPECT_EQ(j.dust_size, -1);
    EXPECT_EQ(j.digits_only, 0);
    EXPECT_EQ(j.verbose, 0);
    EXPECT_EQ(j.output_format, UTF8);
    EXPECT_STREQ(j.charlist, "_");
    EXPECT_EQ(j.db_path, nullptr);
    EXPECT_EQ(j.char_filter, nullptr);
    EXPECT_EQ(j.certainty, 95);
    EXPECT_STREQ(j.unknown_string, "_");
    job_free(&j);
}

// How the pipeline leaves the two images; job_free must release each buffer
// exactly once (a double free aborts, a missed one shows under LeakSanitizer).
TEST(JobFree, ReleasesPageAndWorkImageOnce) {
    enum class work { none, shares_page, own_buffer };
    for (work w : {work::none, work::shares_page, work::own_buffer}) {
        job j;
        job_init(&j);
        j.page = pix{pixel_buffer(12), 4, 3, 1};
        if (w == work::shares_page) j.work_image = j.page;
        if (w == work::own_buffer) j.work_image = pix{pixel_buffer(6), 3, 2, 1};
        job_free(&j);
        EXPECT_EQ(j.page.pixels, nullptr);
        EXPECT_EQ(j.work_image.pixels, nullptr);
        job_free(&j);  // a second release finds nothing left
    }
}

TEST(JobFree, ReleasesBoxesWithTheirStrings) {
    job j;
    job_init(&j);
    for (int i = 0; i < 3; i++) {
        box* b = box_new(nullptr);
        ASSERT_NE(b, nullptr);
        b->numac = 2;
        b->alt_code[0] = 'f';
        b->alt_string[1] = strdup("ffi");
        b->image = &j.page;
        ASSERT_EQ(list_append(&j.box_list, b), 0);
    }
    job_free(&j);
    EXPECT_EQ(j.box_list.count, 0);
    EXPECT_EQ(j.box_list.head.next, &j.box_list.tail);
}

}  // namespace
