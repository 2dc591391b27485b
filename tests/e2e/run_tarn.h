// Running the built tarn binary from a test: arguments, standard input and
// working directory in; both output streams and the exit status out.
//
//   temp_dir dir;
//   write_file(dir.path() + "/a.pbm", white_pbm(8, 8));
//   run_result r = run_tarn({dir.path() + "/a.pbm"});
//   EXPECT_EQ(r.status, 0);
//
// Standard input and the two output streams are temporary files, so a run
// can neither block on a full pipe nor see a terminal.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef TARN_BINARY
#error "TARN_BINARY must name the tarn program under test"
#endif

struct run_result {
    std::string out;   // standard output
    std::string err;   // standard error
    int status = -1;   // exit status, or 128 + signal number when killed
};

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class temp_dir {
public:
    temp_dir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarn-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~temp_dir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline bool write_file(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

inline std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A raw PBM (P4) of the given size, every pixel white.
inline std::string white_pbm(int width, int height) {
    std::string s = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
    s.append(static_cast<size_t>((width + 7) / 8) * static_cast<size_t>(height), '\0');
    return s;
}

// The program's argument vector as execv takes it: TARN_BINARY, then args.
struct tarn_command {
    std::vector<std::string> words;
    std::vector<char*> argv;
    explicit tarn_command(const std::vector<std::string>& args) : words{TARN_BINARY} {
        words.insert(words.end(), args.begin(), args.end());
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
    }
    tarn_command(const tarn_command&) = delete;  // argv points into words
    tarn_command& operator=(const tarn_command&) = delete;
};

// Runs tarn with the arguments (argv[0] is added), the given bytes on
// standard input, in the working directory cwd (empty: the test's own).
inline run_result run_tarn(const std::vector<std::string>& args, const std::string& stdin_data = "",
                           const std::string& cwd = "") {
    run_result r;
    temp_dir io;
    if (io.path().empty()) return r;
    const std::string in_path = io.file("stdin"), out_path = io.file("stdout"),
                      err_path = io.file("stderr");
    if (!write_file(in_path, stdin_data)) return r;

    tarn_command command(args);

    const pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        const int in = open(in_path.c_str(), O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0) _exit(127);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        close(in);
        close(out);
        close(err);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
        execv(command.argv[0], command.argv.data());
        _exit(127);
    }
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0) {
        if (errno != EINTR) return r;
    }
    if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus)) r.status = 128 + WTERMSIG(wstatus);
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    return r;
}

// The text with every run of blanks folded into one blank.
inline std::string folded(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}
