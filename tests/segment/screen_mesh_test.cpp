// Screen meshes: a dark halftone whose dots touch is whitened between the
// letters on it and the letters stay; text on white, bold strokes, a light
// dot screen, bars, a hatch with no text on it and a screened picture that
// shades are left alone.
#include "segment/screen_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "segment/repair_fixture.h"

namespace {

void paint(repair_job& r, int x0, int y0, int x1, int y1, int v) {
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) r.j.page.pixels[x + y * r.j.page.width] = static_cast<unsigned char>(v);
}

// A clustered-dot screen as printers make it: round dots on a lattice of
// the given pitch and angle, of a size that gives grey level v (0 .. 1).
void screen(repair_job& r, int x0, int y0, int x1, int y1, double pitch, double angle,
            const std::function<double(int, int)>& level) {
    const double ca = std::cos(angle * M_PI / 180), sa = std::sin(angle * M_PI / 180);
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            const double u = (x * ca + y * sa) / pitch, w = (-x * sa + y * ca) / pitch;
            const double fu = u - std::floor(u) - 0.5, fw = w - std::floor(w) - 0.5;
            if (fu * fu + fw * fw < level(x, y) * 0.5) paint(r, x, y, x, y, 0);
        }
}

// Rows of letters as strokes 4 px wide: an l 4 x 24 and an o ring 14 x 16, in turn.
void letters(repair_job& r, int x0, int y0, int x1, int y1) {
    for (int y = y0; y + 24 <= y1; y += 40)
        for (int x = x0, k = 0; x + 14 <= x1; x += 22, k++) {
            if (k % 2 == 0) {
                paint(r, x, y, x + 3, y + 23, 0);
            } else {
                paint(r, x, y + 8, x + 13, y + 11, 0), paint(r, x, y + 20, x + 13, y + 23, 0);
                paint(r, x, y + 8, x + 3, y + 23, 0), paint(r, x + 10, y + 8, x + 13, y + 23, 0);
            }
        }
}

bool on_letter(int x, int y, int x0, int y0) {
    const int ry = (y - y0) % 40, k = (x - x0) / 22, rx = (x - x0) % 22;
    if (y < y0 || x < x0 || ry >= 24 || rx >= 14) return false;
    if (k % 2 == 0) return rx < 4;
    return ry >= 8 && (rx < 4 || rx >= 10 || (ry >= 8 && ry < 12) || ry >= 20);
}

}  // namespace

// The screens of dark tints at both common angles: the letters keep most
// of their ink, the screen between them goes, and the text beside the
// tint on white is not touched.
TEST(ScreenMesh, DarkScreenIsWhitenedAndItsLettersStay) {
    struct {
        double pitch, angle;
    } const cases[] = {{4, 45}, {4, 0}, {5, 45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " angle " << c.angle);
        repair_job r(640, 400);
        paint(r, 0, 0, 639, 399, 255);
        screen(r, 20, 20, 500, 380, c.pitch, c.angle, [](int, int) { return 0.3; });
        letters(r, 40, 40, 480, 360);
        letters(r, 530, 40, 620, 360);  // text on white beside the tint
        EXPECT_GT(clear_screen_mesh(r.page(), 160, 0), 0);
        long letter = 0, kept = 0, screen_px = 0, left = 0;
        for (int y = 40; y < 360; y++)
            for (int x = 40; x < 480; x++) {
                if (on_letter(x, y, 40, 40)) {
                    letter++, kept += r.dark(x, y);
                } else {
                    bool near = false;  // a letter within 3 px: the edge may keep a dot
                    for (int dy = -3; dy <= 3 && !near; dy++)
                        for (int dx = -3; dx <= 3 && !near; dx++) near = on_letter(x + dx, y + dy, 40, 40);
                    if (!near) screen_px++, left += r.dark(x, y);
                }
            }
        // At an angle the dots' rims are taken with the screen, and with
        // them a little of the strokes' edges.
        EXPECT_GT(kept, letter * 3 / 4) << letter;
        EXPECT_LT(left, screen_px / 8) << screen_px;  // of about half before
        for (int y = 40; y < 360; y++)
            for (int x = 530; x < 610; x++) ASSERT_EQ(r.dark(x, y), on_letter(x, y, 530, 40)) << x << "," << y;
    }
}

// What is no dark screen behind text finds no mesh and keeps every pixel.
TEST(ScreenMesh, WhatIsNoDarkTintIsLeftAlone) {
    struct {
        const char* what;
        std::function<void(repair_job&)> draw;
    } const cases[] = {
        {"text on white", [](repair_job& r) { letters(r, 20, 20, 620, 380); }},
        {"bold strokes", [](repair_job& r) {
             for (int x = 20; x < 600; x += 20) paint(r, x, 20, x + 11, 380, 0);
             for (int y = 20; y < 380; y += 30) paint(r, 20, y, 600, y + 9, 0);
         }},
        {"light dot screen", [](repair_job& r) {
             screen(r, 20, 20, 620, 380, 4, 45, [](int, int) { return 0.08; });
             letters(r, 40, 40, 600, 360);
         }},
        {"bars", [](repair_job& r) {
             for (int x = 20; x < 620; x += 6) paint(r, x, 20, x + 2, 380, 0);
         }},
        {"cross-hatched banner without text", [](repair_job& r) {
             for (int y = 20; y < 380; y++)
                 for (int x = 20; x < 620; x++)
                     if ((x + 2 * y) % 7 < 2 || (3 * x - y + 700) % 8 < 2) paint(r, x, y, x, y, 0);
         }},
        {"screened picture that shades", [](repair_job& r) {
             screen(r, 20, 20, 620, 380, 4, 45,
                    [](int x, int) { return 0.1 + 0.8 * (x - 20) / 600.0; });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        repair_job r(640, 400);
        paint(r, 0, 0, 639, 399, 255);
        c.draw(r);
        std::vector<unsigned char> before(r.j.page.pixels, r.j.page.pixels + 640 * 400);
        EXPECT_EQ(clear_screen_mesh(r.page(), 160, 0), 0);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), r.j.page.pixels));
    }
}

namespace {

// The dense tiles the plain way: every pixel of every whole-enough tile
// tested with its marks cleared.
std::vector<char> plain_dense_tiles(const pix& p, int threshold) {
    const int cols = (p.width + 47) / 48, rows = (p.height + 47) / 48;
    std::vector<char> dense(static_cast<std::size_t>(rows) * cols, 0);
    for (int ty = 0; ty < rows; ty++)
        for (int tx = 0; tx < cols; tx++) {
            const int x0 = tx * 48, y0 = ty * 48, x1 = std::min(p.width, x0 + 48), y1 = std::min(p.height, y0 + 48);
            if ((x1 - x0) * 2 < 48 || (y1 - y0) * 2 < 48) continue;
            long n = 0;
            for (int y = y0; y < y1; y++)
                for (int x = x0; x < x1; x++) n += (p.pixels[x + y * p.width] & 0xF8) < threshold;
            const long area = static_cast<long>(x1 - x0) * (y1 - y0);
            dense[static_cast<std::size_t>(ty) * cols + tx] = 50 * n >= 21 * area && 5 * n <= 4 * area;
        }
    return dense;
}

}  // namespace

TEST(ScreenMesh, DenseTilesAsThePlainCountOnRandomPages) {
    // Pages whose last tiles are cut off by more or less than half, tiles
    // of every darkness, and thresholds off both ends, on multiples of
    // eight and just beside them.
    std::mt19937 rng(48);
    const int thresholds[] = {-9, 0, 1, 7, 8, 9, 100, 160, 161, 248, 249, 255, 256, 300};
    for (int round = 0; round < 30; round++) {
        const int w = std::uniform_int_distribution<int>(48, 300)(rng), h = std::uniform_int_distribution<int>(48, 200)(rng);
        std::vector<unsigned char> px(static_cast<std::size_t>(w) * h);
        std::vector<double> dark_share((w / 48 + 1) * (h / 48 + 1));
        for (double& d : dark_share) d = std::uniform_real_distribution<double>(0, 1)(rng);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const bool dark = std::uniform_real_distribution<double>(0, 1)(rng) < dark_share[(y / 48) * (w / 48 + 1) + x / 48];
                px[static_cast<std::size_t>(y) * w + x] = static_cast<unsigned char>(
                    dark ? rng() % 170 : 150 + rng() % 106);
            }
        const pix page{px.data(), w, h, 1};
        for (int t : thresholds)
            ASSERT_EQ(screen_dense_tiles(&page, t), plain_dense_tiles(page, t)) << "round " << round << " threshold " << t;
    }
}
