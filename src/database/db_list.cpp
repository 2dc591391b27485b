// The list file's line reader and line parser (see db_list.h).
//
// A line holds the image name, ended by a space, a tab, a comma or a
// semicolon, then (after spaces and tabs) the meaning: a quoted string, a
// hexadecimal code of more than three characters, or else one character.
// A comma or semicolon that ends the name is not skipped: it is the
// character.
#include "database/db_list.h"

#include <cstdlib>
#include <cstring>

namespace {

bool is_name_end(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; }

// The code of one character at the start of s: a UTF-8 sequence of two to
// four bytes gives its value (cut to the 16 bits of a character code); any
// other byte is taken as ISO 8859-1.
std::uint16_t first_character(const std::string& s) {
    const auto byte = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    const unsigned lead = byte(0);
    int n = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
          : lead >= 0xF0 && lead <= 0xF4 ? 4 : 1;
    if (n == 1) return static_cast<std::uint16_t>(lead);
    unsigned value = lead & (0x7Fu >> n);
    for (int i = 1; i < n; ++i) {
        const unsigned c = byte(static_cast<std::size_t>(i));
        if ((c & 0xC0) != 0x80) return static_cast<std::uint16_t>(lead);
        value = value << 6 | (c & 0x3F);
    }
    return static_cast<std::uint16_t>(value);
}

}  // namespace

bool db_read_line(FILE* f, std::string& line, bool& cut) {
    line.clear();
    cut = false;
    int c = std::getc(f);
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = std::getc(f)) {
        if (line.size() < DB_LINE_LIMIT)
            line.push_back(static_cast<char>(c));
        else
            cut = true;
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return true;
}

db_entry db_parse_line(const std::string& raw) {
    db_entry e;
    // The line is text: a zero byte ends it.
    const std::string line = raw.substr(0, std::strlen(raw.c_str()));
    if (line.empty() || line[0] == '#') return e;
    if (line.find_first_not_of(" \t") == std::string::npos) return e;  // blank

    std::size_t i = 0;
    while (i < line.size() && !is_name_end(line[i])) ++i;
    e.name = line.substr(0, i);
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::string field = line.substr(i);

    if (!field.empty() && field[0] == '"') {
        const std::size_t close = field.rfind('"');
        if (close == 0 || close == 1) {
            e.meaning = db_meaning::bad_string;
            return e;
        }
        e.meaning = db_meaning::string;
        e.text = field.substr(1, close - 1);
        return e;
    }
    e.meaning = db_meaning::code;
    if (field.empty()) return e;  // a line that ends after the name: code 0
    char* end = nullptr;
    const long value = std::strtol(field.c_str(), &end, 16);
    if (end - field.c_str() > 3 && value != 0)
        e.code = static_cast<std::uint16_t>(value);
    else
        e.code = first_character(field);
    return e;
}
