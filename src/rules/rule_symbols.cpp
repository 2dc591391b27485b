// rule_symbols: not written yet; it reports nothing, so the chain goes on.
#include "rules/rule_family.h"

std::uint16_t rule_symbols(const rule_context& ctx) { return ctx.box->c; }
