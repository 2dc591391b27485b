// Command-line parsing: option letters, their values and the redirection
// of the standard streams.
#include "main/options.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "main/entry.h"
#include "main/progress.h"
#include "main/text_output.h"

namespace {

struct format_name {
    const char* name;
    int format;
};

constexpr format_name format_names[] = {
    {"ISO8859_1", ISO8859_1}, {"TeX", TeX},   {"HTML", HTML},   {"XML", XML},
    {"SGML", SGML},           {"UTF8", UTF8}, {"ASCII", ASCII},
    {"hocr", HOCR},           {"tsv", TSV},   {"alto", ALTO},
};

// Points descriptor target at a freshly truncated file.  The file is opened
// before the old stream is touched, so a failure leaves the stream working
// and its message readable (a failed freopen would have closed it).
bool redirect_to_file(int target, const char* name) {
    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return false;
    if (fd == target) return true;  // the descriptor was closed and got reused
    const bool ok = dup2(fd, target) >= 0;
    close(fd);
    return ok;
}

void redirect_stdout(const char* name) {
    if (std::strcmp(name, "-") == 0) return;
    if (!text_output_open(name)) std::fprintf(stderr, "stdout redirection to %s failed\n", name);
}

void redirect_stderr(const char* name) {
    std::fflush(stderr);
    if (std::strcmp(name, "-") == 0) {
        // Diagnostics then interleave with the text in one stream.
        std::fflush(stdout);
        if (dup2(STDOUT_FILENO, STDERR_FILENO) < 0)
            std::fprintf(stderr, "stderr redirection to %s failed\n", name);
        return;
    }
    if (!redirect_to_file(STDERR_FILENO, name))
        std::fprintf(stderr, "stderr redirection to %s failed\n", name);
}

// Applies one option with its value; false for a letter that is no option.
bool apply_option(job* j, char letter, const char* value, bool open_streams) {
    switch (letter) {
        case 'h': print_usage();
        case 'i': j->input_name = value; break;
        case 'o':
            if (open_streams) redirect_stdout(value);
            break;
        case 'e':
            if (open_streams) redirect_stderr(value);
            break;
        case 'x':
            if (open_streams) progress_open(value);
            break;
        case 'p': j->db_path = value; break;
        case 'f': {
            const int format = output_format_from_name(value);
            if (format < 0)
                std::fprintf(stderr, "Warning: unknown format (-f %s)\n", value);
            else
                j->output_format = format;
            break;
        }
        case 'l': j->thresholdValue = option_number(value); break;
        case 'd': j->dust_size = option_number(value); break;
        case 's': j->spacewidth = option_number(value); break;
        case 'v': j->verbose |= option_number(value); break;
        case 'c': j->charlist = value; break;
        case 'C': j->char_filter = value; break;
        case 'm': j->mode |= option_number(value); break;
        case 'n': j->digits_only = option_number(value); break;
        case 'a': j->certainty = option_number(value); break;
        case 'u': j->unknown_string = value; break;
        default: return false;
    }
    return true;
}

}  // namespace

int option_number(const char* text) {
    if (!text) return 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    while (std::isspace(*s)) s++;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    long long value = 0;
    constexpr long long limit = static_cast<long long>(INT_MAX) + 1;
    for (; std::isdigit(*s); s++) {
        value = value * 10 + (*s - '0');
        if (value > limit) value = limit;
    }
    if (negative) return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

int output_format_from_name(const char* name) {
    for (const format_name& f : format_names)
        if (std::strcmp(f.name, name) == 0) return f.format;
    return -1;
}

void parse_options(job* j, int argc, char** argv, bool open_streams) {
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0) print_usage();
        if (std::strcmp(arg, "--version") == 0) print_version();
        if (arg[0] != '-' || arg[1] == '\0') {
            j->input_name = arg;
            continue;
        }
        // Only the letter counts: "-v8" is -v with the next argument as value.
        const bool has_value = i + 1 < argc;
        const char* value = has_value ? argv[i + 1] : "";
        if (!apply_option(j, arg[1], value, open_streams)) {
            // The next argument is not consumed: it is examined on its own.
            std::fputs("# unknown option use -h for help\n", stderr);
            continue;
        }
        if (has_value) i++;
    }
}
