// Learning at the terminal, driven from a stream in memory: what each kind
// of answer means, how the answer line is read, and what a learned box
// becomes (a pattern for this run, and on disk unless ALT+RET ended it).
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "codes/stderr_capture.h"
#include "database/database.h"
#include "database/db_fixture.h"
#include "database/db_learn.h"

namespace {

using db_test::db_dir;
using db_test::db_job;
using db_test::glyph;
using db_test::glyph_page;

TEST(ParseAnswer, EveryKindOfAnswer) {
    struct answer_case {
        std::string line;
        answer_kind kind;
        std::uint16_t code;
        std::string text;
        bool ram_only;
    } cases[] = {
        {"a\n", answer_kind::code, 'a', "a", false},
        {"a", answer_kind::code, 'a', "a", false},  // the last line of a script, no line end
        {"\xc3\xa9\n", answer_kind::code, 0xE9, "\xc3\xa9", false},
        {"\xe2\x82\xac\n", answer_kind::code, 0x20AC, "\xe2\x82\xac", false},
        // Beyond U+FFFF no 16-bit code holds it: learned as its string.
        {"\xf0\x9f\x98\x80\n", answer_kind::string, 0, "\xf0\x9f\x98\x80", false},
        {"\xef\xbf\xbd\n", answer_kind::code, 0xFFFD, "\xef\xbf\xbd", false},  // the last 16-bit one
        {"ffi\n", answer_kind::string, 0, "ffi", false},
        {"\xc3\xa9t\xc3\xa9\n", answer_kind::string, 0, "\xc3\xa9t\xc3\xa9", false},
        {"\xe9\n", answer_kind::string, 0, "\xe9", false},         // one byte from 0x80 up
        {"\xc3\x41\n", answer_kind::string, 0, "\xc3\x41", false}, // not a sequence
        {"\xc3\xa9\xa9\n", answer_kind::string, 0, "\xc3\xa9\xa9", false},
        {"\n", answer_kind::empty, 0, "", false},
        {"", answer_kind::empty, 0, "", false},
        {"x\x1b\n", answer_kind::code, 'x', "x", true},            // ALT+RET
        {"ffi\x1b\n", answer_kind::string, 0, "ffi", true},
        {"\x1b\n", answer_kind::empty, 0, "", true},
        {"\x01\n", answer_kind::stop, 0, "", false},               // Ctrl-A
        {"ab\x01\n", answer_kind::stop, 0, "ab", false},
        {"a\tb\n", answer_kind::code, 'a', "a", false},            // the first control byte ends it
    };
    for (const answer_case& c : cases) {
        SCOPED_TRACE(c.line);
        const db_answer a = parse_answer(c.line);
        EXPECT_EQ(static_cast<int>(a.kind), static_cast<int>(c.kind));
        if (c.kind == answer_kind::code) {
            EXPECT_EQ(a.code, c.code);
        }
        EXPECT_EQ(a.text, c.text);
        EXPECT_EQ(a.ram_only, c.ram_only);
    }
}

// A stream in memory with the given bytes, closed at the end of the scope.
struct input {
    std::string bytes;
    FILE* f;
    explicit input(std::string b) : bytes(std::move(b)) {
        f = bytes.empty() ? fopen("/dev/null", "rb") : fmemopen(bytes.data(), bytes.size(), "rb");
    }
    ~input() { std::fclose(f); }
};

TEST(ReadAnswerLine, LongLineDoesNotAnswerTheNextQuestion) {
    input in(std::string(250, 'w') + "\nnext\nlast");
    std::string line;
    ASSERT_TRUE(read_answer_line(in.f, line));
    EXPECT_EQ(line, std::string(199, 'w'));
    ASSERT_TRUE(read_answer_line(in.f, line));
    EXPECT_EQ(line, "next\n");
    ASSERT_TRUE(read_answer_line(in.f, line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(read_answer_line(in.f, line));
}

const std::string prompt =
    "The above pattern was not recognized.\n"
    "Enter UTF8 char or string for above pattern. Leave empty if unsure.\n"
    "Press RET at the end (ALT+RET to store into RAM only) : ";

// One question on a glyph page: the answer given, what comes back.
struct asked {
    db_dir dir;
    db_job j;
    glyph_page page{j.get(), glyph()};
    std::uint16_t result = 0;
    std::string err;
    void ask(const std::string& answer, int mode = 130, int verbose = 0) {
        j->db_path = dir.prefix.c_str();
        j->mode = mode;
        j->verbose = verbose;
        input in(answer);
        err = capture_stderr([&] { result = ask_for_pattern(j.get(), page.b, in.f); });
    }
    std::string list() const { return dir.read("db.lst"); }
};

TEST(AskForPattern, ShowsTheBoxAndAsks) {
    asked a;
    a.ask("\n");
    EXPECT_EQ(a.err.substr(0, 26), "\n# show box + environment\n");
    EXPECT_EQ(a.err.substr(a.err.size() - prompt.size()), prompt);
}

TEST(AskForPattern, CharacterIsLearnedForGood) {
    asked a;
    a.ask("\xc3\xa9\n");
    EXPECT_EQ(a.result, 0xE9);
    EXPECT_EQ(a.page.b->c, 0xE9);
    EXPECT_EQ(a.page.b->weights[0], 100);
    EXPECT_TRUE(std::regex_match(a.list(), std::regex("db_00e9_[0-9]+\\.pbm 00e9\n")));
    ASSERT_EQ(a.j->db_list.count, 1);
    // The run's pattern is a copy with the box's pixels of its own.
    box* p = a.j.patterns()[0];
    EXPECT_NE(p, a.page.b);
    EXPECT_NE(p->image, &a.j->page);
    EXPECT_EQ(pix_rows(*p->image), glyph());
    EXPECT_EQ(p->c, 0xE9);
    EXPECT_EQ(a.j->mode, 130);
}

TEST(AskForPattern, StringAnswerGivesUnderscore) {
    asked a;
    a.ask("ffi\n");
    EXPECT_EQ(a.result, '_');
    EXPECT_EQ(a.page.b->c, 0);
    EXPECT_STREQ(a.page.b->alt_string[0], "ffi");
    EXPECT_TRUE(std::regex_match(a.list(), std::regex("db_0066_[0-9]+\\.pbm \"ffi\"\n")));
    EXPECT_EQ(a.j->db_list.count, 1);
}

TEST(AskForPattern, AltReturnLearnsForThisRunOnly) {
    asked a;
    a.ask("x\x1b\n");
    EXPECT_EQ(a.result, 'x');
    EXPECT_EQ(a.j->db_list.count, 1);
    EXPECT_EQ(a.dir.files(), std::vector<std::string>{});
}

TEST(AskForPattern, EmptyAnswerCtrlAAndEndOfInput) {
    asked empty;
    empty.ask("\n");
    EXPECT_EQ(empty.result, UNKNOWN);
    EXPECT_EQ(empty.page.b->numac, 0);
    EXPECT_EQ(empty.j->db_list.count, 0);
    EXPECT_EQ(empty.j->mode, 130);  // asks again next time

    asked stop;
    stop.ask("a\x01\n");
    EXPECT_EQ(stop.result, UNKNOWN);
    EXPECT_EQ(stop.page.b->numac, 0);
    EXPECT_EQ(stop.j->mode, 2);  // no more questions

    asked eof;
    eof.ask("");
    EXPECT_EQ(eof.result, UNKNOWN);
    EXPECT_EQ(eof.j->mode, 2);
    EXPECT_TRUE(eof.dir.files().empty());
}

TEST(AskForPattern, AnswerTheBoxRefusesIsNotLearned) {
    asked filtered;
    filtered.j->char_filter = "0-9";
    filtered.ask("x\n");
    EXPECT_EQ(filtered.result, UNKNOWN);
    EXPECT_EQ(filtered.j->db_list.count, 0);
    EXPECT_TRUE(filtered.dir.files().empty());

    asked digit;
    digit.j->char_filter = "0-9";
    digit.ask("7\n");
    EXPECT_EQ(digit.result, '7');
    EXPECT_TRUE(std::regex_match(digit.list(), std::regex("db_0037_[0-9]+\\.pbm 7\n")));
}

TEST(AskForPattern, VerboseTrace) {
    asked a;
    a.ask("\xc3\xa9\n", 130, 1);
    const std::size_t at = a.err.find(prompt);
    ASSERT_NE(at, std::string::npos);
    EXPECT_TRUE(std::regex_match(a.err.substr(at + prompt.size()),
                                 std::regex("\n# fgets \\[3\\]: c3 a9 0a\n#store_db: add file db_00e9_[0-9]+\\.pbm to database\n#"
                                            " got  char= \\.  16bit= 0x00e9  string= \"\xc3\xa9\"\n")))
        << a.err.substr(at + prompt.size());
}

TEST(OcrDb, AsksOnlyWithModeBit128AndWhenNothingMatched) {
    db_dir dir;
    db_job j;
    j->db_path = dir.prefix.c_str();
    glyph_page page(j.get(), glyph());
    j->mode = 2;
    std::string err = capture_stderr([&] { EXPECT_EQ(ocr_db(j.get(), page.b), UNKNOWN); });
    EXPECT_EQ(err, "");  // no question without bit 128; and nothing is read

    // A box that a pattern recognises is not asked about (standard input
    // is not read: a question would fail this test by waiting).
    db_test::add_code_pattern(j.get(), glyph(), 'q');
    j->mode = 130;
    err = capture_stderr([&] { EXPECT_EQ(ocr_db(j.get(), page.b), 'q'); });
    EXPECT_EQ(err.find("not recognized"), std::string::npos);
}

}  // namespace
