// The members of the rule family, each an expert for one letter shape in
// its small and capital forms (or a small group of shapes).  A member reads
// the shared context, adds what it finds to the box through ctx.out, and returns
// the box's current best code (UNKNOWN when the box has none yet).
//
// Where each member lives:
//   rule_v                                   rule_v.cpp
//   stem and arch letters                    rule_d.cpp rule_u.cpp rule_mu.cpp rule_r.cpp
//                                            rule_m.cpp rule_n.cpp rule_t.cpp rule_l.cpp
//                                            rule_s.cpp rule_w.cpp rule_y.cpp
//                                            rule_capital_m.cpp rule_capital_h.cpp rule_capital_k.cpp
//   outline letters and brackets             rule_x.cpp rule_z.cpp rule_capital_n.cpp rule_h.cpp
//                                            rule_k.cpp rule_f.cpp rule_e.cpp rule_ij.cpp
//                                            rule_brackets.cpp
//   digits                                   rule_digits.cpp
//   bowl letters and symbols                 rule_a.cpp rule_c.cpp rule_o.cpp rule_p.cpp
//                                            rule_q.cpp rule_g.cpp rule_symbols.cpp
//   letters of the dispatcher's own          rule_capital_b.cpp rule_b.cpp rule_capital_f.cpp
//   the rarer characters after the chain     after_chain_rules.cpp after_chain_round.cpp
#pragma once

#include <cstdint>

#include "rules/rule_context.h"

using rule_member = std::uint16_t (*)(const rule_context&);

std::uint16_t rule_e(const rule_context& ctx);
std::uint16_t rule_f(const rule_context& ctx);
std::uint16_t rule_B(const rule_context& ctx);
std::uint16_t rule_b(const rule_context& ctx);
std::uint16_t rule_d(const rule_context& ctx);
std::uint16_t rule_F(const rule_context& ctx);
std::uint16_t rule_u(const rule_context& ctx);
std::uint16_t rule_mu(const rule_context& ctx);
std::uint16_t rule_v(const rule_context& ctx);
std::uint16_t rule_r(const rule_context& ctx);
std::uint16_t rule_m(const rule_context& ctx);
std::uint16_t rule_t(const rule_context& ctx);
std::uint16_t rule_s(const rule_context& ctx);
std::uint16_t rule_g(const rule_context& ctx);
std::uint16_t rule_x(const rule_context& ctx);
std::uint16_t rule_y(const rule_context& ctx);
std::uint16_t rule_z(const rule_context& ctx);
std::uint16_t rule_w(const rule_context& ctx);
std::uint16_t rule_a(const rule_context& ctx);
std::uint16_t rule_c(const rule_context& ctx);
std::uint16_t rule_l(const rule_context& ctx);
std::uint16_t rule_o(const rule_context& ctx);
std::uint16_t rule_p(const rule_context& ctx);
std::uint16_t rule_q(const rule_context& ctx);
std::uint16_t rule_ij(const rule_context& ctx);
std::uint16_t rule_n(const rule_context& ctx);
std::uint16_t rule_M(const rule_context& ctx);
std::uint16_t rule_N(const rule_context& ctx);
std::uint16_t rule_h(const rule_context& ctx);
std::uint16_t rule_H(const rule_context& ctx);
std::uint16_t rule_k(const rule_context& ctx);
std::uint16_t rule_K(const rule_context& ctx);
std::uint16_t rule_digits(const rule_context& ctx);
std::uint16_t rule_brackets(const rule_context& ctx);
std::uint16_t rule_symbols(const rule_context& ctx);

// The rarer characters tried after the chain, in this order.  Each adds its
// alternatives like a member and returns true when its answer is certain
// enough to end the dispatcher at once.
using after_chain_rule = bool (*)(const rule_context&);

bool rule_ff_ligature(const rule_context& ctx);  // U+FB00
bool rule_ae(const rule_context& ctx);           // U+00E6
bool rule_AE(const rule_context& ctx);           // U+00C6
bool rule_euro(const rule_context& ctx);         // U+20AC
bool rule_hash(const rule_context& ctx);         // #
bool rule_bullet(const rule_context& ctx);       // U+2022
bool rule_c_cedilla(const rule_context& ctx);    // U+00C7, U+00E7
bool rule_bar(const rule_context& ctx);          // |
bool rule_percent(const rule_context& ctx);      // %
bool rule_omega(const rule_context& ctx);        // U+03A9
bool rule_o_stroke(const rule_context& ctx);     // U+00D8, U+00F8
bool rule_cent(const rule_context& ctx);         // U+00A2
