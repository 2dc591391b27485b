// The wall clock that progress reporting reads, replaceable so that the
// throttling can be tested without waiting.
#pragma once

// Seconds of the wall clock.
using progress_clock_fn = int (*)();

// The clock in use (the system's wall clock unless replaced).
extern progress_clock_fn progress_clock;

// The system's wall clock in seconds.
int progress_wall_clock();
