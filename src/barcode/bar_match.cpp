// Helpers shared by the barcode decoders (see bar_match.h).
#include "barcode/bar_match.h"

#include <cstdarg>
#include <cstdio>

long long sum_widths(bar_widths widths, std::size_t count) {
    long long total = 0;
    // A count larger than the row stops at its end: widths 3, 1, 2 with count 5 give 6.
    for (std::size_t i = 0; i < count && i < widths.size(); ++i) {
        if (widths[i] < 0) return -1;
        total += widths[i];
    }
    return total;
}

std::string format_text(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // Measuring the length uses up args, so the writing pass needs its own copy, taken beforehand.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (n > 0) {
        // One extra character holds the terminating zero that vsnprintf writes; the second resize
        // drops it again.
        out.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(static_cast<std::size_t>(n));
    }
    va_end(again);
    return out;
}

std::string xml_attribute_text(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            // Single quotes pass through unchanged, so the attribute value has to stand in double
            // quotes.
            default: out += c;
        }
    }
    return out;
}
