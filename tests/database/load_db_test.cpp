// The list file db.lst: every line form as a table, the physical line
// reader (long lines, carriage returns), and load_db on real directories:
// the pattern records, the messages with their line numbers, a missing list
// and pattern images that cannot be read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "codes/stderr_capture.h"
#include "core/error.h"
#include "database/database.h"
#include "database/db_list.h"
#include "database/db_fixture.h"
#include "image/pnm.h"

namespace {

using db_test::db_dir;
using db_test::db_job;

struct line_case {
    const char* line;
    db_meaning meaning;
    const char* name;
    std::uint16_t code;
    const char* text;
};

TEST(DbParseLine, EveryLineForm) {
    // Four hex digits or more make a number, so 00e4 gives 0xE4 while e4 falls back to its first
    // letter, and 1e0041 keeps its low 16 bits, 0x0041. A comma or semicolon after the name is
    // itself the character, so the A behind it is ignored.
    const line_case cases[] = {
        {"db_0041_1.pbm A", db_meaning::code, "db_0041_1.pbm", 'A', ""},
        {"x.pbm 00e4", db_meaning::code, "x.pbm", 0xE4, ""},
        {"x.pbm 20ac", db_meaning::code, "x.pbm", 0x20AC, ""},
        {"x.pbm e4", db_meaning::code, "x.pbm", 'e', ""},         // two hex digits: a letter
        {"x.pbm abc", db_meaning::code, "x.pbm", 'a', ""},        // three are not enough either
        {"x.pbm 0x41", db_meaning::code, "x.pbm", 'A', ""},       // the usual 0x prefix counts
        {"x.pbm 0000", db_meaning::code, "x.pbm", '0', ""},       // a zero value is the character
        {"x.pbm 1e0041", db_meaning::code, "x.pbm", 0x0041, ""},  // cut to 16 bits
        {"x.pbm 7", db_meaning::code, "x.pbm", '7', ""},
        {"x.pbm .", db_meaning::code, "x.pbm", '.', ""},
        {"x.pbm\t\t Q", db_meaning::code, "x.pbm", 'Q', ""},      // tabs and spaces skipped
        {"x.pbm,A", db_meaning::code, "x.pbm", ',', ""},          // the separator is the meaning
        {"x.pbm;A", db_meaning::code, "x.pbm", ';', ""},
        {"x.pbm , A", db_meaning::code, "x.pbm", ',', ""},
        {"x.pbm", db_meaning::code, "x.pbm", 0, ""},              // nothing after the name
        {"x.pbm   ", db_meaning::code, "x.pbm", 0, ""},
        {"x.pbm \"ffi\"", db_meaning::string, "x.pbm", 0, "ffi"},
        {"x.pbm \"a\"b\" tail", db_meaning::string, "x.pbm", 0, "a\"b"},  // up to the last quote
        {"x.pbm \"say \"\"", db_meaning::string, "x.pbm", 0, "say \""},
        {"x.pbm \"", db_meaning::bad_string, "x.pbm", 0, ""},     // no closing quote
        {"x.pbm \"ffi", db_meaning::bad_string, "x.pbm", 0, ""},
        {"x.pbm \"\"", db_meaning::bad_string, "x.pbm", 0, ""},   // empty string
        {"sub/dir/x.pbm Z", db_meaning::code, "sub/dir/x.pbm", 'Z', ""},
        {"x.pbm \xc3\xa9", db_meaning::code, "x.pbm", 0xE9, ""},      // a UTF-8 character
        {"x.pbm \xe2\x82\xac", db_meaning::code, "x.pbm", 0x20AC, ""},
        {"x.pbm \xe9", db_meaning::code, "x.pbm", 0xE9, ""},          // a lone high byte: ISO 8859-1
        {"x.pbm \xc3", db_meaning::code, "x.pbm", 0xC3, ""},          // a broken sequence, too
        {"", db_meaning::none, "", 0, ""},
        {"# a comment db_0041_1.pbm A", db_meaning::none, "", 0, ""},
        {"#", db_meaning::none, "", 0, ""},
        {" \t ", db_meaning::none, "", 0, ""},                     // blank
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.line);
        const db_entry e = db_parse_line(c.line);
        EXPECT_EQ(static_cast<int>(e.meaning), static_cast<int>(c.meaning));
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.code, c.code);
        EXPECT_EQ(e.text, c.text);
    }
}

TEST(DbParseLine, ZeroByteEndsTheLine) {
    // The length is passed because a std::string built from the bare literal would stop at the
    // zero byte: five characters of name, a blank, 'A', the zero and 'B' make 9. Parsing has to
    // end at that zero, and a leading zero therefore leaves an empty line.
    const db_entry e = db_parse_line(std::string("x.pbm A\0B", 9));
    EXPECT_EQ(e.name, "x.pbm");
    EXPECT_EQ(e.code, 'A');
    EXPECT_EQ(db_parse_line(std::string("\0x.pbm A", 8)).meaning, db_meaning::none);
}

// Lines as db_read_line returns them from the bytes of a file.
std::vector<std::string> read_lines(const std::string& bytes, std::vector<bool>* cuts = nullptr) {
    FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    std::vector<std::string> lines;
    std::string line;
    bool cut = false;
    // line and cut are reused from call to call, so db_read_line has to set both afresh; a cut
    // left over from a long line would also mark the short one after it.
    while (db_read_line(f, line, cut)) {
        lines.push_back(line);
        if (cuts) cuts->push_back(cut);
    }
    std::fclose(f);
    return lines;
}

TEST(DbReadLine, LineEndsAndCarriageReturns) {
    // Both carriage returns behind "c C" go, the blank line still comes back as an entry because
    // load_db counts it in its line numbers, and the last line needs no newline.
    EXPECT_EQ(read_lines("a A\nb B\r\nc C\r\r\n\nlast"),
              (std::vector<std::string>{"a A", "b B", "c C", "", "last"}));
    EXPECT_EQ(read_lines("x.pbm\rA\n"), (std::vector<std::string>{"x.pbm\rA"}));  // not at the end: kept
    EXPECT_TRUE(read_lines("").empty());
}

TEST(DbReadLine, LongLineIsCutAndItsRestDropped) {
    // The comment has 401 bytes and the entry 302, against a limit of 255. If the rest were not
    // dropped, the remaining 146 bytes of the comment would come back as a line that no longer
    // starts with # and would be parsed as a file name.
    const std::string long_comment = "#" + std::string(400, 'c');
    const std::string long_name = std::string(300, 'n') + " A";
    std::vector<bool> cuts;
    const auto lines = read_lines(long_comment + "\n" + long_name + "\r\nx.pbm B\n", &cuts);
    ASSERT_EQ(lines.size(), 3u);  // the rest of a long line is no line of its own
    EXPECT_EQ(lines[0], long_comment.substr(0, 255));
    EXPECT_EQ(lines[1], std::string(255, 'n'));
    EXPECT_EQ(lines[2], "x.pbm B");
    EXPECT_EQ(cuts, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(read_lines(std::string(255, 'k') + "\n")[0].size(), 255u);  // exactly the limit: whole
}

// Four columns by three rows. The box checks below follow from this: the far corner is (3,2), and
// ref_x and ref_y are both 1, which is 3 / 2 and 2 / 2 in integer division.
const std::vector<std::string> small_glyph = {"#..#", "####", "#..#"};

TEST(LoadDb, PatternRecordsFromEveryLineForm) {
    db_dir dir;
    dir.write("a.pbm", db_test::pbm_of(small_glyph));
    dir.write("db.lst",
              "# comment\n"
              "a.pbm A\r\n"
              "\n"
              "a.pbm 00e4\n"
              "a.pbm,x\n"
              "a.pbm \"ffi\"\n"
              "a.pbm\n");
    db_job j;
    j->db_path = dir.prefix.c_str();
    std::string err = capture_stderr([&] { EXPECT_EQ(load_db(j.get()), 0); });
    EXPECT_EQ(err, "");
    const auto p = j.patterns();
    ASSERT_EQ(p.size(), 5u);
    for (box* b : p) {
        EXPECT_EQ(b->x0, 0);
        EXPECT_EQ(b->y0, 0);
        EXPECT_EQ(b->x1, 3);
        EXPECT_EQ(b->y1, 2);
        EXPECT_EQ(b->ref_x, 1);
        EXPECT_EQ(b->ref_y, 1);
        EXPECT_EQ(b->line, -1);
        EXPECT_EQ(b->m4, 0);
        EXPECT_EQ(b->num_frames, 0);
        ASSERT_NE(b->image, nullptr);
        EXPECT_NE(b->image, &j->page);
        EXPECT_EQ(pix_rows(*b->image), small_glyph);
        EXPECT_EQ(b->numac, 1);
        EXPECT_EQ(b->weights[0], 100);
    }
    EXPECT_EQ(p[0]->c, 'A');
    EXPECT_EQ(p[1]->c, 0xE4);
    EXPECT_EQ(p[1]->alt_code[0], 0xE4);
    EXPECT_EQ(p[2]->c, ',');
    // A string meaning and a missing meaning both have code 0; the string pointer tells them
    // apart. The entry without a meaning still holds one alternative of weight 100, unlike an
    // entry with a bad string, which holds none.
    EXPECT_EQ(p[3]->c, 0);
    EXPECT_EQ(p[3]->alt_code[0], 0);
    EXPECT_STREQ(p[3]->alt_string[0], "ffi");
    EXPECT_EQ(p[4]->c, 0);
    EXPECT_EQ(p[4]->alt_string[0], nullptr);
}

TEST(LoadDb, VerboseTraceCountsEveryLine) {
    db_dir dir;
    dir.write("a.pbm", db_test::pbm_of(small_glyph));
    dir.write("db.lst", "# two patterns\na.pbm A\n\na.pbm B\n");
    db_job j;
    j->db_path = dir.prefix.c_str();
    j->verbose = 1;
    std::string err = capture_stderr([&] { load_db(j.get()); });
    // The count is of lines read, not of patterns: the comment, the blank line and the two entries
    // make 4. The directory is printed twice.
    EXPECT_EQ(err, "# load database " + dir.prefix + " " + dir.prefix + " ...  4 chars loaded\n");
}

TEST(LoadDb, BadStringsAndLongLinesAreReportedWithTheirLineNumbers) {
    db_dir dir;
    dir.write("a.pbm", db_test::pbm_of(small_glyph));
    dir.write("db.lst", "# comment\na.pbm \"ffi\n\na.pbm \"\"\n#" + std::string(300, 'c') + "\na.pbm \"" +
                            std::string(300, 's') + "\"\na.pbm B\n");
    db_job j;
    j->db_path = dir.prefix.c_str();
    std::string err = capture_stderr([&] { EXPECT_EQ(load_db(j.get()), 0); });
    EXPECT_EQ(err,
              "load_db: string parse error L2\n"
              "load_db: string parse error L4\n"
              "load_db: line longer than 255 bytes cut L6\n"
              "load_db: string parse error L6\n");
    const auto p = j.patterns();
    ASSERT_EQ(p.size(), 4u);  // the entries stay, without a string
    EXPECT_EQ(p[0]->numac, 0);
    EXPECT_EQ(p[0]->c, 0);
    EXPECT_EQ(p[3]->c, 'B');
}

TEST(LoadDb, MissingListIsReportedAndTheRunGoesOn) {
    db_dir dir;
    db_job j;
    j->db_path = dir.prefix.c_str();
    std::string err = capture_stderr([&] { EXPECT_EQ(load_db(j.get()), 1); });
    EXPECT_EQ(err, " DB " + dir.prefix + "db.lst not found\n");
    EXPECT_EQ(j->db_list.count, 0);
}

TEST(LoadDb, DefaultDirectoryIsDotDb) {
    db_job j;
    // The default is relative to the working directory, so the test moves into a fresh one that
    // has no db directory. The old one is restored before the message is checked, so that later
    // tests do not run from the temporary place.
    const std::string cwd = std::filesystem::current_path().string();
    db_dir dir;
    std::filesystem::current_path(dir.path);
    std::string err = capture_stderr([&] { EXPECT_EQ(load_db(j.get()), 1); });
    std::filesystem::current_path(cwd);
    EXPECT_EQ(err, " DB ./db/db.lst not found\n");
}

TEST(LoadDb, EmptyPrefixReadsTheNameMinusAsAFile) {
    db_job j;
    const std::string cwd = std::filesystem::current_path().string();
    db_dir dir;
    dir.write("-", db_test::pbm_of(small_glyph));
    dir.write("db.lst", "- A\n");
    std::filesystem::current_path(dir.path);
    j->db_path = "";
    EXPECT_EQ(load_db(j.get()), 0);  // would wait for standard input if read as "-"
    // Moved back before the ASSERT, which on failure would leave the test with the process still
    // in the other directory.
    std::filesystem::current_path(cwd);
    ASSERT_EQ(j->db_list.count, 1);
    EXPECT_EQ(j.patterns()[0]->c, 'A');
}

TEST(LoadDb, TooLongPathIsRefusedNotCut) {
    db_job j;
    // The prefix has 252 characters, and db.lst brings the path to 258. A path cut to fit would
    // name some other file; the message has to show it whole.
    const std::string prefix = "/" + std::string(250, 'd') + "/";
    j->db_path = prefix.c_str();
    std::string err = capture_stderr([&] { EXPECT_EQ(load_db(j.get()), 1); });
    EXPECT_EQ(err, " DB " + prefix + "db.lst not found\n");
}

// load_db on a list naming one image of the given bytes: its message and
// exit status when the run ends.
struct load_failure {
    std::string err;
    // Stays 0 when load_db returns normally, so the checks for -1 or 1 also fail if the run did
    // not end.
    int status = 0;
    bool thrown = false;
};
load_failure load_with_image(const std::string& bytes, bool write_image = true) {
    db_dir dir;
    if (write_image) dir.write("p.pbm", bytes);
    dir.write("db.lst", "p.pbm A\n");
    db_job j;
    j->db_path = dir.prefix.c_str();
    load_failure f;
    f.err = capture_stderr([&] {
        try {
            load_db(j.get());
        } catch (const fatal_error& e) {
            f.thrown = true;
            f.status = e.status;
        }
    });
    // However the load ended, no image stream may remain open. The file with two images is the
    // hard case, because the reader keeps a stream waiting after the first of them.
    EXPECT_FALSE(pnm_stream_is_open());
    // Keep the path out of the messages compared.
    for (std::size_t at; (at = f.err.find(dir.prefix)) != std::string::npos;) f.err.replace(at, dir.prefix.size(), "DIR/");
    return f;
}

TEST(LoadDb, UnreadablePatternImageEndsTheRun) {
    const load_failure bad_magic = load_with_image("not an image");
    EXPECT_TRUE(bad_magic.thrown);
    EXPECT_EQ(bad_magic.status, -1);
    EXPECT_NE(bad_magic.err.find("bad magic bytes"), std::string::npos);
    EXPECT_NE(bad_magic.err.find("\ndatabase error: readpgm DIR/p.pbm\n"), std::string::npos);

    const load_failure empty = load_with_image("");
    EXPECT_EQ(empty.status, -1);
    EXPECT_NE(empty.err.find("\ndatabase error: readpgm DIR/p.pbm\n"), std::string::npos);

    // Two images in one pattern file are not one pattern.
    const load_failure two = load_with_image("P5 1 1 255\n\x10P5 1 1 255\n\x20");
    EXPECT_EQ(two.status, -1);
    EXPECT_NE(two.err.find("\ndatabase error: readpgm DIR/p.pbm\n"), std::string::npos);

    // A missing file is the reader's own fatal error.
    const load_failure missing = load_with_image("", false);
    EXPECT_TRUE(missing.thrown);
    // Status 1 comes from the reader and -1 from the database error, so the number tells which of
    // the two ended the run.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("opening file DIR/p.pbm"), std::string::npos);

    // A row of 16 pixels takes 2 bytes in P4, so 4 rows need 8 bytes and only one is given.
    const load_failure cut_raster = load_with_image("P4 16 4\n\x01");
    EXPECT_TRUE(cut_raster.thrown);
    EXPECT_EQ(cut_raster.status, 1);
}

TEST(LoadDb, PatternImageOfAnyPnmForm) {
    db_dir dir;
    dir.write("g.pgm", "P2 3 2 255\n0 255 0\n255 0 255\n");
    // The length 6 keeps the zero bytes of the black pixel, which would otherwise end the string
    // at once.
    dir.write("c.ppm", std::string("P6 2 1 255\n") + std::string("\0\0\0\xff\xff\xff", 6));
    dir.write("db.lst", "g.pgm g\nc.ppm c\n");
    db_job j;
    j->db_path = dir.prefix.c_str();
    EXPECT_EQ(load_db(j.get()), 0);
    const auto p = j.patterns();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(pix_rows(*p[0]->image), (std::vector<std::string>{"#.#", ".#."}));
    EXPECT_EQ(pix_rows(*p[1]->image), (std::vector<std::string>{"#."}));
}

TEST(LoadDb, PageStreamWaitingForItsNextImageIsLeftAlone) {
    db_dir dir;
    dir.write("a.pbm", db_test::pbm_of(small_glyph));
    dir.write("db.lst", "a.pbm A\n");
    dir.write("pages.pgm", std::string("P5 1 1 255\n\x10") + "P5 1 1 255\n\x20");
    const std::string pages = dir.file("pages.pgm");
    pix first{}, second{};
    // The result 1 means that the first image was read and the file stays open for the second.
    // load_db reads its pattern images in between, and this waiting stream has to survive that.
    ASSERT_EQ(readpgm(pages.c_str(), &first, 0), 1);
    {
        db_job j;
        j->db_path = dir.prefix.c_str();
        EXPECT_EQ(load_db(j.get()), 0);
        EXPECT_EQ(j->db_list.count, 1);
    }
    EXPECT_TRUE(pnm_stream_is_open());
    EXPECT_EQ(readpgm(pages.c_str(), &second, 0), 0);
    // 0x20 belongs to the second image; a stream that had been lost and opened again would deliver
    // 0x10 once more.
    EXPECT_EQ(second.pixels[0], 0x20);
    std::free(first.pixels);
    std::free(second.pixels);
}

TEST(LoadDb, JobFreeReleasesThePatternsAndEmptiesTheList) {
    db_dir dir;
    dir.write("a.pbm", db_test::pbm_of(small_glyph));
    dir.write("db.lst", "a.pbm \"ffi\"\na.pbm A\n");
    job j;
    job_init(&j);
    // A plain job is used in place of db_job so that job_free can be called by hand and the list
    // looked at afterwards. current_job must get its old value back before j leaves scope, or it
    // would point at a dead object.
    job* saved = current_job;
    current_job = &j;
    j.db_path = dir.prefix.c_str();
    EXPECT_EQ(load_db(&j), 0);
    EXPECT_EQ(j.db_list.count, 2);
    job_free(&j);  // the leak checker of the sanitizer build sees the rest
    EXPECT_EQ(j.db_list.count, 0);
    current_job = saved;
}

}  // namespace
