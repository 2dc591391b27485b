// The rarer characters tried after the chain: not written yet; each
// reports nothing.
#include "rules/rule_family.h"

bool rule_ff_ligature(const rule_context&) { return false; }
bool rule_ae(const rule_context&) { return false; }
bool rule_AE(const rule_context&) { return false; }
bool rule_euro(const rule_context&) { return false; }
bool rule_hash(const rule_context&) { return false; }
bool rule_bullet(const rule_context&) { return false; }
bool rule_c_cedilla(const rule_context&) { return false; }
bool rule_bar(const rule_context&) { return false; }
bool rule_percent(const rule_context&) { return false; }
bool rule_omega(const rule_context&) { return false; }
bool rule_o_stroke(const rule_context&) { return false; }
bool rule_cent(const rule_context&) { return false; }
