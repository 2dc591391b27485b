// Throttled progress lines for a front end: a pass creates a counter with
// its amount of work, reports as often as it likes, and a line is written
// only every 7 to 15 seconds.
#include "main/progress.h"

#include <sys/time.h>

#include <cstdio>
#include <new>

#include "main/progress_clock.h"

int progress_wall_clock() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<int>(tv.tv_sec);
}

progress_clock_fn progress_clock = progress_wall_clock;

namespace {

FILE* progress_stream = nullptr;  // nullptr: progress output is off
int progress_interval = 10;       // seconds

void close_stream() {
    if (progress_stream && progress_stream != stdout) std::fclose(progress_stream);
    progress_stream = nullptr;
}

}  // namespace

int progress_open(const char* name) {
    close_stream();
    if (!name || !*name) return 0;
    if (name[0] == '-' && name[1] == '\0') {
        progress_stream = stdout;
        return 0;
    }
    progress_stream = std::fopen(name, "w");
    if (!progress_stream) progress_stream = std::fopen(name, "a");
    if (!progress_stream) {
        std::fprintf(stderr, "could not open %s for progress output\n", name);
        return -1;
    }
    return 0;
}

progress_counter* progress_start(int total, const char* label) {
    const int now = progress_clock();
    return new (std::nothrow) progress_counter{label, -1, total, 0, now, now};
}

int progress_report(int value, progress_counter* c) {
    if (!c || !progress_stream) return 0;
    if (value - c->last_value <= c->skip) return 0;
    const int now = progress_clock();
    const int dt = now - c->last_time;
    const int interval = progress_interval;
    // Reports come faster than lines are wanted: look at fewer of them.
    if (5 * dt < 2 * interval && c->skip <= 1023) c->skip = 2 * c->skip + 1;
    if (3 * dt < 2 * interval) return 0;
    if (2 * dt > 3 * interval) c->skip >>= 1;
    const int fd = fileno(progress_stream);
    // On a terminal the line is overwritten in place.
    const char line_end = (fd >= 0 && fd <= 2) ? '\r' : '\n';
    if (value != 0) {
        const int elapsed = now - c->start_time;
        const int estimate = static_cast<int>(static_cast<long long>(elapsed) * c->total / value);
        std::fprintf(progress_stream, " progress %s %5d / %d  time[s] %5d / %5d  (skip=%d)%c",
                     c->label, value, c->total, elapsed, estimate, c->skip, line_end);
    }
    std::fflush(progress_stream);
    c->last_value = value;
    c->last_time = now;
    return 0;
}

int progress_end(progress_counter* c) {
    delete c;
    return 0;
}
