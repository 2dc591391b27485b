// Page averages: the mean character box size (avX, avY) that scales most
// thresholds of the layout and cleanup passes.  Pictures: pictures.h.
#pragma once

// Recomputes the job's nC, sumX, sumY and, when any box counts, avX and
// avY from the character-like boxes of the current job; returns 0.
int compute_averages();
