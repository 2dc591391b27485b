// The entry function of tarn and the texts it writes: banner, usage and
// the finished result lines.
#pragma once

#include "main/job.h"

// Flags of print_banner.
constexpr int BANNER_ONLY = 0;
constexpr int BANNER_WITH_HINT = 1;  // adds " use option -h for help"

// Writes the banner on standard error.
void print_banner(int flags);

// Banner and usage text on standard error, then ends the run with status 0
// (by throwing fatal_error(0), which main turns into the exit status).
[[noreturn]] void print_usage();

// Name and version on standard output, then ends the run with status 0
// (as print_usage does).
[[noreturn]] void print_version();

// Writes the finished text lines of the job on standard output and frees
// them, leaving result_lines empty.
void print_result(job* j);

// The whole run: every image of the input, one job each.  Returns the exit
// status: 0, or 1 when the input holds no image at all (the reader found
// no magic bytes for the first one); fatal errors of readers and writers
// arrive as fatal_error.
int tarn_main(int argc, char** argv);
