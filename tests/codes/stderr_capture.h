// Captures what a piece of code writes on standard error (through stdio or
// straight to file descriptor 2) by pointing descriptor 2 at a temporary
// file for the duration of the call.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

template <typename F>
std::string capture_stderr(F&& body) {
    std::fflush(stderr);
    std::FILE* tmp = std::tmpfile();
    if (!tmp) throw std::runtime_error("capture_stderr: no temporary file");
    const int saved = dup(2);
    dup2(fileno(tmp), 2);
    auto restore = [&] {
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
    };
    try {
        body();
    } catch (...) {
        restore();
        std::fclose(tmp);
        throw;
    }
    restore();
    std::string out;
    std::rewind(tmp);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, tmp)) > 0;) out.append(buf, n);
    std::fclose(tmp);
    return out;
}
