// The ZSoft PCX reader: 1 or 8 bits per pixel and plane, plain or
// run-length coded, any number of planes, read into one byte per pixel
// (colour indices as they stand; 0 and 240 for 1-bit planes).
#pragma once

#include <cstdio>

#include "image/pix.h"

// Reads the PCX file name into p (a new malloc'ed buffer of width * height
// bytes, bpp 1; the caller frees it).  Fatal errors write their message and
// throw fatal_error.  A file cut short keeps the pixels decoded so far.
void read_pcx_image(const char* name, pix* p, int verbose);

// The same from an open stream positioned at the header; f stays open.
void read_pcx_stream(FILE* f, pix* p, int verbose);
