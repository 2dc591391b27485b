// store_db: the three list line forms, the file names, the image written,
// unique names for patterns of one code stored within one second, and the
// directory that is never created nor left.
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <string>

#include "codes/stderr_capture.h"
#include "database/database.h"
#include "database/db_fixture.h"
#include "image/pnm.h"
#include "pgm2asc/alternatives.h"

namespace {

using db_test::db_dir;
using db_test::db_job;
using db_test::glyph;
using db_test::glyph_page;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> v;
    std::size_t at = 0;
    for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) v.push_back(text.substr(at, nl - at));
    return v;
}

TEST(StoreDb, ListLineFormsAndFileNames) {
    struct store_case {
        std::uint16_t code;
        const char* text;    // a string meaning, or null
        const char* name;    // the file name's code part
        const char* meaning;
    } cases[] = {
        {'A', nullptr, "0041", "A"},
        {'7', nullptr, "0037", "7"},
        {'z', nullptr, "007a", "z"},
        {'.', nullptr, "002e", "002e"},
        {0xE9, nullptr, "00e9", "00e9"},
        {0x20AC, nullptr, "20ac", "20ac"},
        {0, "ffi", "0066", "\"ffi\""},
        {0, "\xc3\xa9t\xc3\xa9", "ffffffc3", "\"\xc3\xa9t\xc3\xa9\""},  // a high first byte, signed
    };
    for (const store_case& c : cases) {
        SCOPED_TRACE(c.name);
        db_dir dir;
        db_job j;
        j->db_path = dir.prefix.c_str();
        glyph_page page(j.get(), glyph());
        if (c.text)
            setas(page.b, c.text, 100);
        else
            setac(page.b, c.code, 100);
        const auto before = static_cast<unsigned long>(std::time(nullptr));
        ASSERT_EQ(store_db(j.get(), page.b), 0);
        const auto after = static_cast<unsigned long>(std::time(nullptr));
        const auto lines = lines_of(dir.read("db.lst"));
        ASSERT_EQ(lines.size(), 1u);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[0], m, std::regex("(db_([0-9a-f]+)_([0-9]+)\\.pbm) (.*)")));
        EXPECT_EQ(m[2].str(), c.name);
        const unsigned long seconds = std::stoul(m[3].str());
        EXPECT_GE(seconds, before);
        EXPECT_LE(seconds, after);
        EXPECT_EQ(m[4].str(), c.meaning);
        EXPECT_EQ(dir.files(), (std::vector<std::string>{"db.lst", m[1].str()}));
    }
}

TEST(StoreDb, ImageIsTheBoxRectangleAsSeenByTheThreshold) {
    db_dir dir;
    db_job j;
    j->db_path = dir.prefix.c_str();
    glyph_page page(j.get(), glyph());
    // Grey ink still below the threshold is ink in the bitmap, grey paper
    // above it is paper; marks do not count.
    page.page.pixels[page.b->x0 + 3 + (page.b->y0 + 3) * page.page.width] = 150;
    page.page.pixels[page.b->x0 + (page.b->y0) * page.page.width] = 170 | 7;
    j->page = page.page;
    setac(page.b, 'g', 100);
    ASSERT_EQ(store_db(j.get(), page.b), 0);
    const std::string name = lines_of(dir.read("db.lst"))[0].substr(0, lines_of(dir.read("db.lst"))[0].find(' '));
    const std::string bytes = dir.read(name);
    EXPECT_EQ(bytes.substr(0, 9), "P4\n16 20\n");
    pix p{};
    ASSERT_EQ(readpgm(dir.file(name).c_str(), &p, 0), 0);
    EXPECT_EQ(pix_rows(p), glyph());
    std::free(p.pixels);
}

TEST(StoreDb, SameCodeWithinOneSecondGetsFilesOfItsOwn) {
    db_dir dir;
    db_job j;
    j->db_path = dir.prefix.c_str();
    glyph_page page(j.get(), glyph());
    setac(page.b, 'A', 100);
    // Files that hold the names of the next seconds already: none of them
    // may be overwritten, whatever second the stores fall in.
    const auto now = static_cast<unsigned long>(std::time(nullptr));
    for (unsigned long s = now; s < now + 4; ++s) dir.write("db_0041_" + std::to_string(s) + ".pbm", "keep");
    for (int k = 0; k < 3; ++k) ASSERT_EQ(store_db(j.get(), page.b), 0);
    for (unsigned long s = now; s < now + 4; ++s) EXPECT_EQ(dir.read("db_0041_" + std::to_string(s) + ".pbm"), "keep");
    const auto lines = lines_of(dir.read("db.lst"));
    ASSERT_EQ(lines.size(), 3u);
    std::vector<std::string> names;
    for (const std::string& l : lines) {
        ASSERT_TRUE(std::regex_match(l, std::regex("db_0041_[0-9]+\\.pbm A"))) << l;
        names.push_back(l.substr(0, l.find(' ')));
        EXPECT_EQ(dir.read(names.back()).substr(0, 3), "P4\n");
    }
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[1], names[2]);
    EXPECT_NE(names[0], names[2]);
    EXPECT_EQ(dir.files().size(), 1u + 4u + 3u);
}

TEST(StoreDb, MissingDirectoryIsNeverCreated) {
    db_dir dir;
    db_job j;
    const std::string missing = dir.prefix + "no-such-dir/";
    j->db_path = missing.c_str();
    glyph_page page(j.get(), glyph());
    setac(page.b, 'A', 100);
    std::string err = capture_stderr([&] { EXPECT_EQ(store_db(j.get(), page.b), 1); });
    EXPECT_EQ(err, " could not access " + missing + "db.lst\n");
    EXPECT_TRUE(dir.files().empty());
}

TEST(StoreDb, TooLongPathIsRefusedNotCut) {
    db_dir dir;
    db_job j;
    // The directory's own path with enough "./" that db.lst still fits but
    // no pattern file name does: a cut name would land somewhere else.
    std::string prefix = dir.prefix;
    while (prefix.size() + 10 < 255) prefix += "./";
    j->db_path = prefix.c_str();
    glyph_page page(j.get(), glyph());
    setac(page.b, 'A', 100);
    std::string err = capture_stderr([&] { EXPECT_EQ(store_db(j.get(), page.b), 1); });
    EXPECT_EQ(err.substr(0, 18), " could not access ");
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"db.lst"}));  // opened for appending, nothing else
    EXPECT_EQ(dir.read("db.lst"), "");
}

TEST(StoreDb, VerboseTraceAndBrokenBoxes) {
    db_dir dir;
    db_job j;
    j->db_path = dir.prefix.c_str();
    j->verbose = 1;
    glyph_page page(j.get(), glyph());
    setac(page.b, 'A', 100);
    std::string err = capture_stderr([&] { EXPECT_EQ(store_db(j.get(), page.b), 0); });
    EXPECT_TRUE(std::regex_match(err, std::regex("store_db: add file db_0041_[0-9]+\\.pbm to database\n#")));

    // A box without pixels: the copy fails, nothing stays on disk.
    j->verbose = 0;
    page.b->x1 = page.b->x0 - 1;
    err = capture_stderr([&] { EXPECT_EQ(store_db(j.get(), page.b), -1); });
    EXPECT_EQ(lines_of(dir.read("db.lst")).size(), 1u);
    EXPECT_EQ(dir.files().size(), 2u);
}

}  // namespace
