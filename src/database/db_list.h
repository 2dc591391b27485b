// Reading the pattern database's list file "db.lst": one physical line at a
// time, and one line split into the pattern's image name and its meaning.
//
// The parser is a pure function of the line's bytes, so the table tests and
// the fuzz target drive it without files; load_db.cpp does the reading and
// the messages around it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Lines are looked at up to this many bytes; the rest of a longer physical
// line is dropped (never read as a line of its own).
constexpr std::size_t DB_LINE_LIMIT = 255;

// Reads the next physical line of f (up to and including its line feed)
// into line, keeping at most DB_LINE_LIMIT bytes; the line end (CR and LF
// bytes at the end) is removed.  Returns false at the end of the file
// (nothing read); cut is set when the line was longer than the limit.
bool db_read_line(FILE* f, std::string& line, bool& cut);

enum class db_meaning {
    none,       // skipped: empty, blank or comment line
    code,       // a character code (also 0 for a line that ends after the name)
    string,     // a quoted string
    bad_string  // an empty string or one without its closing quote
};

struct db_entry {
    db_meaning meaning = db_meaning::none;
    std::string name;      // image file name relative to the directory
    std::uint16_t code = 0;
    std::string text;      // the string of a string meaning
};

// Splits one line (line end already removed) into its fields.
db_entry db_parse_line(const std::string& line);
