// The pipeline driver on tiny pages: the stop on a page without boxes, a
// threshold given on the command line, the summary lines in their order,
// and which debug pictures each way through the pipeline writes.
#include "pgm2asc/pgm2asc.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/ascii_pix.h"
#include "main/job.h"

namespace {

namespace fs = std::filesystem;

// Two text lines of solid 8 x 12 blocks: "### ##" and "###" when every
// block prints as the unknown string.
pix blocks_page(unsigned char ink) {
    pix p = make_blank_pix(160, 60);
    auto block = [&](int x0, int y0) {
        for (int y = y0; y < y0 + 12; y++)
            for (int x = x0; x < x0 + 8; x++) p.pixels[x + y * p.width] = ink;
    };
    for (int x : {10, 21, 32, 57, 68}) block(x, 10);
    for (int x : {10, 21, 32}) block(x, 35);
    return p;
}

struct driver_run {
    job j;
    job* saved = current_job;
    int result = -1;
    std::string err;

    explicit driver_run(pix page, int verbose = 0, int threshold = 0, int mode = 0, const char* db_path = nullptr) {
        job_init(&j);
        current_job = &j;
        j.page = page;
        j.verbose = verbose;
        j.thresholdValue = threshold;
        j.mode = mode;
        j.db_path = db_path;
    }
    ~driver_run() {
        for (element* e = j.result_lines.head.next; e && e != &j.result_lines.tail; e = e->next) std::free(e->data);
        list_clear(&j.result_lines);
        job_free(&j);
        current_job = saved;
    }
    driver_run(const driver_run&) = delete;
    driver_run& operator=(const driver_run&) = delete;

    void run() {
        testing::internal::CaptureStderr();
        result = pgm2asc_main(&j);
        err = testing::internal::GetCapturedStderr();
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const element* e = j.result_lines.head.next; e && e != &j.result_lines.tail; e = e->next)
            out.emplace_back(static_cast<const char*>(e->data));
        return out;
    }
};

TEST(Pgm2ascDriver, WhitePageStopsWithoutText) {
    driver_run r(make_blank_pix(40, 30));
    r.run();
    EXPECT_EQ(r.result, 1);
    EXPECT_NE(r.err.find("# no boxes found - stopped\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.j.result_lines.count, 0);
}

// Solid blocks are no letters: the shape rules are switched off (mode
// 256) wherever a test looks at the text, so that it shows the driver's
// lines and not what a rule makes of a block.
constexpr int rules_off = 0x100;

TEST(Pgm2ascDriver, PageOfBlocksGivesOneResultLinePerTextLine) {
    driver_run r(blocks_page(0), 0, 0, rules_off);
    r.run();
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"___ __", "___"}));
}

// The first line in grey 150, the second in black: a detected threshold
// lies between the grey and the paper, -l 140 makes the grey line paper.
// Either way the threshold is 160 after the rescale.
TEST(Pgm2ascDriver, GivenThresholdIsNotDetectedAgain) {
    const struct {
        int given;
        std::vector<std::string> lines;
    } cases[] = {{0, {"___ __", "___"}}, {140, {"___"}}};
    for (const auto& c : cases) {
        pix page = blocks_page(0);
        for (int i = 0; i < page.width * 30; i++)
            if (page.pixels[i] == 0) page.pixels[i] = 150;
        driver_run r(page, 0, c.given, rules_off);
        r.run();
        EXPECT_EQ(r.result, 0) << "-l " << c.given << "\n" << r.err;
        EXPECT_EQ(r.j.thresholdValue, 160) << "-l " << c.given;
        EXPECT_EQ(r.lines(), c.lines) << "-l " << c.given;
    }
}

// The driver's own summary lines, in the order of the pipeline; the
// context-correction line is written whether or not mode 32 skips it.
TEST(Pgm2ascDriver, SummaryLinesInPipelineOrder) {
    const struct {
        int mode;
        const char* db_path;
        const char* db_line;
    } cases[] = {{0, nullptr, "# db_path= ./db/\n"}, {32, "patterns/", "# db_path= patterns/\n"}};
    for (const auto& c : cases) {
        driver_run r(blocks_page(0), 1, 0, c.mode | rules_off, c.db_path);
        r.run();
        ASSERT_EQ(r.result, 0);
        EXPECT_EQ(r.err.rfind(c.db_line, 0), 0u) << r.err;
        const std::vector<std::string> in_order = {
            "# thresholding new_threshold= 160\n",
            "# debug: unknown= 8 picts= 0 boxes= 8\n",
            "# context correction if !(mode&32)\n",
            // No code from "0" to "J" on the page: the line ends right
            // after the three counts.
            "# debug: (_)= 8 picts= 0 chars= 0\n",
        };
        size_t at = 0;
        for (const std::string& s : in_order) {
            const size_t found = r.err.find(s, at);
            EXPECT_NE(found, std::string::npos) << "mode " << c.mode << ": missing or out of order: " << s << r.err;
            if (found != std::string::npos) at = found + s.size();
        }
        EXPECT_EQ(r.lines(), (std::vector<std::string>{"___ __", "___"}));
    }
}

// With verbose 32 the page without boxes gets "out01" only; a page that
// runs through gets the three later pictures and no "out01".
TEST(Pgm2ascDriver, DebugPicturesOfEachWayThroughThePipeline) {
    const fs::path dir = fs::temp_directory_path() / ("tarn_driver_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path saved = fs::current_path();
    fs::current_path(dir);
    auto written = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string n = e.path().filename().string();
            names.push_back(n.substr(0, n.find('.')));
        }
        std::sort(names.begin(), names.end());
        for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
        return names;
    };
    {
        driver_run r(make_blank_pix(40, 30), 32);
        r.run();
        EXPECT_EQ(r.result, 1);
    }
    const std::vector<std::string> stopped = written();
    {
        driver_run r(blocks_page(0), 32);
        r.run();
        EXPECT_EQ(r.result, 0);
    }
    const std::vector<std::string> full = written();
    fs::current_path(saved);
    fs::remove_all(dir);
    EXPECT_EQ(stopped, (std::vector<std::string>{"out01"}));
    EXPECT_EQ(full, (std::vector<std::string>{"out10", "out20", "out30"}));
}

}  // namespace
