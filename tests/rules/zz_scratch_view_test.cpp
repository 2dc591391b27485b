// scratch: not committed
#include <cstdio>
#include <cstdlib>
#include "rules/rule_page.h"
#include "rules/probes.h"

namespace {
// Chain members and after-chain rules have different function types, hence two tables. The name is
// the label that View prints in front of a rule's answers.
struct named { const char* n; rule_member m; };
const named members[] = {{"a", rule_a}, {"c", rule_c}, {"o", rule_o}, {"p", rule_p}, {"q", rule_q}, {"g", rule_g},
                         {"sym", rule_symbols}, {"B", rule_B}, {"b", rule_b}, {"F", rule_F}};
struct named_after { const char* n; after_chain_rule r; };
// These rules return a bool as well as leaving alternatives in the box, and View shows a true
// result as an exclamation mark after the name.
const named_after afters[] = {{"ff", rule_ff_ligature}, {"ae", rule_ae}, {"AE", rule_AE}, {"euro", rule_euro},
    {"hash", rule_hash}, {"bullet", rule_bullet}, {"ccedil", rule_c_cedilla}, {"bar", rule_bar},
    {"pct", rule_percent}, {"omega", rule_omega}, {"ostroke", rule_o_stroke}, {"cent", rule_cent}};

// ASCII codes print as the character itself, others as at least four hex digits, so 0xE6 comes out
// as U+00E6.
void put_code(unsigned c) { if (c < 128) std::printf("%c", c); else std::printf("U+%04X", c); }
}

// Prints what each rule, run by itself, gives each glyph of the page named by PAGE. It asserts
// nothing and is skipped when PAGE is unset.
TEST(ZZScratch, View) {
    const char* path = std::getenv("PAGE");
    if (!path) GTEST_SKIP();
    const char* only = std::getenv("ONLY");  // glyph indices "3,5" or empty
    bool dump = std::getenv("DUMP") != nullptr;
    rule_page page(path);
    int i = 0;
    for (rule_glyph& g : page.glyphs()) {
        box* b = g.b;
        // Commas around both the list and the index make only whole numbers match: with "13,5",
        // glyph 3 looks for ",3," and is passed over. The index must advance before the continue,
        // or later glyphs would be misnumbered.
        if (only) { char buf[16]; std::snprintf(buf, sizeof buf, ",%d,", i); std::string s = std::string(",") + only + ","; if (s.find(buf) == std::string::npos) { i++; continue; } }
        rule_context ctx; measure_rule_context(ctx, b, &g.image, page.page_job().thresholdValue);
        // The four guide lines are printed relative to the box's top row, so a negative value lies
        // above the box. Corners are inclusive, hence the + 1 in width and height.
        std::printf("#%d box %d,%d W=%d H=%d m=%d,%d,%d,%d asc=%d desc=%d holes=%d", i, b->x0, b->y0, b->x1-b->x0+1, b->y1-b->y0+1,
                    b->m1-b->y0, b->m2-b->y0, b->m3-b->y0, b->m4-b->y0, ctx.ascends, ctx.descends, ctx.holes.num);
        for (int h = 0; h < ctx.holes.num && h < 3; h++) std::printf(" [%d %d-%d %d-%d]", ctx.holes.hole[h].size, ctx.holes.hole[h].x0, ctx.holes.hole[h].x1, ctx.holes.hole[h].y0, ctx.holes.hole[h].y1);
        std::printf("\n  ->");
        for (const named& m : members) {
            page.run(g, m.m);
            if (b->numac) { std::printf(" %s:", m.n); for (int k = 0; k < b->numac; k++) { put_code(b->alt_code[k]); std::printf("=%d ", b->weights[k]); } }
        }
        for (const named_after& m : afters) {
            bool end = page.run_after(g, m.r);
            if (b->numac) { std::printf(" %s%s:", m.n, end ? "!" : ""); for (int k = 0; k < b->numac; k++) { put_code(b->alt_code[k]); std::printf("=%d ", b->weights[k]); } }
        }
        std::printf("\n");
        if (dump) {
            for (int y = 0; y < g.image.height; y++) {
                std::printf("  %3d ", y);
                // The picture uses a fixed limit of 160 for ink, while the context above is
                // measured with the page's own threshold.
                for (int x = 0; x < g.image.width; x++) std::printf("%c", g.image.pixels[x + y * g.image.width] < 160 ? '#' : '.');
                std::printf("\n");
            }
        }
        i++;
    }
}

#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>

// Scores the rules over every .pbm page in the directory PAGES against a .box file of the same
// base name, then prints totals per true character.
TEST(ZZScratch, Eval) {
    const char* dir = std::getenv("PAGES");
    if (!dir) GTEST_SKIP();
    const char* fails_for = std::getenv("FAILS");  // chars to list failures for (utf-32 codes comma list)
    std::vector<std::string> files;
    DIR* d = opendir(dir);
    while (dirent* e = readdir(d)) { std::string n = e->d_name; if (n.size() > 4 && n.substr(n.size()-4) == ".pbm") files.push_back(n); }
    closedir(d);
    // readdir promises no order; sorting keeps the printed listings in a repeatable order.
    std::sort(files.begin(), files.end());
    struct stat_t { int total = 0, right = 0, none = 0, wrong = 0; std::map<unsigned, int> as; };
    std::map<unsigned, stat_t> st;
    std::map<std::pair<unsigned, unsigned>, int> fp;  // (truth, code) with weight>=90 wrongly
    for (const std::string& f : files) {
        std::string path = std::string(dir) + "/" + f;
        std::ifstream bf(path.substr(0, path.size() - 4) + ".box");
        struct tb { unsigned c; int x0, y0, x1, y1; };
        std::vector<tb> truth; tb t;
        while (bf >> t.c >> t.x0 >> t.y0 >> t.x1 >> t.y1) truth.push_back(t);
        rule_page page(path);
        // owner gives each glyph its truth entry, or -1 for none; count tells how many glyphs fell
        // into each entry.
        std::vector<int> owner(page.glyphs().size(), -1), count(truth.size(), 0);
        for (size_t gi = 0; gi < page.glyphs().size(); gi++) {
            box* b = page.glyphs()[gi].b;
            int cx = (b->x0 + b->x1) / 2, cy = (b->y0 + b->y1) / 2;
            // A glyph belongs to the first truth rectangle holding its centre, whose right and
            // bottom edges are exclusive.
            for (size_t k = 0; k < truth.size(); k++)
                if (cx >= truth[k].x0 && cx < truth[k].x1 && cy >= truth[k].y0 && cy < truth[k].y1) { owner[gi] = (int)k; count[k]++; break; }
        }
        for (rule_glyph& g : page.glyphs()) {
            box* b = g.b;
            int best = owner[&g - &page.glyphs()[0]];
            // Glyphs without a truth entry, or sharing one with another piece, are left out of the
            // totals, so segmentation errors do not count against the rules.
            if (best < 0 || count[best] != 1) continue;
            unsigned tc = truth[best].c;
            if (std::getenv("ASPECT") && (tc == 'O' || tc == '0' || tc == 'o')) std::printf("ASPECT %c %d %s\n", tc, 100 * (b->x1 - b->x0 + 1) / (b->y1 - b->y0 + 1), f.c_str());
            std::map<unsigned, int> alt;
            // alt keeps the highest weight any rule gave a code: 90 from one and 98 from another
            // leaves 98.
            for (const named& m : members) { page.run(g, m.m); for (int k = 0; k < b->numac; k++) alt[b->alt_code[k]] = std::max(alt[b->alt_code[k]], b->weights[k]); }
            for (const named_after& m : afters) { page.run_after(g, m.r); for (int k = 0; k < b->numac; k++) alt[b->alt_code[k]] = std::max(alt[b->alt_code[k]], b->weights[k]); }
            int top = 0; for (auto& [c, w] : alt) top = std::max(top, w);
            stat_t& s = st[tc]; s.total++;
            bool listed = false;
            if (fails_for) { std::string ff = std::string(",") + fails_for + ","; listed = ff.find("," + std::to_string(tc) + ",") != std::string::npos; }
            // The count test must come first, because alt[tc] would insert a zero entry for a code
            // no rule gave. A tie for the top still counts as right, but a top below 95 goes to
            // wrong and is listed as LOW.
            if (alt.count(tc) && alt[tc] == top && top >= 95) s.right++;
            else if (alt.count(tc) && alt[tc] == top) { s.wrong++; if (listed) std::printf("LOW %s #%d: %d\n", f.c_str(), (int)(&g - &page.glyphs()[0]), top); }
            else if (alt.empty()) { s.none++; if (listed) std::printf("NONE %s #%d\n", f.c_str(), (int)(&g - &page.glyphs()[0])); }
            else { s.wrong++; if (listed) { std::printf("WRONG %s #%d:", f.c_str(), (int)(&g - &page.glyphs()[0])); for (auto& [c, w] : alt) { std::printf(" "); put_code(c); std::printf("=%d", w);} std::printf("\n"); } }
            // Counted even when the true code won, so a strong rival shows up here too.
            for (auto& [c, w] : alt) if (c != tc && w >= 90) { fp[{tc, c}]++; if (listed) {} }
            for (auto& [c, w] : alt) if (c != tc) s.as[c]++;
        }
    }
    for (auto& [c, s] : st) {
        put_code(c); std::printf(": %d/%d right, %d none, %d wrong;", s.right, s.total, s.none, s.wrong);
        for (auto& [c2, n] : s.as) { std::printf(" "); put_code(c2); std::printf("x%d", n); }
        std::printf("\n");
    }
    std::printf("false >=90:");
    for (auto& [k, n] : fp) { std::printf(" "); put_code(k.first); std::printf("->"); put_code(k.second); std::printf(":%d", n); }
    std::printf("\n");
}
