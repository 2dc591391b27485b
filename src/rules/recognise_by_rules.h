// The rule dispatcher: decides the character of one box from its shape
// alone, with the punctuation rules, the chain of the rule family and the
// rarer characters after it.
#pragma once

#include <cstdint>
#include <span>

#include "core/box.h"
#include "image/pix.h"
#include "rules/rule_chain.h"
#include "rules/rule_context.h"

// box_image holds only the box's own pixels, origin at the box's top-left
// corner.  Adds alternatives to the box and may set its code; returns the
// code decided, UNKNOWN when no rule fired.
std::uint16_t recognise_by_rules(box* b, pix* box_image, int threshold);

// Runs the members of chain in order until one leaves the box certain
// (its result is a code and the best weight exceeds 99); result is the
// last member's answer.  True when the chain ended that way.
bool run_rule_chain(const rule_context& ctx, std::span<const chain_step> chain, std::uint16_t& result);
