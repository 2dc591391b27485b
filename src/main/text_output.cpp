// The output of the recognised text: the temporary file behind -o, the
// checks that every write arrived, and the final rename.
#include "main/text_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/error.h"

namespace {

struct text_output_state {
    std::string shown = "standard output";  // the output as messages name it
    std::string target;                     // renamed over at the end; empty: written directly
    std::string temp;                       // the temporary file standard output writes
    bool truncate_at_end = false;           // a file written in place: cut to what was written
    bool has_result = false;                // a page's text was written
    bool failed = false;                    // a write failed (and was reported)
};

text_output_state output;

// The temporary file's name for the signal handler, which may use nothing
// that allocates; empty when there is none.
char temp_for_signals[4096];

extern "C" void remove_temp_and_die(int sig) {
    if (temp_for_signals[0] != '\0') unlink(temp_for_signals);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// An interrupted run leaves no temporary file behind.  A signal the caller
// chose to ignore stays ignored.
void guard_temp_file(const std::string& path) {
    if (path.size() >= sizeof temp_for_signals) return;
    std::memcpy(temp_for_signals, path.c_str(), path.size() + 1);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;
        struct sigaction act {};
        act.sa_handler = remove_temp_and_die;
        sigemptyset(&act.sa_mask);
        sigaction(sig, &act, nullptr);
    }
}

void forget_temp_file() {
    if (!output.temp.empty()) unlink(output.temp.c_str());
    output.temp.clear();
    output.target.clear();
    temp_for_signals[0] = '\0';
}

void report_write_failure(int err) {
    if (output.failed) return;
    output.failed = true;
    std::fprintf(stderr, "tarn: cannot write the text to %s: %s\n", output.shown.c_str(),
                 std::strerror(err != 0 ? err : EIO));
}

mode_t creation_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A temporary file beside the file that path names, with the mode (and,
// where allowed, the owner) the file has or would get.  Returns the open
// descriptor, or -1 with target empty when the file is to be written
// directly: a device, a FIFO, a dangling link, a directory that allows no
// new file (-3 when path is a regular file), or -2 when the file may not
// be written.
int open_temp_beside(const char* path, std::string& target, std::string& temp) {
    target.clear();
    struct stat st {};
    mode_t mode = 0;
    bool exists = false;
    if (stat(path, &st) == 0) {
        if (!S_ISREG(st.st_mode)) return -1;
        // Renaming over a file the user may not write would get round its
        // permissions.
        if (access(path, W_OK) != 0) return -2;
        char* real = realpath(path, nullptr);
        if (real == nullptr) return -1;
        target = real;
        std::free(real);
        mode = st.st_mode & 07777;
        exists = true;
    } else {
        struct stat link {};
        if (errno != ENOENT || lstat(path, &link) == 0) return -1;
        target = path;
        mode = creation_mode();
    }
    temp = target + ".tarn-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        target.clear();
        return exists ? -3 : -1;
    }
    if (exists && fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Another owner's group or user cannot be given away: the file
        // keeps the one who writes it, as when it is created.
    }
    fchmod(fd, mode);
    return fd;
}

}  // namespace

void reserve_standard_descriptors() {
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

bool text_output_open(const char* name) {
    std::string target, temp;
    int fd = open_temp_beside(name, target, temp);
    if (fd == -2) return false;
    const bool direct = fd < 0;
    // A file that must be written in place is cut to the text at the end,
    // not now, so that a run without a result still leaves it as it was.
    const bool in_place = fd == -3;
    if (direct) fd = open(name, in_place ? O_WRONLY : O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return false;
    std::fflush(stdout);
    if (fd != STDOUT_FILENO) {
        const bool ok = dup2(fd, STDOUT_FILENO) >= 0;
        close(fd);
        if (!ok) {
            if (!direct) unlink(temp.c_str());
            return false;
        }
    }
    forget_temp_file();  // an earlier -o of the same command line
    std::clearerr(stdout);
    output.shown = name;
    output.truncate_at_end = in_place;
    if (!direct) {
        output.target = target;
        output.temp = temp;
        guard_temp_file(temp);
    }
    return true;
}

void text_output_page_done() {
    output.has_result = true;
    if (std::ferror(stdout)) {
        report_write_failure(errno);
        fatal(1);
    }
}

int text_output_finish(int status) {
    int err = errno;
    bool ok = !output.failed;
    if (ok && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
        report_write_failure(errno != 0 ? errno : err);
        ok = false;
    }
    if (ok && output.truncate_at_end) {
        const off_t end = lseek(STDOUT_FILENO, 0, SEEK_CUR);
        if ((output.has_result || end > 0) && (end < 0 || ftruncate(STDOUT_FILENO, end) != 0)) {
            report_write_failure(errno);
            ok = false;
        }
    }
    // Closing the descriptor reports errors that a file system (NFS, a
    // quota) only notices at the end.
    if (ok && close(STDOUT_FILENO) != 0 && errno != EBADF) {
        report_write_failure(errno);
        ok = false;
    }
    if (!output.temp.empty()) {
        struct stat st {};
        const bool written = stat(output.temp.c_str(), &st) == 0 && st.st_size > 0;
        if (ok && (output.has_result || written)) {
            if (rename(output.temp.c_str(), output.target.c_str()) != 0) {
                report_write_failure(errno);
                ok = false;
            } else {
                output.temp.clear();
            }
        }
        forget_temp_file();
    }
    if (!ok && status == 0) status = 1;
    return status;
}
