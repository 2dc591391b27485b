// Where the recognised text goes, and making sure it arrived.
//
// The text is the one thing a run delivers, so a write that fails (a full
// disk, a closed standard output) must fail the run, and a run that fails
// before it has anything to write must not destroy the file that -o names.
// The file of -o is therefore written as a temporary file beside it and
// renamed over it only at the end, when the run has a result.
#pragma once

// Makes descriptors 0, 1 and 2 valid before anything else is opened: a
// descriptor the caller closed is taken by /dev/null, opened read-only, so
// that no file the run opens later can land on it (the text would go into
// that file), and a write to a closed standard output still fails.
void reserve_standard_descriptors();

// Sends standard output to the file name (option -o).  A regular file, or
// a name that does not exist yet, is written as a temporary file in the
// same directory; a device or FIFO is opened as it is.  A regular file
// beside which no temporary file can be made is written in place and cut
// to the text at the end.  Returns false when nothing could be opened;
// standard output is then unchanged.
bool text_output_open(const char* name);

// After a page's text: records that the run has a result, and ends the run
// (fatal_error, status 1) after a message naming the output when writing
// the text has failed.
void text_output_page_done();

// At the end of the run, whatever its outcome: flushes and checks standard
// output, then puts the temporary file of -o in place when there is a
// result (a page was printed, or something was written to it) and no write
// failed, else removes it, leaving the old file as it was.  Returns the
// exit status: status, or 1 when the text could not be delivered.
int text_output_finish(int status);
