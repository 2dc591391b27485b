// The converter table and shell quoting of file names.
#include "image/converter.h"

#include <array>
#include <string_view>

namespace {

struct converter_entry {
    const char* extension;
    const char* command;
    int dpi = 0;  // the resolution the command renders at; 0: the file's own
};

// Searched in this order; the first entry whose extension ends the name
// wins.  ".tif" is the ending most scanners write; a PDF gives every page as
// a grey image at the resolution the threshold and the rules are made for.
constexpr std::array<converter_entry, 19> converters{{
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
    {".tif", "tifftopnm"},
    {".png", "pngtopnm"},
    {".ps", "pstopnm -stdout -portrait -pgm"},
    {".eps", "pstopnm -stdout -portrait -pgm"},
    {".fig", "fig2dev -L ppm -m 3"},
    {".pdf", "pdftoppm -gray -r 300", 300},
}};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The first occurrence of the lower-case extension in name, letter case
// ignored (cameras write "PHOTO.JPG"), or npos.
std::size_t find_ignoring_case(std::string_view name, std::string_view extension) {
    if (extension.size() > name.size()) return std::string_view::npos;
    for (std::size_t at = 0; at + extension.size() <= name.size(); at++) {
        std::size_t k = 0;
        while (k < extension.size() && lower(name[at + k]) == extension[k]) k++;
        if (k == extension.size()) return at;
    }
    return std::string_view::npos;
}

}  // namespace

namespace {

const converter_entry* find_entry(const char* name) {
    if (name == nullptr) return nullptr;
    const std::string_view whole(name);
    for (const converter_entry& entry : converters) {
        // Only the first occurrence counts: "a.jpg.jpg" is not a JPEG name.
        const std::string_view extension(entry.extension);
        const std::size_t found = find_ignoring_case(whole, extension);
        if (found != std::string_view::npos && found + extension.size() == whole.size()) return &entry;
    }
    return nullptr;
}

}  // namespace

const char* find_converter(const char* name) {
    const converter_entry* entry = find_entry(name);
    return entry ? entry->command : nullptr;
}

int converter_resolution(const char* name) {
    const converter_entry* entry = find_entry(name);
    return entry ? entry->dpi : 0;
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
