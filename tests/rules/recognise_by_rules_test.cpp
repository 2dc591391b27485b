// The dispatcher: the chain as a table in dispatcher order, the stop at
// the first certain member, the digits-only switch, the return of a
// certain mark before the chain, and the final selection's complaint about
// a rule that names a code without adding it.
#include "rules/recognise_by_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codes/stderr_capture.h"
#include "fixtures/ascii_pix.h"
#include "main/job.h"
#include "pgm2asc/alternatives.h"
#include "rules/rule_chain.h"
#include "rules/truth_glyphs.h"

namespace {

TEST(RuleChain, TableListsTheMembersInDispatcherOrder) {
    // Each step by name and by function: two members swapped in the
    // table, names kept, would run each other's rules.
    const chain_step order[] = {
        {"e", rule_e},   {"f", rule_f},   {"B", rule_B},   {"b", rule_b},   {"d", rule_d},
        {"F", rule_F},   {"u", rule_u},   {"mu", rule_mu}, {"v", rule_v},   {"r", rule_r},
        {"m", rule_m},   {"t", rule_t},   {"s", rule_s},   {"g", rule_g},   {"x", rule_x},
        {"y", rule_y},   {"z", rule_z},   {"w", rule_w},   {"a", rule_a},   {"c", rule_c},
        {"l", rule_l},   {"o", rule_o},   {"p", rule_p},   {"q", rule_q},   {"ij", rule_ij},
        {"n", rule_n},   {"M", rule_M},   {"N", rule_N},   {"h", rule_h},   {"H", rule_H},
        {"k", rule_k},   {"K", rule_K},   {"digits", rule_digits}, {"brackets", rule_brackets},
        {"symbols", rule_symbols},
    };
    const auto chain = rule_chain();
    ASSERT_EQ(chain.size(), std::size(order));
    for (size_t i = 0; i < chain.size(); i++) {
        EXPECT_STREQ(chain[i].name, order[i].name) << "step " << i + 1;
        EXPECT_EQ(chain[i].member, order[i].member) << "step " << i + 1 << " (" << order[i].name << ")";
    }
    const after_chain_step after[] = {
        {"ff", rule_ff_ligature}, {"ae", rule_ae},     {"AE", rule_AE},
        {"euro", rule_euro},      {"hash", rule_hash}, {"bullet", rule_bullet},
        {"c_cedilla", rule_c_cedilla}, {"bar", rule_bar}, {"percent", rule_percent},
        {"omega", rule_omega},    {"o_stroke", rule_o_stroke}, {"cent", rule_cent},
    };
    ASSERT_EQ(after_chain().size(), std::size(after));
    for (size_t i = 0; i < std::size(after); i++) {
        EXPECT_STREQ(after_chain()[i].name, after[i].name);
        EXPECT_EQ(after_chain()[i].rule, after[i].rule) << after[i].name;
    }
}

// Test-only members that record which of them ran.
std::vector<std::string> ran;
std::uint16_t add_x_99(const rule_context& ctx) {
    ran.push_back("x99");
    ctx.out.add('x', 99);
    return ctx.box->c;
}
std::uint16_t add_y_100(const rule_context& ctx) {
    ran.push_back("y100");
    ctx.out.add('y', 100);
    return ctx.box->c;
}
std::uint16_t nothing(const rule_context& ctx) {
    ran.push_back("nothing");
    return ctx.box->c;
}

class Dispatcher : public ::testing::Test {
protected:
    job j{};
    job* saved = nullptr;
    box b{};
    pix page{};

    void SetUp() override {
        saved = current_job;
        job_init(&j);
        current_job = &j;
        page = make_blank_pix(8, 8);
        clear_marks(page);
        b.c = UNKNOWN;
        b.x0 = 3, b.x1 = 3, b.y0 = 3, b.y1 = 3;
        b.image = &page;
        ran.clear();
    }
    void TearDown() override {
        box_free_alternatives(&b);
        free_pix(page);
        job_free(&j);
        current_job = saved;
    }
};

TEST_F(Dispatcher, ChainEndsAtTheFirstCertainMember) {
    const chain_step chain[] = {{"x", add_x_99}, {"nothing", nothing}, {"y", add_y_100}, {"after", nothing}};
    rule_context ctx;
    measure_rule_context(ctx, &b, &page, 160);
    std::uint16_t result = 0;
    EXPECT_TRUE(run_rule_chain(ctx, chain, result));
    EXPECT_EQ(result, 'y');
    EXPECT_EQ(ran, (std::vector<std::string>{"x99", "nothing", "y100"}));
}

TEST_F(Dispatcher, ChainWithoutACertainMemberRunsToTheEnd) {
    const chain_step chain[] = {{"x", add_x_99}, {"nothing", nothing}};
    rule_context ctx;
    measure_rule_context(ctx, &b, &page, 160);
    std::uint16_t result = 0;
    EXPECT_FALSE(run_rule_chain(ctx, chain, result));
    EXPECT_EQ(result, 'x');
    EXPECT_EQ(ran.size(), 2u);
}

// A one-pixel white box on no line: no rule adds anything.  When the box
// already names a code that none of its alternatives holds, the final
// selection complains and returns the code.
TEST_F(Dispatcher, CodeWithoutAlternativesIsReported) {
    pix own = make_blank_pix(1, 1);
    clear_marks(own);
    std::uint16_t r = 0;
    EXPECT_EQ(capture_stderr([&] { r = recognise_by_rules(&b, &own, 160); }), "");
    EXPECT_EQ(r, UNKNOWN);
    b.c = 'Q';
    EXPECT_EQ(capture_stderr([&] { r = recognise_by_rules(&b, &own, 160); }), "<!--ERROR 576-->");
    EXPECT_EQ(r, 'Q');
    free_pix(own);
}

const char* const kTruth = TARN_SOURCE_DIR "/tests/data/punct.txt";

// With digits only, nothing after the punctuation rules but the digit
// member runs: a v stays unknown, a comma is still a comma.
TEST(DispatcherOnPage, DigitsOnlyRunsOnlyTheDigitMember) {
    rule_page vpage(TARN_SOURCE_DIR "/tests/data/core-v-dejavu-sans.pbm");
    auto vs = pair_with_truth(vpage, TARN_SOURCE_DIR "/tests/data/core-v.txt");
    truth_glyph* v = find_glyph(vs, U'v');
    ASSERT_NE(v, nullptr);
    const int thr = vpage.page_job().thresholdValue;
    rule_page::reset(v->g->b);
    EXPECT_EQ(recognise_by_rules(v->g->b, &v->g->image, thr), 'v');
    vpage.page_job().digits_only = 1;
    rule_page::reset(v->g->b);
    recognise_by_rules(v->g->b, &v->g->image, thr);
    EXPECT_EQ(v->g->b->numac, 0);

    rule_page ppage(TARN_SOURCE_DIR "/tests/data/punct-nimbus-sans.pbm");
    ppage.page_job().digits_only = 1;
    auto ps = pair_with_truth(ppage, kTruth);
    truth_glyph* comma = find_glyph(ps, U',');
    ASSERT_NE(comma, nullptr);
    rule_page::reset(comma->g->b);
    recognise_by_rules(comma->g->b, &comma->g->image, ppage.page_job().thresholdValue);
    EXPECT_EQ(rule_page::weight_of(comma->g->b, ','), 100);
}

// A certain mark (here a comma of weight 100) is returned before the
// chain; an uncertain one (a dot, 99 at most) goes through the final
// selection, which sets the box's code to the best alternative.
TEST(DispatcherOnPage, MarksAndFinalSelection) {
    rule_page page(TARN_SOURCE_DIR "/tests/data/punct-nimbus-sans.pbm");
    auto glyphs = pair_with_truth(page, kTruth);
    const int thr = page.page_job().thresholdValue;
    truth_glyph* comma = find_glyph(glyphs, U',');
    truth_glyph* dot = find_glyph(glyphs, U'.');
    ASSERT_TRUE(comma && dot);
    rule_page::reset(comma->g->b);
    EXPECT_EQ(recognise_by_rules(comma->g->b, &comma->g->image, thr), ',');
    rule_page::reset(dot->g->b);
    EXPECT_EQ(recognise_by_rules(dot->g->b, &dot->g->image, thr), '.');
    EXPECT_EQ(dot->g->b->c, '.');
    EXPECT_EQ(dot->g->b->weights[0], 99);
    EXPECT_EQ(rule_page::weight_of(dot->g->b, ','), 95);  // the comma rule agreed, weaker
}

}  // namespace
