// Dotted and dashed rules: rows (or columns) of small similar marks at an
// even pitch with nothing between them, as in dotted table borders, dotted
// grid lines of a chart and dotted rules between paragraphs.
#pragma once

#include <vector>

#include "segment/non_text.h"

// One flag per box of t: 1 for a mark of a dotted or dashed rule.
std::vector<char> find_dotted_rules(const box_table& t, const text_measures& m);
