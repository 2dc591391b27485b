// Printing the finished lines of a job in the output forms, and emptying
// the list afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "main/entry.h"
#include "main/job.h"

namespace {

std::string printed(int format, const std::vector<const char*>& lines, int* left = nullptr) {
    job j;
    job_init(&j);
    j.output_format = format;
    for (const char* l : lines) list_append(&j.result_lines, strdup(l));
    testing::internal::CaptureStdout();
    print_result(&j);
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    if (left) *left = j.result_lines.count;
    job_free(&j);
    return out;
}

TEST(EntryPrintResult, EndsLinesAsTheFormatWants) {
    const std::vector<const char*> lines{"ab c", "", "x"};
    const struct {
        int format;
        const char* expected;
    } cases[] = {
        {UTF8, "ab c\n\nx\n"},
        {ASCII, "ab c\n\nx\n"},
        {ISO8859_1, "ab c\n\nx\n"},
        {HTML, "ab c<br />\n<br />\nx<br />\n"},
        // XML lines carry their own line ends inside the markup.
        {XML, "ab cx"},
    };
    for (const auto& c : cases) EXPECT_EQ(printed(c.format, lines), c.expected) << "format " << c.format;
}

TEST(EntryPrintResult, EmptiesTheLinesSoAnImageIsPrintedOnce) {
    int left = -1;
    EXPECT_EQ(printed(UTF8, {"one", "two"}, &left), "one\ntwo\n");
    EXPECT_EQ(left, 0);
    EXPECT_EQ(printed(HTML, {}, &left), "");
    EXPECT_EQ(left, 0);
}

}  // namespace
