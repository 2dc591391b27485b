// The order in which the dispatcher tries the members of the rule family,
// and the rarer characters it tries after them.  Reading the tables shows
// the order; adding a member is one line.
#pragma once

#include <span>

#include "rules/rule_family.h"

struct chain_step {
    const char* name;  // for traces and tests
    rule_member member;
};

struct after_chain_step {
    const char* name;
    after_chain_rule rule;
};

std::span<const chain_step> rule_chain();
std::span<const after_chain_step> after_chain();
