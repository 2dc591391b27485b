// Throttled progress lines for a front end, written to a FIFO, a file or
// standard output (-x).
#pragma once

struct progress_counter {
    const char* label;
    int last_value;
    int total;
    int skip;
    int start_time;
    int last_time;
};

int progress_open(const char* name);
progress_counter* progress_start(int total, const char* label);
int progress_report(int value, progress_counter* c);
int progress_end(progress_counter* c);
