// Turning the command line into the settings of a job.
#pragma once

#include "main/job.h"

// Decimal text to int as atoi reads it (leading blanks, an optional sign,
// then digits; no number gives 0), saturating at the int range instead of
// overflowing.
int option_number(const char* text);

// output_format for a -f name (exact, case-sensitive), or -1 when unknown.
int output_format_from_name(const char* name);

// Parses argv[1] .. argv[argc-1] into the job.  The stream options -o, -e
// and -x act only when open_streams is true: for the later images of one
// input stream the command line is parsed again to restore the settings,
// but what the first image opened stays open and is not truncated.
// "--help" and -h end the run through print_usage.
void parse_options(job* j, int argc, char** argv, bool open_streams);
