// The decoders on element widths built from the published tables: every
// Code 128 code set with its shifts and switches, control characters,
// check symbols; EAN-13 with every leading digit, UPC-A, EAN-8 and the
// add-ons; Code 39 with its check character; widths disturbed by a pixel;
// widths that fit no symbology; spread and thinned widths, and flipped
// digits, broken parities and missing guards that must give no read.
#include "barcode/decoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bar_encoder.h"
#include "barcode/barcode.h"
#include "codes/stderr_capture.h"

namespace {

using namespace bar_encoder;

std::string attr(const std::string& element, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const auto p = element.find(key);
    if (p == std::string::npos) return "<none>";
    const auto q = element.find('"', p + key.size());
    return element.substr(p + key.size(), q - p - key.size());
}

std::string code_of(const std::optional<std::string>& r) { return r ? attr(*r, "code") : "<null>"; }

// Moves every element by -1, 0 or +1 pixel in a fixed irregular order.
std::vector<int> jitter(std::vector<int> w) {
    static const int offsets[] = {1, -1, 0, 1, 0, -1, -1, 1, 0};
    for (std::size_t i = 0; i + 1 < w.size(); i++) w[i] += offsets[(i * 7 + 3) % 9];
    return w;
}

std::vector<int> as_modules(const char* bits) {
    std::vector<int> w;
    for (const char* p = bits; *p;) {
        const char* q = p;
        while (*q == *p) q++;
        w.push_back(static_cast<int>(q - p));
        p = q;
    }
    return w;
}

}  // namespace

TEST(BarcodeTables, Code128EntriesAsTheStandardPrintsThem) {
    const struct {
        int value;
        const char* bits;
    } cases[] = {{0, "11011001100"},   {1, "11001101100"},  {103, "11010000100"},
                 {104, "11010010000"}, {105, "11010011100"}, {106, "1100011101011"}};
    for (const auto& c : cases) {
        const std::vector<int> w = as_modules(c.bits);
        const auto& p = barcode_tables::code128_patterns[static_cast<std::size_t>(c.value)];
        for (std::size_t i = 0; i < w.size(); i++) EXPECT_EQ(w[i], p[i]) << "value " << c.value << " element " << i;
    }
}

TEST(Code128, CodeSetsShiftsAndSwitches) {
    // Values: set A 0..63 = ' '..'_', 64..95 = control 0..31; set B 0..95 =
    // ' '..DEL; set C pairs of digits; 98 shift, 99 to C, 100 to B (in C
    // and A), 101 to A (in C and B).
    const struct {
        const char* name;
        std::vector<int> values;
        std::string text;
    } cases[] = {
        {"set C digits", {105, 12, 34}, "1234"},
        {"set B text", {104, 40, 69, 76, 76, 79, 0, 33}, "Hello A"},
        {"set A upper case and digits", {103, 33, 34, 16, 17}, "AB01"},
        {"set A control characters", {103, 64, 95, 68, 33}, "^@^_^DA"},
        {"set B to C and back", {104, 33, 99, 12, 34, 100, 66}, "A1234b"},
        {"set C to A", {105, 56, 101, 33, 77}, "56A^M"},
        {"set A to C, C to B", {103, 33, 99, 0, 100, 65}, "A00a"},
        {"set B to A", {104, 65, 101, 65}, "a^A"},
        {"set A to B", {103, 65, 100, 65}, "^Aa"},
        {"shift in A reads one symbol in B", {103, 33, 98, 65, 65}, "Aa^A"},
        {"shift in B reads one symbol in A", {104, 65, 98, 64, 65}, "a^@a"},
        {"function codes give nothing", {104, 33, 102, 96, 97, 34}, "AB"},
        {"set C function code gives nothing", {105, 12, 102, 34}, "1234"},
    };
    for (const auto& c : cases) {
        const std::vector<int> w = code128(c.values, 2);
        const auto r = decode_code128(w, bars(w));
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(code_of(r), c.text) << c.name;
        EXPECT_EQ(attr(*r, "crc"), "0") << c.name;
        EXPECT_EQ(attr(*r, "chars"), std::to_string(c.text.size())) << c.name;
        EXPECT_EQ(attr(*r, "error"), "0.000") << c.name;
    }
}

TEST(Code128, ExactElementForm) {
    const std::vector<int> w = code128({105, 12, 34}, 3);
    EXPECT_EQ(decode_code128(w, bars(w)).value_or(""),
              "<barcode type=\"128\" chars=\"4\" code=\"1234\" crc=\"0\" error=\"0.000\" />");
}

TEST(Code128, WrongCheckSymbolGivesNonZeroCrc) {
    // 105 + 1·12 + 2·34 = 185, so the check symbol is 185 mod 103 = 82.
    const std::vector<int> w = code128({105, 12, 34}, 2, 5);
    const auto r = decode_code128(w, bars(w));
    ASSERT_TRUE(r);
    EXPECT_EQ(code_of(r), "1234");
    EXPECT_EQ(attr(*r, "crc"), "77");  // (185 + 103 - 5) mod 103
}

TEST(Code128, QuotesAndAmpersandsStayInsideTheAttribute) {
    // '"' is value 2 and '&' value 6 in set B.
    const std::vector<int> w = code128({104, 2, 6, 28}, 2);
    const auto r = decode_code128(w, bars(w));
    ASSERT_TRUE(r);
    EXPECT_NE(r->find("code=\"&quot;&amp;&lt;\""), std::string::npos) << *r;
    EXPECT_EQ(attr(*r, "chars"), "3");
}

TEST(Code128, SymbolMatchingNoPatternIsReportedAndSkipped) {
    // One element so wide that every pattern is 10^8 away needs a symbol
    // of some 2730 bars (it then dwarfs all the others, which read as
    // whatever pattern is nearest).
    std::vector<int> values = {104, 33};
    for (int i = 0; i < 909; i++) values.push_back(34);
    std::vector<int> w = code128(values, 1);
    w[6 + 2] = 1 << 30;  // inside the first data symbol
    std::optional<std::string> r;
    const std::string err = capture_stderr([&] { r = decode_code128(w, bars(w)); });
    EXPECT_EQ(err.substr(0, 7), " =107? ");
    ASSERT_TRUE(r);
    EXPECT_NE(attr(*r, "crc"), "0");
}

TEST(Code128, OnePixelOffStillDecodes) {
    for (const auto& values : std::vector<std::vector<int>>{{105, 12, 34, 56}, {104, 40, 69, 76, 76, 79}}) {
        const std::vector<int> w = jitter(code128(values, 4));
        const auto clean = code128(values, 4);
        EXPECT_EQ(code_of(decode_code128(w, bars(w))), code_of(decode_code128(clean, bars(clean))));
        EXPECT_EQ(attr(*decode_code128(w, bars(w)), "crc"), "0");
    }
}

TEST(Ean, Ean13WithEveryLeadingDigit) {
    for (char lead = '0'; lead <= '9'; lead++) {
        std::string digits = std::string(1, lead) + "40063813339";
        digits += ean_check(digits);
        const std::vector<int> w = ean(digits, 2);
        ASSERT_EQ(bars(w), 30);
        const auto r = decode_ean(w, 30);
        ASSERT_TRUE(r) << digits;
        EXPECT_EQ(*r, "<barcode type=\"UPC\" chars=\"13\" code=\"" + digits + "\" crc=\"0\" error=\"0.000\" />");
    }
}

TEST(Ean, UpcAReadsWithLeadingZeroAndEan8WithOne) {
    const std::string upc = "036000291452";  // UPC-A, its check digit 2
    const std::vector<int> wu = ean("0" + upc, 3);
    EXPECT_EQ(code_of(decode_ean(wu, 30)), "0" + upc);
    EXPECT_EQ(attr(*decode_ean(wu, 30), "crc"), "0");

    const std::string ean8 = "96385074";
    const std::vector<int> w8 = ean(ean8, 3);
    ASSERT_EQ(bars(w8), 22);
    const auto r = decode_ean(w8, 22);
    ASSERT_TRUE(r);
    EXPECT_EQ(attr(*r, "chars"), "9");
    EXPECT_EQ(code_of(r), "0" + ean8);
    EXPECT_EQ(attr(*r, "crc"), "0");
}

TEST(Ean, WrongCheckDigitAndDisturbedWidths) {
    const std::vector<int> bad = ean("4006381333932", 2);
    EXPECT_EQ(attr(*decode_ean(bad, 30), "crc"), "9");
    const std::vector<int> w = jitter(ean("4006381333931", 3));
    EXPECT_EQ(code_of(decode_ean(w, 30)), "4006381333931");
}

TEST(Ean, BadGuardRejects) {
    std::vector<int> w = ean("4006381333931", 2);
    w[1] = 6;  // the start guard's space, three modules
    EXPECT_FALSE(decode_ean(w, 30));
    w = ean("4006381333931", 2);
    w[29] = 8;  // inside the middle guard
    EXPECT_FALSE(decode_ean(w, 30));
}

TEST(EanAddon, TwoAndFiveDigits) {
    for (const std::string digits : {"00", "07", "16", "02", "53", "99"}) {
        const std::vector<int> w = ean_addon(digits, 2);
        ASSERT_EQ(bars(w), 7);
        EXPECT_EQ(decode_ean_addon(w, 7).value_or(""),
                  "<barcode type=\"UPC_addon\" chars=\"2\" code=\"" + digits + "\" error=\"0.000\" />");
    }
    for (const std::string digits : {"52495", "32890", "95071", "00000", "79275"}) {
        const std::vector<int> w = ean_addon(digits, 3);
        ASSERT_EQ(bars(w), 16);
        EXPECT_EQ(code_of(decode_ean_addon(w, 16)), digits);
        EXPECT_EQ(code_of(decode_ean_addon(jitter(w), 16)), digits);
    }
}

TEST(Code39, TextWithStartStopAndCheckCharacter) {
    const struct {
        std::string text;
        char crc;
    } cases[] = {
        {"*AB*", 'A'},        // the check position holds B; A alone has value 10
        {"*KK*", 'K'},        // data K (20) is its own check character
        {"*CODE39W*", 'W'},   // C12 O24 D13 E14 3 3 9 9 → 75 mod 43 = 32, W
        {"*-. $/+%0*", 'F'},  // 36 + 37 + ... + 42 = 273 mod 43 = 15
    };
    for (const auto& c : cases) {
        for (int ratio : {2, 3}) {
            const std::vector<int> w = code39(c.text, 2, ratio);
            const auto r = decode_code39(w, bars(w));
            ASSERT_TRUE(r) << c.text << " ratio " << ratio;
            EXPECT_EQ(code_of(r), c.text);
            EXPECT_EQ(attr(*r, "crc"), std::string(1, c.crc)) << c.text;
            EXPECT_EQ(attr(*r, "chars"), std::to_string(c.text.size()));
        }
    }
    const std::vector<int> w = code39("*AB*", 3);
    EXPECT_EQ(decode_code39(w, bars(w)).value_or(""),
              "<barcode type=\"39\" chars=\"4\" code=\"*AB*\" crc=\"A\" error=\"0.000\" />");
    EXPECT_EQ(code_of(decode_code39(jitter(code39("*X1.1T*", 3)), 35)), "*X1.1T*");
}

TEST(Code39, UnreadableDataCharacterLeavesTheCheckUnknown) {
    std::vector<int> w = code39("*ABC*", 2);
    // Four wide elements in the A: no character has them.
    w[10 + 1] = 6;
    const auto r = decode_code39(w, bars(w));
    ASSERT_TRUE(r);
    EXPECT_EQ(code_of(r), "*?BC*");
    EXPECT_EQ(attr(*r, "crc"), "?");
}

TEST(Code39, WithoutStartAndStopItIsNoCode39) {
    const std::vector<int> w = code39("ABC", 2);
    EXPECT_FALSE(decode_code39(w, bars(w)));
}

TEST(Decoders, WidthsThatFitNoSymbologyGiveNothing) {
    // Strokes of one width and one gap, as "IIIIIII" or "|||||||" give.
    for (int n : {7, 10, 15, 16, 22, 30, 31, 40}) {
        std::vector<int> w(2 * static_cast<std::size_t>(n), 5);
        for (std::size_t i = 1; i < w.size(); i += 2) w[i] = 8;
        w.back() = 0;
        EXPECT_FALSE(decode_code128(w, n)) << n;
        EXPECT_FALSE(decode_ean(w, n)) << n;
        EXPECT_FALSE(decode_ean_addon(w, n)) << n;
        EXPECT_FALSE(decode_code39(w, n)) << n;
    }
    // Wrong bar counts for the symbology, too few widths, negative widths,
    // all zero.
    const std::vector<int> e13 = ean("4006381333931", 2);
    EXPECT_FALSE(decode_ean(e13, 28));
    EXPECT_FALSE(decode_ean(std::vector<int>(e13.begin(), e13.begin() + 40), 30));
    const std::vector<int> c128 = code128({105, 12, 34}, 2);
    EXPECT_FALSE(decode_code128(c128, bars(c128) - 3 + 1));
    std::vector<int> negative = c128;
    negative[4] = -3;
    EXPECT_FALSE(decode_code128(negative, bars(negative)));
    EXPECT_FALSE(decode_ean_addon(std::vector<int>(14, 0), 7));
    EXPECT_FALSE(decode_code39(std::vector<int>(30, 0), 15));
    EXPECT_FALSE(decode_code128(std::vector<int>{}, 0));
}

TEST(SortIndicesDesc, RanksFromTheLargestAndKeepsTiesInOrder) {
    const int values[] = {3, 9, 3, 9, 1, 5};
    int idx[6];
    sort_indices_desc(values, idx, 6);
    EXPECT_EQ(std::vector<int>(idx, idx + 6), (std::vector<int>{1, 3, 5, 0, 2, 4}));
}

// Ink spread and thinning: every bar wider (or narrower) by the same amount
// and every space narrower (or wider) by it, as a printer or a scanner
// makes them.  The element sums the decoders match on keep their size.
namespace {

std::vector<int> spread_by(std::vector<int> w, int px) {
    for (std::size_t i = 0; i + 1 < w.size(); i++) w[i] += i % 2 == 0 ? px : -px;
    return w;
}

// Spread, then a pixel of jitter: ink and the pixel grid together.
std::vector<int> spread_jittered(const std::vector<int>& w, int px) { return jitter(spread_by(w, px)); }

struct symbol_case {
    const char* name;
    std::vector<int> widths;  // at 10 pixels a module
    std::string code;
};

std::vector<symbol_case> symbols_at_ten() {
    return {
        {"EAN-13", ean("4006381333931", 10), "4006381333931"},
        {"EAN-13 leading 7 (1/7 and 2/8 digits)", ean("7812871287120", 10), "7812871287120"},
        {"UPC-A", ean("0036000291452", 10), "0036000291452"},
        {"EAN-8", ean("96385074", 10), "096385074"},
        {"EAN-2", ean_addon("07", 10), "07"},
        {"EAN-5", ean_addon("52495", 10), "52495"},
        {"Code 128 set A", code128({103, 33, 34, 16, 17, 68}, 10), "AB01^D"},
        {"Code 128 set B", code128({104, 40, 69, 76, 76, 79}, 10), "Hello"},
        {"Code 128 set C", code128({105, 12, 34, 56, 78}, 10), "12345678"},
        {"Code 39 2:1", code39("*X1.1T*", 10, 2), "*X1.1T*"},
        {"Code 39 3:1", code39("*CODE39W*", 10, 3), "*CODE39W*"},
    };
}

std::optional<std::string> decode_any(const std::vector<int>& w) {
    bar_row row;
    row.bars = bars(w);
    row.widths = w;
    int total = 0;
    for (int v : w) total += v;
    return decode_widths(row, total);
}

}  // namespace

TEST(SpreadInk, EverySymbologyReadsThroughSpreadAndThinning) {
    const struct {
        const char* name;
        std::vector<int> (*distort)(const std::vector<int>&, int);
        int px;
    } distortions[] = {
        {"spread 30%", [](const std::vector<int>& w, int px) { return spread_by(w, px); }, 3},
        {"thinned 30%", [](const std::vector<int>& w, int px) { return spread_by(w, px); }, -3},
        {"spread 20% and jitter", spread_jittered, 2},
        {"thinned 20% and jitter", spread_jittered, -2},
    };
    for (const auto& s : symbols_at_ten()) {
        for (const auto& d : distortions) {
            const auto r = decode_any(d.distort(s.widths, d.px));
            ASSERT_TRUE(r) << s.name << ", " << d.name;
            EXPECT_EQ(code_of(r), s.code) << s.name << ", " << d.name;
            EXPECT_TRUE(barcode_read(*r)) << s.name << ", " << d.name << ": " << *r;
        }
    }
}

TEST(SpreadInk, SpreadStillShowsInTheError) {
    // The error measures the widths against their modules, as before: a
    // spread print decodes, but not as a perfect one.
    const std::vector<int> w = spread_by(ean("4006381333931", 10), 3);
    const auto r = decode_ean(w, 30);
    ASSERT_TRUE(r);
    EXPECT_NE(attr(*r, "error"), "0.000");
}

// A flipped digit, a wrong parity or a missing guard, under the same
// distortions: never a read.
namespace {

// The widths of an EAN digit's four elements replaced by another
// pattern's (index into the L/G table), at the digit's position k.
std::vector<int> with_ean_digit(std::vector<int> w, int n, int k, int pattern, int module) {
    int at = 3 + 4 * k;
    if (k >= (n - 6) / 4) at += 5;  // right half, after the middle guard
    for (int i = 0; i < 4; i++)
        w[static_cast<std::size_t>(at + i)] =
            module * barcode_tables::ean_digit_patterns[static_cast<std::size_t>(pattern)][static_cast<std::size_t>(i)];
    return w;
}

}  // namespace

TEST(SpreadInk, FlippedDigitsAndBrokenParitiesGiveNoRead) {
    // 4006381333931: left digits 006381 (parity LGLLGG for the leading 4),
    // right 333931.
    const std::vector<int> e13 = ean("4006381333931", 10);
    const std::vector<int> e8 = ean("96385074", 10);
    const std::vector<int> lead0 = ean("0036000291452", 10);  // LLLLLL
    const struct {
        const char* name;
        std::vector<int> widths;
        bool decodes;  // with a crc that fails; else no element at all
    } cases[] = {
        {"EAN-13 digit 3 becomes 8 (L)", with_ean_digit(e13, 30, 3, 8, 10), true},
        {"EAN-13 right digit 9 becomes 1", with_ean_digit(e13, 30, 9, 1, 10), true},
        {"EAN-13 right digit G-coded", with_ean_digit(e13, 30, 8, 13, 10), false},
        {"UPC-A last left digit G-coded: LLLLLG names no leading digit", with_ean_digit(lead0, 30, 5, 10, 10), false},
        {"EAN-8 left digit G-coded", with_ean_digit(e8, 22, 1, 16, 10), false},
        {"EAN-8 digit flipped", with_ean_digit(e8, 22, 2, 5, 10), true},
    };
    for (const auto& c : cases) {
        for (int px : {0, 3, -3}) {
            const std::vector<int> w = spread_by(c.widths, px);
            const auto r = decode_ean(w, bars(w));
            EXPECT_EQ(r.has_value(), c.decodes) << c.name << ", spread " << px << ": " << r.value_or("");
            if (r) {
                EXPECT_FALSE(barcode_read(*r)) << c.name << ", spread " << px << ": " << *r;
            }
        }
    }
}

TEST(SpreadInk, AddOnParityMustMatchItsChecksum) {
    // "07": 7 mod 4 = 3, both digits G-coded; "52495": checksum 3·(5+4+5) +
    // 9·(2+9) = 141, the parity of 1: GLGLL.
    std::vector<int> two = ean_addon("07", 10);
    for (int i = 0; i < 4; i++)  // the first digit L-coded instead
        two[static_cast<std::size_t>(3 + i)] = 10 * (bar_encoder::ean_l[0][i] - '0');
    std::vector<int> five = ean_addon("52495", 10);
    std::reverse(five.begin() + 9, five.begin() + 13);  // the second digit's parity flipped
    std::vector<int> digit = ean_addon("52495", 10);
    for (int i = 0; i < 4; i++)  // 5 read as 3, G-coded as the 5 is: checksum 135, parity LLGGL
        digit[static_cast<std::size_t>(3 + i)] = 10 * barcode_tables::ean_digit_patterns[13][static_cast<std::size_t>(i)];
    for (int px : {0, 3, -3}) {
        EXPECT_FALSE(decode_ean_addon(spread_by(two, px), 7)) << px;
        EXPECT_FALSE(decode_ean_addon(spread_by(five, px), 16)) << px;
        EXPECT_FALSE(decode_ean_addon(spread_by(digit, px), 16)) << px;
    }
}

TEST(SpreadInk, Code128WithoutItsStartOrStopOrWithAWrongSymbolIsNoRead) {
    const std::vector<int> good = code128({104, 40, 69, 76, 76, 79}, 10);
    std::vector<int> flipped = good;
    // 'l' (76) read as 'm' (77) in the third data symbol.
    for (int i = 0; i < 6; i++)
        flipped[static_cast<std::size_t>(6 * 3 + i)] = 10 * barcode_tables::code128_patterns[77][static_cast<std::size_t>(i)];
    // A data symbol (40) where the start belongs.
    std::vector<int> no_start = good;
    for (int i = 0; i < 6; i++)
        no_start[static_cast<std::size_t>(i)] = 10 * barcode_tables::code128_patterns[40][static_cast<std::size_t>(i)];
    // A data symbol (40) where the stop belongs, its final bar still there.
    std::vector<int> no_stop = good;
    for (int i = 0; i < 6; i++)
        no_stop[no_stop.size() - 8 + static_cast<std::size_t>(i)] =
            10 * barcode_tables::code128_patterns[40][static_cast<std::size_t>(i)];
    for (int px : {0, 3, -3}) {
        const auto r = decode_code128(spread_by(flipped, px), bars(flipped));
        ASSERT_TRUE(r) << px;
        EXPECT_EQ(code_of(r), "Hemlo");
        EXPECT_FALSE(barcode_read(*r)) << *r;
        EXPECT_FALSE(decode_code128(spread_by(no_start, px), bars(no_start))) << px;
        EXPECT_FALSE(decode_code128(spread_by(no_stop, px), bars(no_stop))) << px;
    }
}

TEST(SpreadInk, Code39WithAnUnreadableOrMisplacedCharacterIsNoRead) {
    std::vector<int> w = code39("*ABC*", 10, 3);
    w[10 + 1] = 30;  // four wide elements in the A
    const auto r = decode_code39(w, bars(w));
    ASSERT_TRUE(r);
    EXPECT_FALSE(barcode_read(*r));
    const std::vector<int> star = code39("*A*B*", 10, 3);
    const auto s = decode_code39(star, bars(star));
    ASSERT_TRUE(s);
    EXPECT_EQ(code_of(s), "*A*B*");
    EXPECT_FALSE(barcode_read(*s));
    EXPECT_TRUE(barcode_read(*decode_code39(code39("*AB*", 10, 3), 20)));
}

TEST(Ean, SymbolReadFromTheOtherEndIsTurnedRound) {
    // Upside down on the page, the right half comes first and its digits
    // read as G-coded ones: the widths are turned round and read again.
    for (const std::string digits : {"4006381333931", "0036000291452", "96385074"}) {
        std::vector<int> w = spread_by(ean(digits, 10), 2);
        std::reverse(w.begin(), w.end() - 1);
        const auto r = decode_ean(w, bars(w));
        ASSERT_TRUE(r) << digits;
        EXPECT_EQ(code_of(r), digits.size() == 8 ? "0" + digits : digits);
        EXPECT_TRUE(barcode_read(*r)) << *r;
    }
}
