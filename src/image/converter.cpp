// The converter table and shell quoting of file names.
#include "image/converter.h"

#include <array>
#include <cstring>

namespace {

struct converter_entry {
    const char* extension;
    const char* command;
};

// Searched in this order; the first entry whose extension ends the name wins.
constexpr std::array<converter_entry, 17> converters{{
    {".pnm.gz", "gzip -cd"},
    {".pbm.gz", "gzip -cd"},
    {".pgm.gz", "gzip -cd"},
    {".ppm.gz", "gzip -cd"},
    {".pnm.bz2", "bzip2 -cd"},
    {".pbm.bz2", "bzip2 -cd"},
    {".pgm.bz2", "bzip2 -cd"},
    {".ppm.bz2", "bzip2 -cd"},
    {".jpg", "djpeg -gray -pnm"},
    {".jpeg", "djpeg -gray -pnm"},
    {".gif", "giftopnm -image=all"},
    {".bmp", "bmptoppm"},
    {".tiff", "tifftopnm"},
    {".png", "pngtopnm"},
    {".ps", "pstopnm -stdout -portrait -pgm"},
    {".eps", "pstopnm -stdout -portrait -pgm"},
    {".fig", "fig2dev -L ppm -m 3"},
}};

}  // namespace

const char* find_converter(const char* name) {
    if (name == nullptr) return nullptr;
    const std::size_t length = std::strlen(name);
    for (const converter_entry& entry : converters) {
        // Only the first occurrence counts: "a.jpg.jpg" is not a JPEG name.
        const char* found = std::strstr(name, entry.extension);
        if (found != nullptr && found + std::strlen(entry.extension) == name + length)
            return entry.command;
    }
    return nullptr;
}

std::string shell_quote(std::string_view name) {
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '\'';
    for (char c : name) {
        if (c == '\'')
            quoted += "'\\''";  // close the quotes, an escaped quote, reopen
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string converter_command_line(const char* command, std::string_view name) {
    std::string line = command;
    line += ' ';
    if (!name.empty() && name.front() == '-')
        line += shell_quote(std::string("./") + std::string(name));
    else
        line += shell_quote(name);
    return line;
}
