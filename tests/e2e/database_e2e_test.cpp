// The pattern database through the program: teaching a page with -m 130,
// once with answers typed at a terminal (a pseudo-terminal that the test
// opens and types into) and once with answers piped on standard input, and
// then a run with -m 2 that reads the learned glyphs without asking.
//
// The runs also set mode bit 256 (no shape rules), so that what the rules
// make of these synthetic capitals cannot change which boxes are asked
// about: -m 386 is -m 130 without the rules, -m 258 is -m 2.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "e2e/run_tarn.h"

namespace {

// Capitals of a 5 x 7 grid, each one connected shape.
const std::vector<std::string>& letter(char c) {
    static const std::vector<std::string> H = {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
    static const std::vector<std::string> E = {"#####", "#....", "#....", "####.", "#....", "#....", "#####"};
    static const std::vector<std::string> T = {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."};
    static const std::vector<std::string> L = {"#....", "#....", "#....", "#....", "#....", "#....", "#####"};
    static const std::vector<std::string> U = {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "#####"};
    static const std::vector<std::string> F = {"#####", "#....", "#....", "####.", "#....", "#....", "#...."};
    switch (c) {
    case 'H': return H;
    case 'E': return E;
    case 'T': return T;
    case 'L': return L;
    case 'U': return U;
    default: return F;
    }
}

// A raw PBM of the letters in one line, each grid cell 4 x 4 pixels, with
// equal gaps, so that every copy of a letter has the same pixels.
std::string letters_page(const std::string& text) {
    constexpr int scale = 4, gap = 14, margin = 24;
    const int width = margin * 2 + static_cast<int>(text.size()) * (5 * scale + gap);
    const int height = margin * 2 + 7 * scale;
    std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '.'));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int x0 = margin + static_cast<int>(i) * (5 * scale + gap);
        const auto& g = letter(text[i]);
        for (int y = 0; y < 7 * scale; ++y)
            for (int x = 0; x < 5 * scale; ++x)
                if (g[static_cast<std::size_t>(y / scale)][static_cast<std::size_t>(x / scale)] == '#')
                    rows[static_cast<std::size_t>(margin + y)][static_cast<std::size_t>(x0 + x)] = '#';
    }
    std::string s = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
    for (const std::string& r : rows) {
        std::string packed(static_cast<std::size_t>((width + 7) / 8), '\0');
        for (int x = 0; x < width; ++x)
            if (r[static_cast<std::size_t>(x)] == '#') packed[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        s += packed;
    }
    return s;
}

// H E T L U H F L U: H, E and T are taught for good, L is left empty, U
// is taught for this run only (ALT+RET), the second H is then known, F
// stops the questions (Ctrl-A), so the second L is not asked about and the
// second U is known from the run's memory.
const char* const page_text = "HETLUHFLU";
constexpr int questions = 6;

std::string without_spaces(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\n') out += c;
    return out;
}

std::vector<std::string> with_page(std::vector<std::string> args, const std::string& page) {
    args.push_back(page);
    return args;
}

int count_of(const std::string& s, const std::string& what) {
    int n = 0;
    for (std::size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
}

const std::string last_prompt_line = "Press RET at the end (ALT+RET to store into RAM only) : ";

// The database the first run left: three lines in the order taught, each
// naming a PBM file of its own.
void expect_taught_database(const temp_dir& dir) {
    const std::string list = read_file(dir.file("db/db.lst"));
    std::smatch m;
    ASSERT_TRUE(std::regex_match(list, m,
                                 std::regex("(db_0048_[0-9]+\\.pbm) H\n"
                                            "(db_00e9_[0-9]+\\.pbm) 00e9\n"
                                            "(db_0066_[0-9]+\\.pbm) \"ffi\"\n")))
        << list;
    for (int i = 1; i <= 3; ++i) {
        const std::string image = read_file(dir.file("db/" + m[i].str()));
        EXPECT_EQ(image.substr(0, 9), "P4\n20 28\n") << m[i].str();
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("db")), std::filesystem::directory_iterator()), 4);
}

// A second run with -m 2 (and no rules) knows the three glyphs taught for good, not the
// one taught for the first run only, and asks nothing.
void expect_second_run_knows_the_glyphs(const temp_dir& dir, const std::string& page) {
    run_result r = run_tarn({"-m", "258", "-p", dir.file("db/"), page});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(without_spaces(r.out), "H\xc3\xa9" "ffi__H___");
    EXPECT_EQ(r.err.find("not recognized"), std::string::npos);
}

class DatabaseTeaching : public ::testing::Test {
protected:
    temp_dir dir;
    std::string page;
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        std::filesystem::create_directory(dir.file("db"));
        page = dir.file("letters.pbm");
        ASSERT_TRUE(write_file(page, letters_page(page_text)));
    }
};

TEST_F(DatabaseTeaching, AnswersPipedOnStandardInput) {
    const std::string answers = "H\n\xc3\xa9\nffi\n\nx\x1b\n\x01\n";
    run_result r = run_tarn({"-m", "386", "-p", dir.file("db/"), page}, answers);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count_of(r.err, last_prompt_line), questions) << r.err;
    EXPECT_EQ(without_spaces(r.out), "H\xc3\xa9" "ffi_xH__x");
    expect_taught_database(dir);
    expect_second_run_knows_the_glyphs(dir, page);
}

TEST_F(DatabaseTeaching, MissingDirectoryIsNotCreatedAndTheRunGoesOn) {
    run_result r = run_tarn({"-m", "386", "-p", dir.file("none/"), page}, "H\n");
    // The text is delivered, but the run fails: the answer is lost.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(" DB " + dir.file("none/") + "db.lst not found\n"), std::string::npos);
    EXPECT_NE(r.err.find(" could not access " + dir.file("none/") + "db.lst\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("none")));
    // The answer still counts for this run: the second H is known.
    EXPECT_EQ(without_spaces(r.out), "H____H___");

    // Without mode bit 2 the database is not looked for at all.
    run_result plain = run_tarn({"-m", "128", "-p", dir.file("none/"), page}, "H\n");
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err.find("DB "), std::string::npos);
    EXPECT_EQ(plain.err.find("not recognized"), std::string::npos);
}

TEST_F(DatabaseTeaching, BrokenPatternImageEndsTheRun) {
    write_file(dir.file("db/db.lst"), "# one pattern\nbroken.pbm A\n");
    write_file(dir.file("db/broken.pbm"), "P7 garbage");
    run_result r = run_tarn({"-m", "2", "-p", dir.file("db/"), page});
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.err.find("\ndatabase error: readpgm " + dir.file("db/broken.pbm") + "\n"), std::string::npos);
    EXPECT_EQ(r.out, "");
}

TEST_F(DatabaseTeaching, StaysInsideItsDirectory) {
    const std::string db = dir.file("db/");
    const std::string pattern = read_file(page);  // any valid PNM file will do
    const std::string refused = "load_db: pattern %s is not a PNM file inside the database directory, refused L1\n";
    const struct {
        const char* name;
        std::function<void()> setup;
        std::vector<std::string> args;  // the page is added
        std::string answers;
        int status;
        std::string err;  // searched for in standard error ("%s" stands for the line's name)
        std::function<void()> check;
    } cases[] = {
        {"db.lst a link to a file outside: not written through",
         [&] {
             write_file(dir.file("outside.lst"), "# kept\n");
             std::filesystem::create_symlink("../outside.lst", dir.file("db/db.lst"));
         },
         {"-m", "386", "-p", db}, "H\n", 1, " could not access " + db + "db.lst\n",
         [&] { EXPECT_EQ(read_file(dir.file("outside.lst")), "# kept\n"); }},
        {"db.lst a dangling link: nothing created",
         [&] { std::filesystem::create_symlink("../created.lst", dir.file("db/db.lst")); },
         {"-m", "386", "-p", db}, "H\n", 1, " could not access " + db + "db.lst\n",
         [&] { EXPECT_FALSE(std::filesystem::exists(dir.file("created.lst"))); }},
        {"db.lst cannot be written: the lost answer fails the run",
         [&] { std::filesystem::create_directory(dir.file("db/db.lst")); }, {"-m", "386", "-p", db}, "H\n", 1,
         " could not access " + db + "db.lst\n", [] {}},
        {"-p without the final slash is the directory", [] {}, {"-m", "386", "-p", dir.file("db")}, "H\n", 0, "",
         [&] {
             EXPECT_TRUE(std::regex_match(read_file(dir.file("db/db.lst")), std::regex("db_0048_[0-9]+\\.pbm H\n")));
             EXPECT_FALSE(std::filesystem::exists(dir.file("dbdb.lst")));
         }},
        {"an answer beyond U+FFFF is learned as its string", [] {}, {"-m", "386", "-p", db}, "\xf0\x9f\x98\x80\n", 0,
         "",
         [&] {
             EXPECT_TRUE(std::regex_match(read_file(dir.file("db/db.lst")),
                                          std::regex("db_fffffff0_[0-9]+\\.pbm \"\xf0\x9f\x98\x80\"\n")));
         }},
        {"a name up and out", [&] { write_file(dir.file("db/db.lst"), "../outside.pbm A\n"); },
         {"-m", "258", "-p", db}, "", 0, "../outside.pbm", [] {}},
        {"a name down and up again", [&] { write_file(dir.file("db/db.lst"), "sub/../x.pbm A\n"); },
         {"-m", "258", "-p", db}, "", 0, "sub/../x.pbm", [] {}},
        {"an absolute name", [&] { write_file(dir.file("db/db.lst"), "/etc/hostname A\n"); },
         {"-m", "258", "-p", db}, "", 0, "/etc/hostname", [] {}},
        {"a name that would start a converter", [&] { write_file(dir.file("db/db.lst"), "x.pbm.gz A\n"); },
         {"-m", "258", "-p", db}, "", 0, "x.pbm.gz", [] {}},
        {"two dots inside a name are no component",
         [&] {
             write_file(dir.file("db/db.lst"), "a..b.pbm A\n");
             write_file(dir.file("db/a..b.pbm"), pattern);
         },
         {"-m", "258", "-p", db}, "", 0, "", [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.file("db"));
        std::filesystem::create_directory(dir.file("db"));
        for (const char* f : {"outside.lst", "created.lst"}) std::filesystem::remove(dir.file(f));
        c.setup();
        const run_result r = run_tarn(with_page(c.args, page), c.answers);
        EXPECT_EQ(r.status, c.status) << r.err;
        std::string want = c.err;
        if (c.args[1] == "258" && !want.empty()) {
            want = refused;
            want.replace(want.find("%s"), 2, c.err);
        }
        if (!want.empty()) {
            EXPECT_NE(r.err.find(want), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.err.find("refused"), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("could not access"), std::string::npos) << r.err;
        }
        if (c.answers.find("\xf0") != std::string::npos) {
            EXPECT_NE(r.out.find("\xf0\x9f\x98\x80"), std::string::npos) << r.out;
        }
        c.check();
    }
}

// Runs tarn with standard input and standard error on a pseudo-terminal,
// typing the next answer whenever a question has appeared; standard output
// goes to a file.  Gives the terminal's text and the exit status.
struct terminal_run {
    std::string screen;
    std::string out;
    int status = -1;
};

terminal_run run_at_terminal(const std::vector<std::string>& args, const std::vector<std::string>& keys,
                             const std::string& out_path) {
    terminal_run t;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return t;
    const std::string slave_name = ptsname(master);

    tarn_command command(args);

    const pid_t pid = fork();
    if (pid < 0) return t;
    if (pid == 0) {
        setsid();
        const int slave = open(slave_name.c_str(), O_RDWR);  // the controlling terminal now
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (slave < 0 || out < 0) _exit(127);
        close(master);
        dup2(slave, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        close(slave);
        close(out);
        execv(command.argv[0], command.argv.data());
        _exit(127);
    }
    std::size_t typed = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buf[4096];
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;  // the program has closed the terminal
            t.screen.append(buf, static_cast<std::size_t>(n));
        }
        if (typed < keys.size() && count_of(t.screen, last_prompt_line) > static_cast<int>(typed)) {
            const std::string& k = keys[typed++];
            if (write(master, k.data(), k.size()) != static_cast<ssize_t>(k.size())) break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            break;
        }
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    close(master);
    t.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    t.out = read_file(out_path);
    return t;
}

TEST_F(DatabaseTeaching, AnswersTypedAtATerminal) {
    // What the keys send: Return is a carriage return, ALT+RET an escape
    // byte before it, Ctrl-A the byte 0x01.
    const std::vector<std::string> keys = {"H\r", "\xc3\xa9\r", "ffi\r", "\r", "x\x1b\r", "\x01\r"};
    terminal_run t = run_at_terminal({"-m", "386", "-p", dir.file("db/"), page}, keys, dir.file("out.txt"));
    EXPECT_EQ(t.status, 0) << t.screen;
    EXPECT_EQ(count_of(t.screen, last_prompt_line), questions) << t.screen;
    EXPECT_NE(t.screen.find("# show box + environment"), std::string::npos);
    EXPECT_EQ(without_spaces(t.out), "H\xc3\xa9" "ffi_xH__x");
    expect_taught_database(dir);
    expect_second_run_knows_the_glyphs(dir, page);
}

}  // namespace
