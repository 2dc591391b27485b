// The named HTML entities of the Latin-1 letters and signs 0xA1 to 0xFF,
// used by the HTML output form of code_to_text.
#pragma once

#include <array>
#include <cstdint>

namespace html_entities {

constexpr std::uint16_t first = 0xA1;
constexpr std::uint16_t last = 0xFF;

// Index: code - first.
constexpr std::array<const char*, last - first + 1> latin1 = {
    "&iexcl;",  "&cent;",   "&pound;",  "&curren;", "&yen;",    "&brvbar;", "&sect;",   // A1..A7
    "&uml;",    "&copy;",   "&ordf;",   "&laquo;",  "&not;",    "&shy;",    "&reg;",    // A8..AE
    "&macr;",   "&deg;",    "&plusmn;", "&sup2;",   "&sup3;",   "&acute;",  "&micro;",  // AF..B5
    "&para;",   "&middot;", "&cedil;",  "&sup1;",   "&ordm;",   "&raquo;",  "&frac14;", // B6..BC
    "&frac12;", "&frac34;", "&iquest;",                                                 // BD..BF
    "&Agrave;", "&Aacute;", "&Acirc;",  "&Atilde;", "&Auml;",   "&Aring;",  "&AElig;",  // C0..C6
    "&Ccedil;", "&Egrave;", "&Eacute;", "&Ecirc;",  "&Euml;",   "&Igrave;", "&Iacute;", // C7..CD
    "&Icirc;",  "&Iuml;",   "&ETH;",    "&Ntilde;", "&Ograve;", "&Oacute;", "&Ocirc;",  // CE..D4
    "&Otilde;", "&Ouml;",   "&times;",  "&Oslash;", "&Ugrave;", "&Uacute;", "&Ucirc;",  // D5..DB
    "&Uuml;",   "&Yacute;", "&THORN;",  "&szlig;",                                      // DC..DF
    "&agrave;", "&aacute;", "&acirc;",  "&atilde;", "&auml;",   "&aring;",  "&aelig;",  // E0..E6
    "&ccedil;", "&egrave;", "&eacute;", "&ecirc;",  "&euml;",   "&igrave;", "&iacute;", // E7..ED
    "&icirc;",  "&iuml;",   "&eth;",    "&ntilde;", "&ograve;", "&oacute;", "&ocirc;",  // EE..F4
    "&otilde;", "&ouml;",   "&divide;", "&oslash;", "&ugrave;", "&uacute;", "&ucirc;",  // F5..FB
    "&uuml;",   "&yacute;", "&thorn;",  "&yuml;",                                       // FC..FF
};

}  // namespace html_entities
