// The rule dispatcher.  It measures the box once, tries the punctuation
// rules, then the members of the rule family in chain order until one is
// certain, then the rarer characters, and finally picks the code to
// return from the alternatives the rules added.
#include "rules/recognise_by_rules.h"

#include <cstdio>

#include "main/job.h"
#include "rules/punctuation_rules.h"
#include "rules/rule_chain.h"
#include "rules/rule_context.h"
#include "rules/rule_family.h"

namespace {

bool best_weight_above(const box* b, int w) { return b->numac > 0 && b->weights[0] > w; }

// The code to return, from what the rules left on the box.
std::uint16_t final_selection(box* b, std::uint16_t result) {
    if (b->numac <= 0) {
        // A rule that names a code without adding it is a fault of that rule.
        if (result != UNKNOWN) std::fputs("<!--ERROR 576-->", stderr);
        return result;
    }
    if (b->weights[0] > 95) {
        result = b->alt_code[0];
        b->c = result;
    }
    for (int i = 0; i < b->numac; i++)
        if (b->alt_code[i] == result) return b->alt_code[0];
    return result;
}

}  // namespace

bool run_rule_chain(const rule_context& ctx, std::span<const chain_step> chain, std::uint16_t& result) {
    result = UNKNOWN;
    for (const chain_step& step : chain) {
        result = step.member(ctx);
        if (result != UNKNOWN && best_weight_above(ctx.box, 99)) return true;
    }
    return false;
}

std::uint16_t recognise_by_rules(box* b, pix* box_image, int threshold) {
    rule_context ctx;
    measure_rule_context(ctx, b, box_image, threshold);

    std::uint16_t last_mark = UNKNOWN;
    for (const punctuation_step& step : punctuation_rules()) {
        const punctuation_verdict v = step.rule(ctx);
        if (v.code == UNKNOWN) continue;
        if (v.ends) return v.code;
        if (step.mark) last_mark = v.code;
    }

    if (current_job && current_job->digits_only) return rule_digits(ctx);

    if (last_mark != UNKNOWN && b->numac > 0 && b->weights[0] == 100) return last_mark;

    std::uint16_t result = UNKNOWN;
    if (!run_rule_chain(ctx, rule_chain(), result)) {
        for (const after_chain_step& step : after_chain()) {
            if (step.rule(ctx)) break;
        }
        result = b->c;
    }
    return final_selection(b, result);
}
