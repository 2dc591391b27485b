// Choosing an outside converter for an input file, and building shell
// command lines that carry a file name without letting it change the command.
//
// The PNM reader (pnm.cpp) runs converters to read other formats; the
// picture writer (pnm_writer.cpp) pipes into "pnmtopng > name" and friends.
#pragma once

#include <string>
#include <string_view>

// The converter command for a file name, or nullptr when the file is read
// as it is.  An extension applies only when its first occurrence in the name
// ends the name ("photo.jpg.png" is a PNG, "a.jpg.jpg" and "x.jpgy" are
// plain files); letter case does not matter ("SCAN.TIF", "Photo.Jpg").
const char* find_converter(const char* name);

// The resolution in dots per inch at which the converter for a file name
// renders its pages (300 for a PDF), or 0 when the pages come at the
// file's own resolution, which tarn does not learn.
int converter_resolution(const char* name);

// The name as one shell word: wrapped in single quotes, every single quote
// inside written as '\'' so that no character of the name is special to the
// shell.
std::string shell_quote(std::string_view name);

// "<command> <quoted name>".  A name that begins with "-" is passed as
// "./-..." so that the converter cannot take it for an option.
std::string converter_command_line(const char* command, std::string_view name);
