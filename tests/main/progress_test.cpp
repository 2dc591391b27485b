// Progress lines: off by default, where they go, and the throttle that lets
// through about one line every 7 to 15 seconds however often passes report.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "main/progress.h"
#include "main/progress_clock.h"

namespace {

// Time in seconds, moved by the tests themselves, so that waits of many seconds cost nothing and
// the printed times are exact.
int fake_now = 1000;
int fake_clock() { return fake_now; }

class Progress : public testing::Test {
protected:
    std::filesystem::path dir;
    std::filesystem::path file;
    void SetUp() override {
        // The clock must be replaced before a test calls progress_start, which records the start
        // time from it.
        progress_clock = fake_clock;
        fake_now = 1000;
        dir = std::filesystem::temp_directory_path() /
              ("tarn_progress_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        file = dir / "fifo.txt";
    }
    void TearDown() override {
        // The output stream and the clock are global state. Both are reset here so that the next
        // test starts with output off and the real clock is back in place.
        progress_open(nullptr);
        progress_clock = progress_wall_clock;
        std::filesystem::remove_all(dir);
    }
    // Reads the file afresh on each call. A file that cannot be opened also gives an empty string.
    std::string written() {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(Progress, NothingIsWrittenWhileOff) {
    progress_counter* c = progress_start(10, "char_recognition");
    ASSERT_NE(c, nullptr);
    testing::internal::CaptureStdout();
    for (int v = 1; v <= 10; v++) {
        // Twenty seconds between reports is more than the throttle asks for, so the silence comes
        // from the output being off.
        fake_now += 20;
        EXPECT_EQ(progress_report(v, c), 0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(c->last_value, -1);
    EXPECT_EQ(c->skip, 0);
    EXPECT_EQ(progress_end(c), 0);
    EXPECT_EQ(progress_end(nullptr), 0);
    EXPECT_EQ(progress_report(3, nullptr), 0);
    EXPECT_EQ(progress_open(""), 0);  // empty name: still off
}

TEST_F(Progress, FastReportsOnlyRaiseTheSkipUntilSevenSeconds) {
    ASSERT_EQ(progress_open(file.c_str()), 0);
    progress_counter* c = progress_start(100000, "list_sort");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->last_value, -1);
    EXPECT_EQ(c->start_time, 1000);
    std::vector<int> skips;
    for (int v = 1; v <= 5000; v++) {
        const int before = c->skip;
        progress_report(v, c);
        if (c->skip != before) skips.push_back(c->skip);
    }
    // While the clock stands still, each raise turns a skip s into 2s+1, from 0 to 2047 in eleven
    // steps. The 5000 reports raise it no further.
    EXPECT_EQ(skips, (std::vector<int>{1, 3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047}));
    EXPECT_EQ(c->last_value, -1);  // nothing reported yet
    EXPECT_EQ(written(), "");

    fake_now += 6;
    progress_report(9000, c);  // below 7 seconds: still nothing
    EXPECT_EQ(written(), "");
    fake_now += 1;
    progress_report(9001, c);
    // The last number estimates the total time: 7 * 100000 / 9001 is 77 after truncation.
    EXPECT_EQ(written(), " progress list_sort  9001 / 100000  time[s]     7 /    77  (skip=2047)\n");
    EXPECT_EQ(c->last_value, 9001);
    EXPECT_EQ(c->last_time, 1007);

    progress_report(9002, c);  // within the skip
    fake_now += 16;           // a slow stretch halves the skip
    // 11049 is 9001 + 2048, the first value beyond the skip of 2047. The 16 seconds since the last
    // line then halve the skip to 1023, and the estimate is 23 * 100000 / 11049 = 208.
    progress_report(11049, c);
    EXPECT_EQ(c->skip, 1023);
    EXPECT_NE(written().find("progress list_sort 11049 / 100000  time[s]    23 /   208  (skip=1023)\n"),
              std::string::npos);
    progress_end(c);
}

TEST_F(Progress, ValueZeroWritesNothingButRestartsTheWait) {
    ASSERT_EQ(progress_open(file.c_str()), 0);
    progress_counter* c = progress_start(50, "compare_chars");
    fake_now += 8;
    progress_report(0, c);
    EXPECT_EQ(written(), "");
    EXPECT_EQ(c->last_time, 1008);
    EXPECT_EQ(c->last_value, 0);
    fake_now += 3;
    // Eleven seconds have passed since the start, but the wait counts from last_time, which the
    // report of 0 moved to 1008.
    progress_report(5, c);  // 3 seconds after the restart
    EXPECT_EQ(written(), "");
    fake_now += 7;
    progress_report(10, c);
    // The report of 5 came too early and raised the skip from 0 to 1. Now 18 seconds have passed
    // since the start, which gives 18 * 50 / 10 = 90.
    EXPECT_EQ(written(), " progress compare_chars    10 / 50  time[s]    18 /    90  (skip=1)\n");
    progress_end(c);
}

TEST_F(Progress, DashWritesToStandardOutputEndedByCarriageReturn) {
    ASSERT_EQ(progress_open("-"), 0);
    progress_counter* c = progress_start(4, "pgm2asc_main");
    testing::internal::CaptureStdout();
    fake_now += 10;
    progress_report(2, c);
    // A carriage return does not flush the stream, so the text is pushed out before the capture is
    // read.
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " progress pgm2asc_main     2 / 4  time[s]    10 /    20  (skip=0)\r");
    progress_end(c);
}

TEST_F(Progress, ReopeningSwitchesStreamsAndFailureTurnsOutputOff) {
    ASSERT_EQ(progress_open(file.c_str()), 0);
    // The parent directory is never created, so opening the file for writing must fail.
    const std::string bad = (dir / "missing" / "fifo").string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(progress_open(bad.c_str()), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "could not open " + bad + " for progress output\n");
    progress_counter* c = progress_start(4, "remove_dust2");
    fake_now += 10;
    progress_report(2, c);
    // Ten seconds would be enough for a line, so the empty file shows that the failed open also
    // gave up the stream that was working before.
    EXPECT_EQ(written(), "");
    EXPECT_EQ(c->last_value, -1);
    progress_end(c);
}

}  // namespace
