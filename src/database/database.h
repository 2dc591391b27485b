// The pattern database: character images with their meanings, kept in a
// directory on disk (the job's db_path, "./db/" when unset) as the list file
// "db.lst" and one PNM image per pattern.
//
//   load_db.cpp        reading db.lst (db_list.cpp parses its lines) and the images
//   ocr_db.cpp         matching a box against the patterns
//   pattern_match.cpp  the matcher's distance, given up once it cannot matter
//   db_learn.cpp       asking the user at the terminal and learning the answer
//   store_db.cpp       writing a box as a new pattern image and list line
//   pattern_image.cpp  pattern boxes and their images
//   db_path.cpp        the directory prefix and the paths inside it
//
// Every pattern is a box in the job's db_list, and db_list owns its boxes
// with an image of their own each: a loaded pattern holds the image of its
// file, a pattern learned during the run is a copy of the page's box with
// its pixels cut out of the page.  So a pass that frees a page box later
// leaves no dangling pattern, and a learned pattern matches in this run as
// its stored file will in the next.
#pragma once

#include <cstdint>

#include "core/box.h"
#include "main/job.h"

// Reads db.lst and every image it names into db_list.  Returns 0 when the
// list was read (also when empty), 1 when it cannot be opened (the run goes
// on without patterns).  An image that cannot be read ends the run: throws
// fatal_error with status -1 after "\ndatabase error: readpgm %s\n".
int load_db(job* j);

// Compares b with every pattern and gives it the meanings of the close
// ones.  Returns the code of the best pattern's first meaning, or UNKNOWN;
// with mode bit 128 an unrecognised box is shown and the user asked (see
// db_learn.h), and the answer's code is returned ('_' for a string).
std::uint16_t ocr_db(job* j, box* b);

// Writes b's pixels as a new pattern image into the directory and appends
// its line to db.lst.  Returns 0 stored, 1 the list file is not accessible,
// 2 no memory for the image, -1 the copy of the pixels failed.
int store_db(job* j, box* b);

// A learned answer that was to be stored could not be (store_db failed):
// the run then ends with status 1 once its text is printed, since the
// user's teaching is lost.  Kept for the whole process.
void note_learned_answer_lost();
bool learned_answers_lost();

// Releases every pattern of db_list (with the images the loaded ones own)
// and empties the list.
void free_db(job* j);
