// Command-line parsing into a job: values, accumulation, empty values,
// unknown letters and format names, and the help options.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/error.h"
#include "main/job.h"
#include "main/options.h"

namespace {

// argv for parse_options; the strings live as long as the object, so the
// job's text fields (which point into argv) stay valid.
struct arguments {
    std::vector<std::string> words;
    // Pointers into the buffers of words. A copy of this object would still point at the
    // original's strings, so it is built in place and kept alive beside the job.
    std::vector<char*> argv;
    explicit arguments(std::vector<std::string> args) : words(std::move(args)) {
        // The program name goes in before any pointer is taken. Inserting moves the strings, and a
        // short string may keep its text inside the object itself, so pointers collected earlier
        // could dangle.
        words.insert(words.begin(), "tarn");
        for (std::string& w : words) argv.push_back(w.data());
        // The closing null follows the convention of main, where argv[argc] is null. argc() counts
        // words, so it leaves this entry out.
        argv.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(words.size()); }
};

// args leaves out the program name, which arguments adds. check runs on the parsed job, and err is
// the complete stderr text expected, so a case without err also demands that parsing stays silent.
struct parse_case {
    const char* name;
    std::vector<std::string> args;
    std::function<void(const job&)> check;
    std::string err = "";
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const parse_case& c, std::ostream* os) { *os << c.name; }

// The text does not name the letter, so two unknown options print it twice in identical form. It
// must be defined above parse_cases, because objects in one source file are initialised in the
// order of their definitions.
const std::string unknown_option = "# unknown option use -h for help\n";

class OptionsParse : public testing::TestWithParam<parse_case> {};

TEST_P(OptionsParse, SetsTheJob) {
    const parse_case& c = GetParam();
    arguments args(c.args);
    job j;
    job_init(&j);
    testing::internal::CaptureStderr();
    // With false as the last argument the stream options open no files, so the case that passes
    // o.txt, e.txt and x.txt leaves nothing behind in the working directory.
    parse_options(&j, args.argc(), args.argv.data(), false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    c.check(j);
    job_free(&j);
}

// Building a std::string from a null pointer is undefined, so null becomes a visible word and a
// failed comparison stays readable.
std::string str(const char* s) { return s ? s : "(null)"; }

// The names become part of the test names, so they must be unique and hold nothing but letters,
// digits and underscores.
const parse_case parse_cases[] = {
    {"NoOptionsKeepDefaults", {}, [](const job& j) {
         EXPECT_EQ(str(j.input_name), "-");
         EXPECT_EQ(j.output_format, UTF8);
         EXPECT_EQ(j.certainty, 95);
         EXPECT_EQ(j.dust_size, -1);
     }},
    {"VerboseAccumulates", {"-v", "1", "-v", "2"}, [](const job& j) { EXPECT_EQ(j.verbose, 3); }},
    {"ModeAccumulates", {"-m", "2", "-m", "128", "-m", "2"}, [](const job& j) { EXPECT_EQ(j.mode, 130); }},
    {"ThresholdOverwrites", {"-l", "100", "-l", "120"}, [](const job& j) { EXPECT_EQ(j.thresholdValue, 120); }},
    {"LettersAfterTheOptionAreIgnored", {"-vxyz", "4", "-lots", "7"}, [](const job& j) {
         // The first letter after the dash selects the option: -vxyz acts as -v with 4, and -lots
         // as -l with 7.
         EXPECT_EQ(j.verbose, 4);
         EXPECT_EQ(j.thresholdValue, 7);
     }},
    {"LastOptionTakesEmptyValue", {"-l", "5", "-l"}, [](const job& j) { EXPECT_EQ(j.thresholdValue, 0); }},
    {"EmptyValueGivesZeroNotDefault", {"-d"}, [](const job& j) { EXPECT_EQ(j.dust_size, 0); }},
    {"EmptyTextValue", {"-u"}, [](const job& j) { EXPECT_EQ(str(j.unknown_string), ""); }},
    {"NumbersReadLikeAtoi", {"-a", "12abc", "-s", "  -7", "-n", "+3", "-d", "x1"}, [](const job& j) {
         // Reading stops at the first character that is no digit, so 12abc gives 12. Leading
         // blanks and a sign are accepted, and x1 has no leading number, which gives 0 and
         // replaces the default of -1.
         EXPECT_EQ(j.certainty, 12);
         EXPECT_EQ(j.spacewidth, -7);
         EXPECT_EQ(j.digits_only, 3);
         EXPECT_EQ(j.dust_size, 0);
     }},
    {"HugeNumbersSaturate", {"-a", "99999999999999999999", "-l", "-99999999999"}, [](const job& j) {
         // Both values lie outside the range of int and are clamped to its nearest end instead of
         // wrapping round.
         EXPECT_EQ(j.certainty, INT_MAX);
         EXPECT_EQ(j.thresholdValue, INT_MIN);
     }},
    {"TextOptions", {"-c", "abc", "-C", "0-9A-Fx", "-u", "?", "-p", "/tmp/db/"}, [](const job& j) {
         EXPECT_EQ(str(j.charlist), "abc");
         EXPECT_EQ(str(j.char_filter), "0-9A-Fx");
         EXPECT_EQ(str(j.unknown_string), "?");
         EXPECT_EQ(str(j.db_path), "/tmp/db/");
     }},
    {"LaterInputNameWins", {"a.pbm", "-i", "b.pbm", "c.pbm"}, [](const job& j) { EXPECT_EQ(str(j.input_name), "c.pbm"); }},
    {"DashIsStandardInput", {"a.pbm", "-"}, [](const job& j) { EXPECT_EQ(str(j.input_name), "-"); }},
    {"OptionValueMayBeginWithDash", {"-i", "-v", "-v", "-5"}, [](const job& j) {
         // -i takes the next word whatever it looks like, so the first -v is a file name and the
         // second one is the option that receives -5.
         EXPECT_EQ(str(j.input_name), "-v");
         EXPECT_EQ(j.verbose, -5);
     }},
    {"UnknownLetterKeepsNextArgument", {"-q", "-v", "2", "-z", "in.pbm"},
     [](const job& j) {
         // An unknown letter takes no value. If -q swallowed the next word, -v would be lost, and
         // if -z did, in.pbm would not become the input name.
         EXPECT_EQ(j.verbose, 2);
         EXPECT_EQ(str(j.input_name), "in.pbm");
     },
     unknown_option + unknown_option},
    {"DoubleDashWordIsUnknown", {"--helpx", "x.pbm"}, [](const job& j) { EXPECT_EQ(str(j.input_name), "x.pbm"); },
     unknown_option},
    {"NumericModeIsNoFormatName", {"-f", "3"}, [](const job& j) { EXPECT_EQ(j.output_format, UTF8); },
     "Warning: unknown format (-f 3)\n"},
    {"LowerCaseFormatIsUnknown", {"-f", "html"}, [](const job& j) { EXPECT_EQ(j.output_format, UTF8); },
     "Warning: unknown format (-f html)\n"},
    {"UnknownFormatKeepsEarlierOne", {"-f", "TeX", "-f", "UTF8x", "-f"}, [](const job& j) { EXPECT_EQ(j.output_format, TeX); },
     "Warning: unknown format (-f UTF8x)\nWarning: unknown format (-f )\n"},
    {"StreamOptionsConsumeTheirValues", {"-o", "o.txt", "-e", "e.txt", "-x", "x.txt", "-v", "8"},
     [](const job& j) {
         // Had one of the stream options left its value unread, that .txt word would have become
         // the input name instead of the default dash.
         EXPECT_EQ(j.verbose, 8);
         EXPECT_EQ(str(j.input_name), "-");
     }},
};

INSTANTIATE_TEST_SUITE_P(Options, OptionsParse, testing::ValuesIn(parse_cases),
                         [](const testing::TestParamInfo<parse_case>& i) { return std::string(i.param.name); });

// -1 stands for no match. The comparison covers the whole name and its case, so a shortened
// ISO8859, a lengthened ASCIIZ and a trailing blank all fail.
TEST(OptionsFormat, ExactNamesOnly) {
    const struct {
        const char* name;
        int format;
    } cases[] = {{"ISO8859_1", ISO8859_1}, {"TeX", TeX},    {"HTML", HTML},   {"XML", XML},   {"SGML", SGML},
                 {"UTF8", UTF8},           {"ASCII", ASCII}, {"tex", -1},      {"UTF-8", -1},  {"XML ", -1},
                 {"", -1},                 {"ISO8859", -1},  {"ASCIIZ", -1},   {"hocr", HOCR}, {"tsv", TSV},
                 {"alto", ALTO},           {"HOCR", -1},     {"Alto", -1},     {"tsv ", -1}};
    for (const auto& c : cases) EXPECT_EQ(output_format_from_name(c.name), c.format) << '"' << c.name << '"';
}

TEST(OptionsStreams, LaterImagesOpenNothing) {
    namespace fs = std::filesystem;
    // The process number keeps test processes that run at the same time out of each other's
    // directory.
    const fs::path dir = fs::temp_directory_path() / ("tarn-options-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string out = (dir / "o.txt").string(), log = (dir / "e.txt").string(), prog = (dir / "x.txt").string();
    arguments args({"-o", out, "-e", log, "-x", prog});
    job j;
    job_init(&j);
    parse_options(&j, args.argc(), args.argv.data(), false);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(log));
    EXPECT_FALSE(fs::exists(prog));
    job_free(&j);
    fs::remove_all(dir);
}

TEST(OptionsHelp, EndsTheRunWithStatusZeroAfterUsage) {
    // The help option stands alone, after another option, with extra letters, and between a file
    // name and an unknown option.
    for (const std::vector<std::string>& a :
         {std::vector<std::string>{"-h"}, {"--help"}, {"-v", "1", "-hx", "9"}, {"x.pbm", "--help", "-q"}}) {
        arguments args(a);
        job j;
        job_init(&j);
        testing::internal::CaptureStderr();
        // The start value differs from the expected 0, so a parse that returns without throwing
        // fails the test.
        int status = -1;
        try {
            parse_options(&j, args.argc(), args.argv.data(), true);
        } catch (const fatal_error& e) {
            status = e.status;
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 0) << a[0];
        // Searching backwards from position 0 can match nowhere but at the start, so this checks a
        // prefix.
        EXPECT_EQ(err.rfind(" Optical Character Recognition --- tarn 0.47 20090329\n", 0), 0u) << err;
        EXPECT_NE(err.find(" using: tarn [options] pnm_file_name  # use - for stdin\n"), std::string::npos);
        EXPECT_EQ(err.find("unknown option"), std::string::npos) << "nothing after the help option is parsed";
        job_free(&j);
    }
}

}  // namespace
