// The portable-anymap reader: P1 to P6 from a file, standard input ("-") or
// a converter pipe (converter.h), always delivered as one grey byte per
// pixel (0 black, 255 white).
//
// The reader keeps its input stream open between calls while further images
// follow in the same stream; pnm_close_stream() forgets it at any time, so a
// caller that stops early (or a test, or a fuzz iteration) never leaks it
// into the next read.  Fatal errors write their message and throw
// fatal_error; the stream is closed before the exception leaves the reader.
#pragma once

#include <cstdio>

#include "image/pix.h"

// Reads the next image of the stream of name into p (a new malloc'ed buffer
// of width * height bytes, bpp 1; the caller frees it).  Returns 1 when
// another image follows in the same stream (which stays open), 0 after the
// last image (the stream is closed), -1 when there is no image (end of input
// where the magic bytes belong, or bad magic bytes; the stream is closed).
// A different name while a stream is open is read from a stream of its
// own, closed afterwards, and the open stream waits untouched.
int readpgm(const char* name, pix* p, int verbose);

// Luminance of one colour pixel (8-bit channels) in integer steps; white
// stays 255, black 0.  Shared by the readers of colour images.
unsigned char rgb_to_grey(unsigned r, unsigned g, unsigned b);

// The next character of f with "#" comments (up to and including their line
// feed) removed; EOF at the end of input, after a message.
int next_char(FILE* f);

// Reads one unsigned decimal number of a text raster into sample, least
// significant byte first, modulo 2^(8 * bytes).
void read_sample_text(FILE* f, unsigned char* sample, int bytes);

// Closes the open input stream (a pipe as a pipe; standard input is only
// forgotten) and resets the reader.  Harmless when nothing is open.
void pnm_close_stream();

// Makes f, an open stream positioned at the first magic byte, the reader's
// input; the reader closes it with fclose when it is done.  Lets callers
// feed bytes from memory (fmemopen) without a file name: readpgm reads on
// from f whatever name it is given.
void pnm_use_stream(FILE* f);

// True while an input stream is open between images.
bool pnm_stream_is_open();

// A converter whose output the reader read to its end (or to bad magic
// bytes) and that then reported failure (a truncated or corrupt file) has
// its message kept: this writes it and returns true, once; false when no
// converter failed.  The pages it delivered are read normally, so the
// caller prints them first and then ends the run as failed.
bool pnm_report_converter_failure();

// Readers refuse images of more pixels than this (default 2^28, 256 MiB of
// grey bytes), before allocating anything, so that a header alone cannot
// make them allocate gigabytes.  Shared by the PNM and PCX readers.
constexpr long DEFAULT_IMAGE_PIXEL_LIMIT = 1L << 28;
long image_pixel_limit();
void set_image_pixel_limit(long pixels);
