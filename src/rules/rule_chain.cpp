// The chain of the rule family in dispatcher order.  The order matters:
// members that are certain about distinctive shapes come first, so that the
// chain usually ends early, and letters whose shapes contain others (m
// contains n, B contains b) are asked before the shapes they contain.
#include "rules/rule_chain.h"

namespace {

constexpr chain_step chain[] = {
    {"e", rule_e},        {"f", rule_f},
    {"B", rule_B},        {"b", rule_b},
    {"d", rule_d},        {"F", rule_F},
    {"u", rule_u},        {"mu", rule_mu},
    {"v", rule_v},        {"r", rule_r},
    {"m", rule_m},        {"t", rule_t},
    {"s", rule_s},        {"g", rule_g},
    {"x", rule_x},        {"y", rule_y},
    {"z", rule_z},        {"w", rule_w},
    {"a", rule_a},        {"c", rule_c},
    {"l", rule_l},        {"o", rule_o},
    {"p", rule_p},        {"q", rule_q},
    {"ij", rule_ij},      {"n", rule_n},
    {"M", rule_M},        {"N", rule_N},
    {"h", rule_h},        {"H", rule_H},
    {"k", rule_k},        {"K", rule_K},
    {"digits", rule_digits}, {"brackets", rule_brackets},
    {"symbols", rule_symbols},
};
static_assert(std::size(chain) == 35);

constexpr after_chain_step after[] = {
    {"ff", rule_ff_ligature}, {"ae", rule_ae},       {"AE", rule_AE},
    {"euro", rule_euro},      {"hash", rule_hash},   {"bullet", rule_bullet},
    {"c_cedilla", rule_c_cedilla}, {"bar", rule_bar}, {"percent", rule_percent},
    {"omega", rule_omega},    {"o_stroke", rule_o_stroke}, {"cent", rule_cent},
};
static_assert(std::size(after) == 12);

}  // namespace

std::span<const chain_step> rule_chain() { return chain; }
std::span<const after_chain_step> after_chain() { return after; }
