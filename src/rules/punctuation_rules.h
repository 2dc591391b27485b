// The punctuation rules the dispatcher tries before the chain of the rule
// family: dash, underscore and equals, colon, semicolon, dot, comma,
// quotes, tilde and circumflex.  They work on small boxes whose place
// between the line's guide lines says as much as their shape.
#pragma once

#include <cstdint>
#include <span>

#include "core/box.h"
#include "rules/rule_context.h"

// What one punctuation rule found: the last code it added (UNKNOWN when
// its gate or shape test failed) and whether the dispatcher returns that
// code at once.
struct punctuation_verdict {
    std::uint16_t code = UNKNOWN;
    bool ends = false;
};

using punctuation_rule = punctuation_verdict (*)(const rule_context&);

punctuation_verdict rule_dash(const rule_context& ctx);        // - _ and = for a bar with a dot
punctuation_verdict rule_equals(const rule_context& ctx);      // =
punctuation_verdict rule_colon(const rule_context& ctx);       // :
punctuation_verdict rule_semicolon(const rule_context& ctx);   // ;
punctuation_verdict rule_dot(const rule_context& ctx);         // . and :
punctuation_verdict rule_comma(const rule_context& ctx);       // , and ;
punctuation_verdict rule_quotes(const rule_context& ctx);      // ' "
punctuation_verdict rule_tilde(const rule_context& ctx);       // ~
punctuation_verdict rule_circumflex(const rule_context& ctx);  // ^

struct punctuation_step {
    const char* name;
    punctuation_rule rule;
    // The small marks (dot, comma, quotes, tilde, circumflex): the last of
    // them that fired ends the dispatcher when the box is certain.
    bool mark;
};

// The rules in the order the dispatcher tries them.
std::span<const punctuation_step> punctuation_rules();
