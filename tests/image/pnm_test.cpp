// The PNM reader: the six forms, header syntax, wide samples, short and
// broken input, several images in one stream, files, standard input and
// converter pipes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "image/converter.h"
#include "image/pnm.h"
#include "image_io_fixtures.h"

using namespace image_io_test;
using namespace std::string_literals;

namespace {

// Literals that contain a zero byte carry the s suffix, because a plain literal would be cut at
// the first zero when turned into bytes. The pixels are listed row by row, one grey value each.
struct raster_case {
    const char* what;
    std::string bytes;
    int width, height;
    std::vector<int> pixels;
};

// Reads c.bytes as the only image of a stream and checks that it comes out
// whole with c's size and pixels; r, bpp and whether the reader still held
// the stream open right after the read are left for further checks.
void expect_single_image(const raster_case& c, read_outcome& r, int& bpp, bool& stream_open) {
    memory_input in(c.bytes);
    owned_pix p;
    r = read_next("memory", &p);
    // These two are set before the first ASSERT, which returns from this function on failure, so
    // the caller gets both values even when the read went wrong.
    bpp = p.bpp;
    stream_open = pnm_stream_is_open();
    ASSERT_EQ(r.fatal_status, 0) << r.messages;
    // A result of 0 means the image was the last of its stream, 1 means another one follows, and
    // -1 means there was no image at all.
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(pixels_of(p), c.pixels);
}

// Grey of a colour pixel, worked out by hand from the luminance weights.
constexpr int RED = 127, GREEN = 99, BLUE = 29, DARK_SLATE = 16;  // (10, 20, 30)

// In the bit forms a 1 is dark. The P4 bytes 5f and df start with 010 and 110, which gives 255 0
// 255 and 0 0 255; the five low bits of each are padding and must not reach the pixels. At ten
// pixels wide the second byte of a row supplies two pixels and six padding bits.
TEST(PnmRead, EveryFormDeliversOneGreyBytePerPixel) {
    // The wide samples work out by their top byte: 300 is 0x012c and gives 1, 4660 is 0x1234 and
    // gives 0x12, and 1193046 is 0x123456 and gives 0x12 too. A maxval of 300 is enough to make
    // samples two bytes wide. The sample 300 under maxval 255 keeps 300 - 256 = 44.
    const raster_case cases[] = {
        {"P1", "P1\n3 2\n0 1 0\n1 1 0\n", 3, 2, {255, 0, 255, 0, 0, 255}},
        {"P1 digits without blanks", "P1 3 2\n010\n110", 3, 2, {255, 0, 255, 0, 0, 255}},
        {"P4 padding bits set", "P4\n3 2\n\x5f\xdf", 3, 2, {255, 0, 255, 0, 0, 255}},
        {"P4 ten wide uses two bytes a row", "P4 10 2\n\xaa\xbf\x00\x3f"s, 10, 2,
         {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
        {"P2", "P2\n3 2\n255\n0 255 128\n7 200 255\n", 3, 2, {0, 255, 128, 7, 200, 255}},
        {"P5", "P5\n3 2\n255\n\x00\xff\x80\x07\xc8\xff"s, 3, 2, {0, 255, 128, 7, 200, 255}},
        {"P3", "P3\n3 2\n255\n255 255 255  0 0 0  255 0 0\n0 255 0  0 0 255  10 20 30\n", 3, 2,
         {255, 0, RED, GREEN, BLUE, DARK_SLATE}},
        {"P6", "P6\n3 2\n255\n\xff\xff\xff\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00\x00\xff\x0a\x14\x1e"s,
         3, 2, {255, 0, RED, GREEN, BLUE, DARK_SLATE}},
        // Samples wider than a byte give their most significant byte; a
        // small maxval is not rescaled.
        {"P5 maxval 65535", "P5 2 1 65535\n\x12\x34\xff\x00"s, 2, 1, {0x12, 0xff}},
        {"P5 maxval 300", "P5 2 1 300\n\x01\x2c\x00\xff"s, 2, 1, {1, 0}},
        {"P2 maxval 65535", "P2 2 1 65535\n4660 65280\n", 2, 1, {0x12, 0xff}},
        {"P2 maxval 15", "P2 3 1 15\n0 15 7\n", 3, 1, {0, 15, 7}},
        {"P2 three-byte samples", "P2 1 1 16777215\n1193046\n", 1, 1, {0x12}},
        {"P6 maxval 65535", "P6 2 1 65535\n\xff\xff\xff\xff\xff\xff\x80\x00\x00\x00\x00\x00"s, 2, 1,
         {255, 64}},
        {"P3 maxval 65535", "P3 1 1 65535\n65535 65535 65535\n", 1, 1, {255}},
        // Exactly one whitespace character ends the header, even when the
        // first raster byte is whitespace too.
        {"P5 raster starting with a line feed", "P5 2 1 255\n\n\x07", 2, 1, {10, 7}},
        {"P2 text sample past maxval wraps to the sample size", "P2 1 1 255\n300\n", 1, 1, {44}},
    };
    for (const raster_case& c : cases) {
        SCOPED_TRACE(c.what);
        read_outcome r;
        int bpp = 0;
        // Starts as the opposite of what is expected below, so the check can't pass on a value
        // that was never set.
        bool stream_open = true;
        expect_single_image(c, r, bpp, stream_open);
        EXPECT_EQ(r.messages, "");
        EXPECT_EQ(bpp, 1);
        EXPECT_FALSE(stream_open);
    }
}

TEST(PnmRead, CommentsAndWhitespaceInTheHeader) {
    // In "1#x" followed by "2" on the next line, the comment goes together with its line end, so
    // the digits join to 12, and twelve raster bytes are supplied to match. Where a blank follows
    // the comment line instead, the field ends and the width stays 2.
    const raster_case cases[] = {
        {"comment lines everywhere",
         "P2\n# made by hand\n2 # width\n 1\n# between height and maxval\n255\n# in the raster\n3 4\n",
         2, 1, {3, 4}},
        // A comment straight after digits does not end the field: the
        // character after the comment line decides.
        {"comment inside a number", "P5 1#x\n2 1 255\n" + std::string(12, '\x05'), 12, 1,
         std::vector<int>(12, 5)},
        {"comment after digits then a blank", "P5 2#x\n 1 255\n\x01\x02", 2, 1, {1, 2}},
        {"tabs and carriage returns", "P5\t2\r1\r\n255\n\x01\x02", 2, 1, {1, 2}},
        {"comment inside a text sample", "P2 2 1 255\n1#x\n2 3\n", 2, 1, {12, 3}},
        {"comment between P1 digits", "P1 2 1 1# one\n0\n", 2, 1, {0, 255}},
    };
    for (const raster_case& c : cases) {
        SCOPED_TRACE(c.what);
        read_outcome r;
        int bpp = 0;
        bool stream_open = false;
        // Only size and pixels matter in this test; bpp and stream_open are passed because the
        // helper needs somewhere to put them.
        expect_single_image(c, r, bpp, stream_open);
    }
}

// Input that starts with a valid magic but breaks later is fatal, unlike input with wrong magic
// bytes, which only gives the result -1.
TEST(PnmRead, FatalInputEndsWithItsMessageAndClosesTheStream) {
    struct fatal_case {
        const char* what;
        std::string bytes;
        // Fragments that must each occur somewhere in the output. Cases that run out of text list
        // two: the end of input is reported first, then the parser rejects the end-of-file value
        // as a character it can't use.
        std::vector<std::string> messages;
    };
    // The limit is that of a signed 32-bit number: 46341 x 46341 is 2147488281, just above
    // 2147483647. With a height of 0 the product is 0, so an oversized field or side has to be
    // caught on its own. 20000 x 20000 is 400000000, which fits but exceeds the pixel limit. The
    // short P6 raster needs 3 x 3 x 2 = 18 bytes and has 11.
    const fatal_case cases[] = {
        {"letter in the header", "P5 2 x 255\n", {"unexpected character\n"}},
        {"header cut short", "P5 2 1", {"read feof\n", "unexpected character\n"}},
        {"comment running into the end", "P5 2 # no end", {"read feof\n", "unexpected character\n"}},
        {"letter in a P1 raster", "P1 2 1\n0 x", {"unexpected char\n"}},
        {"P1 raster cut short", "P1 2 1\n0", {"read feof\n", "unexpected char\n"}},
        {"P2 raster cut short", "P2 2 1 255\n0 ", {"read feof\n", "unexpected char\n"}},
        {"P2 last digit at the very end", "P2 1 1 255\n7", {"read feof\n", "unexpected char\n"}},
        {"letter in a P2 raster", "P2 2 1 255\n0 -1\n", {"unexpected char\n"}},
        {"P3 raster cut short", "P3 1 1 255\n1 2 ", {"read feof\n", "unexpected char\n"}},
        {"P4 raster cut short", "P4 8 2\n\x00"s, {"read\n"}},
        // The raw grey and colour rasters fail the same way: a white band
        // where the end of the page was lost would pass for a page.
        {"P5 raster cut short", "P5 3 2 255\n\x00\x10\x20\x30"s, {"read\n"}},
        {"P5 header without raster", "P5 3 2 255\n", {"read\n"}},
        {"P6 two-byte samples, blue missing", "P6 3 1 65535\n" + std::string(11, '\0'), {"read\n"}},
        {"P5 cut short beyond the first read chunk", "P5 300 100 255\n" + std::string(20000, '\0'), {"read\n"}},
        {"size beyond 32 bits", "P5 65536 65536 255\n", {"Error integer overflow\n"}},
        {"product just past 32 bits", "P5 46341 46341 255\n", {"Error integer overflow\n"}},
        {"field beyond 32 bits", "P5 99999999999 0 255\n", {"Error integer overflow\n"}},
        {"endless digits", "P5 " + std::string(400, '9') + " 1 255\n", {"Error integer overflow\n"}},
        {"absurd but representable size", "P5 20000 20000 255\n", {"image too large"}},
        {"no columns but endless rows", "P4 0 555565555\n", {"image too large"}},
        {"no rows but endless columns", "P5 555565555 0 255\n", {"image too large"}},
    };
    for (const fatal_case& c : cases) {
        SCOPED_TRACE(c.what);
        memory_input in(c.bytes);
        owned_pix p;
        const read_outcome r = read_next("memory", &p);
        EXPECT_EQ(r.fatal_status, 1);
        for (const std::string& m : c.messages) EXPECT_NE(r.messages.find(m), std::string::npos) << r.messages;
        // A search with rfind from position 0 is a prefix test: the error must be the first thing
        // printed. The text stops at the L so that the number after it may change.
        EXPECT_EQ(r.messages.rfind("\nERROR pnm L", 0), 0u) << r.messages;
        // A failed read must not hand a partly filled raster to the caller.
        EXPECT_EQ(p.pixels, nullptr);
        EXPECT_FALSE(pnm_stream_is_open());
    }
}

TEST(PnmRead, PixelLimitIsAdjustable) {
    // The limit outlasts this test, so it is put back at the end. The checks in between are
    // EXPECTs, which don't return early and skip that step.
    const long saved = image_pixel_limit();
    set_image_pixel_limit(100);
    {
        // There is no raster behind this header, so getting the size message rather than a read
        // error shows that 11 x 10 = 110 is refused on the header alone.
        memory_input in("P5 11 10 255\n");
        owned_pix p;
        const read_outcome r = read_next("memory", &p);
        EXPECT_EQ(r.fatal_status, 1);
        EXPECT_NE(r.messages.find("image too large: 11 x 10 pixels, at most 100 accepted\n"),
                  std::string::npos);
    }
    {
        // Exactly 100 pixels at a limit of 100: the limit itself is still accepted.
        memory_input in("P5 10 10 255\n" + std::string(100, '\x01'));
        owned_pix p;
        EXPECT_EQ(read_next("memory", &p).result, 0);
    }
    set_image_pixel_limit(saved);
}

TEST(PnmRead, NoImageWhereTheMagicBytesBelong) {
    struct magic_case {
        const char* what;
        std::string bytes;
        // Compared as a whole, not searched for, so an extra message fails the case as well.
        std::string messages;
    };
    // With fewer than two bytes there is no magic to show, and the end of input is reported
    // instead. The high bytes must print as 0xff 0xd8; treated as signed characters they would
    // come out sign-extended.
    const magic_case cases[] = {
        {"empty input", "", "\nERROR pnm L#: unexpected EOF\n"},
        {"only the P", "P", "\nERROR pnm L#: unexpected EOF\n"},
        {"type 7", "P7 1 1 255\n\x00"s,
         "\nread-PNM-error: file number is -1, position 2"
         "\nread-PNM-error: bad magic bytes, expect 0x50 0x3[1-6] but got 0x50 0x37"},
        {"not a P", "Q5 1 1 255\n",
         "\nread-PNM-error: file number is -1, position 2"
         "\nread-PNM-error: bad magic bytes, expect 0x50 0x3[1-6] but got 0x51 0x35"},
        {"high bytes", "\xff\xd8\xff\xe0"s,
         "\nread-PNM-error: file number is -1, position 2"
         "\nread-PNM-error: bad magic bytes, expect 0x50 0x3[1-6] but got 0xff 0xd8"},
    };
    for (const magic_case& c : cases) {
        SCOPED_TRACE(c.what);
        memory_input in(c.bytes);
        owned_pix p;
        const read_outcome r = read_next("memory", &p);
        EXPECT_EQ(r.fatal_status, 0);
        EXPECT_EQ(r.result, -1);
        // The source line in the message is reduced to # first, so that edits to the reader don't
        // break the expected text.
        EXPECT_EQ(without_places(r.messages), c.messages);
        EXPECT_EQ(p.pixels, nullptr);
        EXPECT_FALSE(pnm_stream_is_open());
    }
}

// Each image brings its own magic, so the form may change from one image to the next within a
// stream.
TEST(PnmRead, SeveralImagesInOneStream) {
    // The P2 magic follows the raw bytes 1 and 2 directly, so the end of that raster can only come
    // from the size in the header. The byte a0 starts with 101, which gives 0 255 0.
    memory_input in("P5 2 1 255\n\x01\x02P2 1 1 255\n9\nP4 3 1\n\xa0P1 1 1 0\n"s);
    const std::vector<int> expected[] = {{1, 2}, {9}, {0, 255, 0}, {255}};
    const int results[] = {1, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        owned_pix p;
        const read_outcome r = read_next("memory", &p);
        ASSERT_EQ(r.fatal_status, 0) << r.messages;
        EXPECT_EQ(r.result, results[i]);
        EXPECT_EQ(pixels_of(p), expected[i]);
        // The stream stays open exactly as long as the result promises another image; a caller may
        // loop on either.
        EXPECT_EQ(pnm_stream_is_open(), results[i] == 1);
    }
}

// A stream of two or three images of one form, each followed by what
// writers put between images: nothing, a line end, a blank line, a comment.
// Every image must come out, whatever stands between them, and white space
// or a comment after the last one ends the stream as the end of input does.
TEST(PnmRead, EveryImageOfAStreamWhateverSeparatesThem) {
    struct form {
        const char* name;
        // None of these ends in white space, so the separator or tail alone decides what stands
        // behind the last sample. The third one has its header on a single line, with blanks
        // between the fields.
        std::string image[3];  // three 2 x 1 images of the form
        std::vector<int> pixels[3];
    };
    const form forms[] = {
        {"P1", {"P1\n2 1\n1 0", "P1\n2 1\n0 1", "P1 2 1 11"}, {{0, 255}, {255, 0}, {0, 0}}},
        {"P2", {"P2\n2 1\n255\n7 8", "P2\n2 1\n255\n9 10", "P2 2 1 15 1 2"}, {{7, 8}, {9, 10}, {1, 2}}},
        {"P3",
         {"P3\n2 1\n255\n0 0 0 255 255 255", "P3\n2 1\n255\n255 255 255 0 0 0", "P3 2 1 255 10 20 30 0 0 0"},
         {{0, 255}, {255, 0}, {DARK_SLATE, 0}}},
        {"P4", {"P4\n2 1\n\x80"s, "P4\n2 1\n\x40"s, "P4 2 1 \xc0"s}, {{0, 255}, {255, 0}, {0, 0}}},
        {"P5", {"P5\n2 1\n255\n\x07\x08"s, "P5\n2 1\n255\n\x09\x0a"s, "P5 2 1 255 \x01\x02"s},
         {{7, 8}, {9, 10}, {1, 2}}},
        {"P6", {"P6\n2 1\n255\n\x00\x00\x00\xff\xff\xff"s, "P6\n2 1\n255\n\xff\xff\xff\x00\x00\x00"s,
                "P6 2 1 255 \x0a\x14\x1e\x00\x00\x00"s},
         {{0, 255}, {255, 0}, {DARK_SLATE, 0}}},
    };
    // The last separator starts with a comment right behind the raster. After a decimal sample the
    // comment is dropped with its line end, and it is the second line feed that ends the number.
    const char* separators[] = {"", "\n", "\n\n", " \t\r\n", "\n# next page\n", "# page 2\n\n"};
    for (const form& f : forms) {
        for (const char* separator : separators) {
            for (int images = 2; images <= 3; images++) {
                for (const char* tail : {"", "\n", "\n\n", "\n# end\n"}) {
                    // A decimal sample ends at white space, so the text
                    // rasters of numbers need some after their last one.
                    const bool numbers = f.name[1] == '2' || f.name[1] == '3';
                    // Without white space the last number would run into the next P or the end of
                    // input, and both are fatal in the middle of a text sample.
                    if (numbers && (*tail == '\0' || *separator == '\0')) continue;
                    std::string bytes;
                    // The parentheses are needed because + binds tighter than the conditional. Two
                    // images give image, separator, image, tail.
                    for (int i = 0; i < images; i++) bytes += f.image[i] + (i + 1 < images ? separator : tail);
                    SCOPED_TRACE(testing::Message() << images << " x " << f.name << ", separated by "
                                                    << testing::PrintToString(std::string(separator))
                                                    << ", ending in " << testing::PrintToString(std::string(tail)));
                    memory_input in(bytes);
                    for (int i = 0; i < images; i++) {
                        owned_pix p;
                        const read_outcome r = read_next("memory", &p);
                        // Leaves the whole test on failure, since the later reads of this stream
                        // depend on where this one stopped.
                        ASSERT_EQ(r.fatal_status, 0) << r.messages;
                        // The read of the last image must already look past the tail to return 0,
                        // so no further read is needed to find the end.
                        EXPECT_EQ(r.result, i + 1 < images ? 1 : 0) << "image " << i;
                        EXPECT_EQ(pixels_of(p), f.pixels[i]) << "image " << i;
                        EXPECT_EQ(r.messages, "");
                    }
                    EXPECT_FALSE(pnm_stream_is_open());
                }
            }
        }
    }
}

TEST(PnmRead, GarbageAfterAnImageEndsTheStream) {
    // Anything but a "P" after the blanks is no further image: the stream
    // ends quietly after the image, as at the end of the input.
    for (const std::string& tail : {"\n\ngarbage"s, "\n# comment\nxyz"s, "\x00P5"s}) {
        SCOPED_TRACE(testing::PrintToString(tail));
        memory_input in("P5 1 1 255\n\x33"s + tail);
        owned_pix p;
        const read_outcome r = read_next("memory", &p);
        ASSERT_EQ(r.fatal_status, 0) << r.messages;
        // The same garbage at the very start of a stream would give -1 and a message; after a
        // complete image it is simply not read as one.
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(pixels_of(p), std::vector<int>{0x33});
        EXPECT_FALSE(pnm_stream_is_open());
    }
}

TEST(PnmRead, VerboseTrace) {
    {
        memory_input in("P4 10 1\n\xaa\xbf"s);
        owned_pix p;
        const read_outcome r = read_next("memory", &p, 1);
        // The ten columns are padded to two whole bytes, hence nx 16. The header "P4 10 1" with
        // its line feed is 8 bytes, hence head=8.
        EXPECT_EQ(r.messages, "# PNM P4 h*w=1*10 c=1 head=8 PBM2PGM nx 16 min=0 max=255\n# PNM EOF\n");
    }
    {
        memory_input in("P5 2 1 65535\n\x12\x34\x56\x78P5 0 0 255\n"s);
        owned_pix p;
        read_outcome r = read_next("memory", &p, 1);
        EXPECT_EQ(r.result, 1);
        // The minimum and maximum are those of the top bytes, 0x12 = 18 and 0x56 = 86. There is no
        // EOF line because another image follows.
        EXPECT_EQ(r.messages, "# PNM P5 h*w=1*2 c=65535 head=13 min=18 max=86\n");
        p.reset();
        r = read_next("memory", &p, 1);
        EXPECT_EQ(r.result, 0);
        // The head value counts from the start of the stream: 13 header bytes, 4 raster bytes and
        // 11 more header bytes make 28. An image without pixels is accepted, and its minimum and
        // maximum keep their starting values of 255 and 0.
        EXPECT_EQ(r.messages, "# PNM P5 h*w=0*0 c=255 head=28 min=255 max=0\n# PNM EOF\n");
    }
}

TEST(PnmTextFields, NextCharDropsCommentsAndReadSampleWraps) {
    {
        memory_input hold("");  // keeps the reader itself closed
        std::string text = "#one\n#two\nA#three";
        FILE* f = fmemopen(text.data(), text.size(), "rb");
        EXPECT_EQ(next_char(f), 'A');
        testing::internal::CaptureStderr();
        // The comment has no line end, so skipping it reaches the end of the text. At this level
        // that gives a message and EOF; it is the parsers above that make it fatal.
        EXPECT_EQ(next_char(f), EOF);
        EXPECT_EQ(without_places(testing::internal::GetCapturedStderr()), "\nERROR pnm L#: read feof\n");
        std::fclose(f);
    }
    struct sample_case {
        const char* text;
        int bytes;
        std::vector<int> sample;  // least significant byte first
    };
    // 70000 - 65536 is 4464, or 0x1170, stored as 70 11. 4294967297 is one more than 2^32 and
    // leaves 1. Leading zeros don't make a number octal: 0012 is 12.
    const sample_case cases[] = {
        {"  300 ", 1, {44}},
        {"\n70000\n", 2, {0x70, 0x11}},
        {"4294967297 ", 4, {1, 0, 0, 0}},
        {"305419896 ", 4, {0x78, 0x56, 0x34, 0x12}},
        {"18446744073709551617 ", 4, {1, 0, 0, 0}},  // past 64 bits, still modulo 2^32
        {"0012 ", 2, {12, 0}},
    };
    for (const sample_case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        FILE* f = fmemopen(text.data(), text.size(), "rb");
        // The filler 0xee occurs in none of the expected samples, so a byte that was not written,
        // or one written too far, shows up.
        unsigned char sample[4] = {0xee, 0xee, 0xee, 0xee};
        read_sample_text(f, sample, c.bytes);
        EXPECT_EQ(std::vector<int>(sample, sample + c.bytes), c.sample);
        // A four-byte sample fills the array and leaves no byte behind it to look at.
        if (c.bytes < 4) {
            EXPECT_EQ(sample[c.bytes], 0xee);  // nothing beyond the sample
        }
        EXPECT_EQ(std::getc(f), EOF);                       // the ending blank was consumed
        std::fclose(f);
    }
}

TEST(PnmFiles, ReadsFilesAndKeepsTheStreamBetweenImages) {
    scratch_dir dir;
    const std::string path = dir / "two.pnm";
    write_bytes(path, "P5 1 1 255\n\x2aP5 1 1 255\n\x2b");
    owned_pix a, b;
    read_outcome r = read_next(path.c_str(), &a);
    EXPECT_EQ(r.result, 1);
    // The open stream is read on, even when the file has meanwhile gone.
    std::filesystem::remove(path);
    r = read_next(path.c_str(), &b);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(pixels_of(a), std::vector<int>{0x2a});
    EXPECT_EQ(pixels_of(b), std::vector<int>{0x2b});

    owned_pix c;
    // The last image closed the stream, so the same name is now opened afresh, and this time the
    // removed file is missed.
    r = read_next(path.c_str(), &c);
    EXPECT_EQ(r.fatal_status, 1);
    EXPECT_EQ(without_places(r.messages), "\nERROR pnm L#: opening file " + path + "\n");
}

TEST(PnmFiles, StopsEarlyWithoutLeakingTheStream) {
    scratch_dir dir;
    const std::string first = dir / "first.pgm", second = dir / "second.pgm";
    write_bytes(first, "P5 1 1 255\n\x01P5 1 1 255\n\x02");
    write_bytes(second, "P5 1 1 255\n\x03");
    owned_pix a, b;
    EXPECT_EQ(read_next(first.c_str(), &a).result, 1);
    // Gives up the second image of the first file. Otherwise the stream would still be held when
    // this test ends, as reading another file does not close it.
    pnm_close_stream();
    EXPECT_EQ(read_next(second.c_str(), &b).result, 0);
    EXPECT_EQ(pixels_of(b), std::vector<int>{3});
}

// The pattern database reads its images while a page stream may wait
// between two pages: the pattern must come from its own file, and the next
// page must still follow.
TEST(PnmFiles, AnotherFileBetweenTwoImagesLeavesTheStreamWaiting) {
    scratch_dir dir;
    const std::string pages = dir / "pages.pgm", pattern = dir / "pattern.pgm", two = dir / "two.pgm";
    // The five files' images have different pixel values (1, 2, 9, 10 and 11), so a read from the
    // wrong stream is visible in the result.
    write_bytes(pages, "P5 1 1 255\n\x01P5 1 1 255\n\x02");
    write_bytes(pattern, "P5 1 1 255\n\x09");
    write_bytes(two, "P5 1 1 255\n\x0aP5 1 1 255\n\x0b");
    owned_pix first, pat, more, bad, second;
    EXPECT_EQ(read_next(pages.c_str(), &first).result, 1);
    EXPECT_EQ(read_next(pattern.c_str(), &pat).result, 0);
    // A file of several images says so, but is not kept open.
    EXPECT_EQ(read_next(two.c_str(), &more).result, 1);
    // A fatal error in the other file leaves the page stream as it was.
    EXPECT_EQ(read_next((dir / "missing.pgm").c_str(), &bad).fatal_status, 1);
    EXPECT_TRUE(pnm_stream_is_open());
    // The page stream continues at its second image, although three other names were read in
    // between, one of them without success.
    EXPECT_EQ(read_next(pages.c_str(), &second).result, 0);
    EXPECT_EQ(pixels_of(first), std::vector<int>{1});
    EXPECT_EQ(pixels_of(pat), std::vector<int>{9});
    EXPECT_EQ(pixels_of(more), std::vector<int>{10});
    EXPECT_EQ(pixels_of(second), std::vector<int>{2});
    EXPECT_FALSE(pnm_stream_is_open());
}

TEST(PnmFiles, StandardInputIsReadButNeverClosed) {
    scratch_dir dir;
    const std::string path = dir / "in.pgm";
    write_bytes(path, "P5 1 1 255\n\x07P2 1 1 255\n8\n");
    // Keeps a second descriptor for the real standard input, so that it can be put back after
    // descriptor 0 has been pointed at the file.
    const int saved = dup(0);
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    dup2(fd, 0);
    close(fd);
    // An end-of-file mark left on stdin by earlier use would otherwise stop the reads from the new
    // file.
    clearerr(stdin);
    owned_pix a, b;
    const read_outcome r1 = read_next("-", &a);
    const read_outcome r2 = read_next("-", &b);
    // Must be asked before the next dup2, which would open descriptor 0 again and hide that it had
    // been closed. The results are checked only after standard input is restored.
    const bool stdin_usable = fcntl(0, F_GETFD) != -1;  // not closed by the reader
    dup2(saved, 0);
    close(saved);
    clearerr(stdin);
    EXPECT_EQ(r1.result, 1);
    EXPECT_EQ(r2.result, 0);
    EXPECT_EQ(pixels_of(a), std::vector<int>{7});
    EXPECT_EQ(pixels_of(b), std::vector<int>{8});
    EXPECT_TRUE(stdin_usable);
    EXPECT_FALSE(pnm_stream_is_open());
}

// A file name that would run commands if it reached the shell unquoted.
const std::string hostile = "a b'c\"d $(touch MARKER1) `touch MARKER2`; touch MARKER3 & \\x";

bool markers_in(const scratch_dir& dir) {
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
        if (e.path().filename().string().rfind("MARKER", 0) == 0) return true;
    return false;
}

TEST(PnmConverter, CompressedFileWithAHostileNameIsReadAndRunsNothing) {
    if (!have_program("gzip")) GTEST_SKIP() << "gzip is not installed";
    scratch_dir dir;
    // The touch commands in the name use relative paths, so the markers would appear in the
    // current directory. It has to be the one that markers_in searches.
    working_dir cwd(dir.path);
    write_bytes("plain.pgm", "P5 3 1 255\n\x01\x02\x03");
    ASSERT_EQ(std::system("gzip -c plain.pgm > plain.pgm.gz"), 0);
    const std::string name = hostile + ".pgm.gz";
    // The file is compressed under a plain name and renamed without a shell, so the reader's own
    // command is the only one that ever contains the hostile name.
    std::filesystem::rename("plain.pgm.gz", name);

    owned_pix p;
    const read_outcome r = read_next(name.c_str(), &p, 1);
    ASSERT_EQ(r.fatal_status, 0) << r.messages;
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(pixels_of(p), (std::vector<int>{1, 2, 3}));
    // The verbose trace shows the command as it is passed to the shell, with the name in its
    // quoted form.
    EXPECT_EQ(r.messages.rfind("# popen( gzip -cd " + shell_quote(name) + " )\n", 0), 0u) << r.messages;
    EXPECT_FALSE(markers_in(dir));
    EXPECT_FALSE(pnm_stream_is_open());
}

TEST(PnmConverter, SeveralImagesThroughAPipe) {
    if (!have_program("bzip2")) GTEST_SKIP() << "bzip2 is not installed";
    scratch_dir dir;
    working_dir cwd(dir.path);
    write_bytes("two.pnm", "P5 1 1 255\n\x11P5 1 1 255\n\x22");
    // bzip2 replaces its input, so only two.pnm.bz2 is left to read.
    ASSERT_EQ(std::system("bzip2 two.pnm"), 0);
    owned_pix a, b;
    EXPECT_EQ(read_next("two.pnm.bz2", &a).result, 1);
    // A pipe is kept between images just as an open file is; the second read goes on with the same
    // converter run.
    EXPECT_TRUE(pnm_stream_is_open());
    EXPECT_EQ(read_next("two.pnm.bz2", &b).result, 0);
    EXPECT_EQ(pixels_of(a), std::vector<int>{0x11});
    EXPECT_EQ(pixels_of(b), std::vector<int>{0x22});
}

TEST(PnmConverter, PngAndJpegNamesGoThroughTheirConverters) {
    if (!have_program("pnmtopng") || !have_program("pngtopnm") || !have_program("cjpeg") ||
        !have_program("djpeg"))
        GTEST_SKIP() << "netpbm or libjpeg-turbo-progs is not installed";
    scratch_dir dir;
    working_dir cwd(dir.path);
    write_bytes("page.pgm", "P5 4 2 255\n\x00\x40\x80\xff\xff\x80\x40\x00"s);
    // The name holds both endings, and the last one must choose the converter: the content is PNG,
    // which djpeg could not decode.
    ASSERT_EQ(std::system("pnmtopng page.pgm > photo.jpg.png 2>/dev/null"), 0);
    ASSERT_EQ(std::system("cjpeg -grayscale -quality 100 page.pgm > page.jpg 2>/dev/null"), 0);
    owned_pix png, jpeg;
    EXPECT_EQ(read_next("photo.jpg.png", &png).result, 0);
    EXPECT_EQ(pixels_of(png), (std::vector<int>{0, 0x40, 0x80, 0xff, 0xff, 0x80, 0x40, 0}));
    // JPEG is lossy even at quality 100, so only the size is compared here, while the PNG must
    // return the exact pixels.
    EXPECT_EQ(read_next("page.jpg", &jpeg).result, 0);
    EXPECT_EQ(jpeg.width, 4);
    EXPECT_EQ(jpeg.height, 2);
}

TEST(PnmConverter, MissingConverterProgramMeansNoImage) {
    scratch_dir dir;
    write_bytes(dir / "x.pgm.gz", "not even gzip");
    const char* old_path = std::getenv("PATH");
    // Copied into a string because the setenv below may invalidate the pointer from getenv; a null
    // pointer must not reach the string either.
    const std::string saved = old_path ? old_path : "";
    setenv("PATH", dir.path.c_str(), 1);  // no gzip to be found there
    owned_pix p;
    const read_outcome r = read_next((dir / "x.pgm.gz").c_str(), &p);
    // Restored before the checks, so that later tests find their programs again whatever the
    // outcome here.
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(r.fatal_status, 0);
    // The shell starts but finds no gzip, so the pipe delivers nothing and the reader treats it
    // like empty input: no image, but not fatal.
    EXPECT_EQ(r.result, -1);
    EXPECT_NE(r.messages.find("unexpected EOF\n"), std::string::npos);
    EXPECT_FALSE(pnm_stream_is_open());
}

}  // namespace
