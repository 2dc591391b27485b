// The PCX reader: bit depths, planes, run-length coding, files cut short
// and headers that do not add up.
#include "image/pcx.h"

#include <string>
#include <vector>

#include "image_io_fixtures.h"

using namespace image_io_test;
using namespace std::string_literals;

namespace {

// The tests fill this by position, so the order of the fields matters: encoding, bits, width,
// height, planes, bytes per line, then the rarely changed ones.
struct pcx_header_fields {
    int encoding = 1;
    int bits = 8;
    int width = 1, height = 1;
    int planes = 1;
    // Counted for one plane: rgb2 below has 3 planes of 2 bytes, so its single row takes 6 bytes
    // of data.
    int bytes_per_line = 1;
    int manufacturer = 10;
    int xmin = 0, ymin = 0;
};

// Low byte first: 300 is stored as 44, 1. Bits above the sixteenth are dropped.
void put16(std::string& s, int at, int v) {
    s[at] = static_cast<char>(v & 255);
    s[at + 1] = static_cast<char>((v >> 8) & 255);
}

// Builds the 128-byte header and appends data untouched, so a case with coding 1 must supply its
// bytes already run-length coded.
std::string pcx_file(const pcx_header_fields& h, const std::string& data) {
    std::string s(128, '\0');
    s[0] = static_cast<char>(h.manufacturer);
    s[1] = 5;
    s[2] = static_cast<char>(h.encoding);
    s[3] = static_cast<char>(h.bits);
    put16(s, 4, h.xmin);
    put16(s, 6, h.ymin);
    // The header holds the last column and row, not the size: width 10 from xmin 0 is stored as 9.
    // A width of 65536 thus still fits, as 65535.
    put16(s, 8, h.xmin + h.width - 1);
    put16(s, 10, h.ymin + h.height - 1);
    put16(s, 12, 300);
    put16(s, 14, 300);
    s[65] = static_cast<char>(h.planes);
    put16(s, 66, h.bytes_per_line);
    put16(s, 68, 2);
    return s + data;
}

struct pcx_outcome {
    int fatal_status = 0;
    std::string messages;
};

// The reader takes a path, so the bytes go through a scratch file that is gone on return. The
// pixel buffer is left to the caller, which is why the tests pass an owned_pix.
pcx_outcome read_pcx_bytes(const std::string& bytes, pix* p, int verbose = 0) {
    scratch_dir dir;
    const std::string path = dir / "page.pcx";
    write_bytes(path, bytes);
    pcx_outcome out;
    testing::internal::CaptureStderr();
    try {
        read_pcx_image(path.c_str(), p, verbose);
    } catch (const fatal_error& e) {
        // Caught here so that the capture of standard error below is ended after a failed read
        // too.
        out.fatal_status = e.status;
    }
    out.messages = testing::internal::GetCapturedStderr();
    return out;
}

TEST(PcxRead, DepthsPlanesAndRunLengthCoding) {
    struct decode_case {
        const char* what;
        pcx_header_fields header;
        std::string data;
        std::vector<int> pixels;
    };
    pcx_header_fields mono10{1, 1, 10, 2, 1, 2};
    pcx_header_fields grey3_plain{0, 8, 3, 2, 1, 4};
    pcx_header_fields grey2{1, 8, 2, 2, 1, 2};
    pcx_header_fields rgb2{0, 8, 2, 1, 3, 2};
    pcx_header_fields ega8{0, 1, 8, 1, 4, 1};
    pcx_header_fields planes12{0, 1, 8, 1, 12, 1};
    pcx_header_fields narrow_lines{0, 1, 16, 1, 1, 1};
    pcx_header_fields no_lines{0, 8, 2, 1, 1, 0};
    pcx_header_fields no_planes{0, 8, 2, 1, 0, 2};
    // The 10 repeats the default manufacturer, just to reach the origin fields. With xmin 100 and
    // width 2 the header says 100 to 101, and the image must still be 2 wide.
    pcx_header_fields offset_origin{0, 8, 2, 1, 1, 2, 10, 100, 50};
    // The s suffix keeps zero bytes inside the data. A coded byte above 191 is a count plus 192:
    // 0xc3 0x07 means three sevens, of which a 2-byte line takes two. Planes combine by OR, not by
    // sum: pixel 0 of the four-plane case gets 240 and 224, which gives 240.
    const decode_case cases[] = {
        // Row 0: 0xaa, then 0xff written as a run (193, 255) since raw bytes
        // above 191 are counts; bits 11 to 16 are padding.  Row 1: a run of
        // two zero bytes.
        {"1-bit coded, 10 wide, 2 bytes a line", mono10, "\xaa\xc1\xff\xc2\x00"s,
         {240, 0, 240, 0, 240, 0, 240, 0, 240, 240, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"8-bit plain with padding, bytes above 191 are values", grey3_plain,
         "\x00\xc8\xff\x09\x01\x02\x03\xc0"s, {0, 200, 255, 1, 2, 3}},
        {"8-bit run 193 of 255 is one pixel", grey2, "\xc1\xff\x05\x06\x07"s, {255, 5, 6, 7}},
        {"count 192 sets nothing and eats its value", grey2, "\xc0\x55\x01\x02\x03\x04"s, {1, 2, 3, 4}},
        {"run past the line end is cut there", grey2, "\xc3\x07\x01\x02"s, {7, 7, 1, 2}},
        {"24-bit keeps the first plane", rgb2, "\x0a\x14\x1e\x28\x32\x3c"s, {10, 20}},
        // Plane p adds 240 shifted left by p, cut to eight bits.
        {"four 1-bit planes", ega8, "\x80\xc0\x20\x10"s, {240, 224, 192, 128, 0, 0, 0, 0}},
        {"planes past the eighth bit add nothing", planes12, "\x80" + std::string(11, '\xff'),
         {240, 224, 224, 224, 224, 224, 224, 224}},
        {"lines shorter than the width", narrow_lines, "\x0f"s,
         {0, 0, 0, 0, 240, 240, 240, 240, 240, 240, 240, 240, 240, 240, 240, 240}},
        {"zero bytes a line reads nothing", no_lines, "", {255, 255}},
        {"no planes reads nothing", no_planes, "", {255, 255}},
        {"origin away from zero", offset_origin, "\x01\x02"s, {1, 2}},
    };
    for (const decode_case& c : cases) {
        SCOPED_TRACE(c.what);
        owned_pix p;
        const pcx_outcome r = read_pcx_bytes(pcx_file(c.header, c.data), &p);
        ASSERT_EQ(r.fatal_status, 0) << r.messages;
        EXPECT_EQ(r.messages, "");
        EXPECT_EQ(p.width, c.header.width);
        EXPECT_EQ(p.height, c.header.height);
        // One byte a pixel even for 1-bit or three-plane files; pixels_of counts on it when it
        // reads width * height elements.
        EXPECT_EQ(p.bpp, 1);
        EXPECT_EQ(pixels_of(p), c.pixels);
    }
}

// A short file is no fatal error: the reader reports where it stopped and keeps the image. With 3
// bytes a line, 4 bytes of data fill row 0 and x=0 of row 1, so the message names x=1 y=1. The
// 8-bit pixels not reached stay 255.
TEST(PcxRead, FileCutShortKeepsWhatWasDecoded) {
    struct cut_case {
        const char* what;
        pcx_header_fields header;
        std::string data;
        std::string message;
        std::vector<int> pixels;
    };
    const cut_case cases[] = {
        {"8-bit plain in the second row", {0, 8, 3, 2, 1, 3}, "\x01\x02\x03\x04"s,
         "\nread error x=1 y=1\n", {1, 2, 3, 4, 255, 255}},
        {"count byte without its value", {1, 8, 3, 1, 1, 3}, "\x01\xc2"s, "\nread error x=1 y=0\n",
         {1, 255, 255}},
        {"1-bit in the second plane", {0, 1, 8, 1, 2, 1}, "\x0f"s, "\nread error x=0 y=0\n",
         {0, 0, 0, 0, 240, 240, 240, 240}},
        {"no data at all", {1, 1, 4, 1, 1, 1}, "", "\nread error x=0 y=0\n", {240, 240, 240, 240}},
    };
    for (const cut_case& c : cases) {
        SCOPED_TRACE(c.what);
        owned_pix p;
        const pcx_outcome r = read_pcx_bytes(pcx_file(c.header, c.data), &p);
        ASSERT_EQ(r.fatal_status, 0) << r.messages;
        EXPECT_EQ(r.messages, c.message);
        EXPECT_EQ(pixels_of(p), c.pixels);
    }
}

TEST(PcxRead, BadHeadersEndTheRun) {
    pcx_header_fields good{1, 8, 2, 1, 1, 2};
    // Each call changes a fresh copy of good, so a header is wrong in one respect only and the
    // message can be tied to it.
    auto with = [&](auto change) {
        pcx_header_fields h = good;
        change(h);
        return pcx_file(h, "\x01\x02"s);
    };
    struct header_case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    // The origin is moved to 5 so that the last column, 5 - 3 - 1 = 1, is not negative; from
    // origin 0 it would be -4 and be stored as 65532. 65536 x 65536 is 2 to the power 32, which a
    // 32-bit product would turn into 0.
    const header_case cases[] = {
        {"short header", pcx_file(good, "").substr(0, 127), "ERROR pcx L#: read PCX header\n"},
        {"not ZSoft", with([](auto& h) { h.manufacturer = 5; }), "ERROR pcx L#: no ZSoft sign\n"},
        {"coding 2", with([](auto& h) { h.encoding = 2; }), "ERROR pcx L#: unknown coding\n"},
        {"4 bits", with([](auto& h) { h.bits = 4; }), "ERROR pcx L#: only 1 or 8 bits supported\n"},
        {"xmax before xmin", with([](auto& h) { h.xmin = 5, h.width = -3; }),
         "ERROR pcx L#: bad image size -3 x 1\n"},
        {"ymax before ymin", with([](auto& h) { h.ymin = 5, h.height = 0; }),
         "ERROR pcx L#: bad image size 2 x 0\n"},
        {"largest header size", with([](auto& h) { h.width = 65536, h.height = 65536; }),
         "ERROR pcx L#: image too large: 65536 x 65536 pixels, at most 268435456 accepted\n"},
    };
    for (const header_case& c : cases) {
        SCOPED_TRACE(c.what);
        owned_pix p;
        const pcx_outcome r = read_pcx_bytes(c.bytes, &p);
        EXPECT_EQ(r.fatal_status, 1);
        EXPECT_EQ(without_places(r.messages), c.message);
        // A refused header must leave no buffer behind in the caller's record.
        EXPECT_EQ(p.pixels, nullptr);
    }

    owned_pix p;
    testing::internal::CaptureStderr();
    // Called directly, since read_pcx_bytes would create the file first.
    EXPECT_THROW(read_pcx_image("/nonexistent/page.pcx", &p, 0), fatal_error);
    EXPECT_EQ(without_places(testing::internal::GetCapturedStderr()), "ERROR pcx L#: open\n");
}

TEST(PcxRead, VerboseTrace) {
    owned_pix p;
    pcx_header_fields h{1, 8, 2, 1, 1, 2};
    const pcx_outcome r = read_pcx_bytes(pcx_file(h, "\x01\x02"s), &p, 1);
    // The version, both resolutions and the palette value are the constants pcx_file writes; a
    // change there changes this text.
    EXPECT_EQ(r.messages,
              "# PCX version=5 bits=8 x=2 y=1 HRes=300 VRes=300\n"
              "# NPlanes=1 BytesPerLine=2 Palette=2=gray\n");
}

}  // namespace
