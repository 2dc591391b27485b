// Access to the finished output lines of a job.
#pragma once

#include "main/job.h"

// The n-th finished line (counted from 0), or nullptr past the last.
const char* get_result_line(job* j, int n);
