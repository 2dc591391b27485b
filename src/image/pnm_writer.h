// Image writers: the raw bitmap (P4) of the pattern database and the colour
// picture of a working image whose mark bits become colours (PNG through
// pnmtopng, else gzip-compressed PPM, else plain PPM).
#pragma once

#include "image/pix.h"

// Writes p as a raw PBM file: a pixel of at most 127 is black.  Returns 0 or
// throws fatal_error after a message.  The image itself is left unchanged.
int write_pbm(const char* name, pix* p);

// Writes p as a colour picture: name.png through "pnmtopng > name.png",
// falling back to name.ppm.gz and then name.ppm; a name containing ".ppm" is
// written as that PPM file directly.  Returns 0, or -1 (nothing written) for
// a name containing "|".  Throws fatal_error when not even a file can be
// opened.
int write_colour_ppm(const char* name, pix* p);

// Shifts the colour rgb by (dr, dg, db), saturating.  A light pixel (sum of
// its channels above 479) shows the shift by darkening the other channels.
void colour_shift(unsigned char* rgb, int dr, int dg, int db);
