// Learning at the terminal: a box that stays unrecognised is shown with its
// surroundings on standard error, the user types its meaning, and the box
// becomes a pattern (for this run, and with db.lst and a PBM file for
// later runs).  Answers come from standard input, so a script can pipe
// them in just as well.
//
// The answer line ends at its first byte below 0x20; that byte says how it
// ends: a line feed (RET) learns for good, the escape byte that terminals
// send before the line feed for ALT+RET learns for this run only, Ctrl-A
// stops the questions for the rest of the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/box.h"
#include "main/job.h"

// Longest answer read, in bytes.
constexpr std::size_t DB_ANSWER_LIMIT = 199;

enum class answer_kind {
    stop,    // Ctrl-A (or the end of the input): no more questions
    empty,   // nothing typed: the box stays unknown
    code,    // one character
    string   // anything else: a string meaning (ligature, word, ...)
};

struct db_answer {
    answer_kind kind = answer_kind::empty;
    std::uint16_t code = 0;  // the character of a code answer (16 bits)
    std::string text;        // the bytes typed, before the line end
    bool ram_only = false;   // ended by ALT+RET
};

// Reads the answer from the bytes of one line as read (line end included).
db_answer parse_answer(const std::string& line);

// Reads one line of at most DB_ANSWER_LIMIT bytes from in; the rest of a
// longer line is read and dropped, so it cannot answer the next question.
// False at the end of the input with nothing read.
bool read_answer_line(FILE* in, std::string& line);

// Shows b, asks for its meaning on in and learns the answer.  Returns the
// code entered, '_' for a string, or UNKNOWN.
std::uint16_t ask_for_pattern(job* j, box* b, FILE* in);
