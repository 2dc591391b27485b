// The debug picture of a job: boxes, page slope and text lines drawn as
// colour marks into the job's working image, written with write_colour_ppm.
#pragma once

struct job;

// Flags: 8 = clear earlier colour marks first, 4 = mark the text lines,
// 1 or 2 = draw unrecognised boxes in their own colour.  Returns 0.
int write_debug_image(const char* name, job* j, int flags);
