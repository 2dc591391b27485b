// The moved profile against the plain count of every pixel in its sheared
// column, over random lines and random orders of angles and phases,
// runs cut off at both ends included.
#include "layout/shear_profile.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

long long plain_score(const std::vector<ink_run>& runs, int width, int shear, int phase) {
    std::vector<long long> cols(static_cast<std::size_t>(width), 0);
    for (const ink_run& r : runs) {
        const int off = static_cast<int>((static_cast<long long>(r.h) * shear + phase) >> 10);
        for (int x = r.x0; x < r.end; x++)
            if (x - off >= 0 && x - off < width) cols[static_cast<std::size_t>(x - off)]++;
    }
    long long s = 0;
    for (long long v : cols) s += v * v;
    return s;
}

TEST(ShearedProfile, SameSumAsThePlainCountInAnyOrderOfAngles) {
    std::mt19937 rng(29);
    for (int round = 0; round < 40; round++) {
        const int width = std::uniform_int_distribution<int>(20, 200)(rng);
        const int below = std::uniform_int_distribution<int>(0, 10)(rng), above = std::uniform_int_distribution<int>(1, 40)(rng);
        // Half the lines keep room at both ends, as the slant measure lays
        // its boxes out, so that most steps move runs without reaching
        // past the columns; the others are cut off often.
        const int room = round % 2 == 0 ? std::min(width / 3, 30) : 0;
        std::uniform_int_distribution<int> col(room, width - 1 - room), len(1, 12), hgt(-below, above);
        std::vector<ink_run> runs;
        const int n = std::uniform_int_distribution<int>(0, 150)(rng);
        for (int k = 0; k < n; k++) {
            const int x0 = col(rng), end = std::min(width - room, x0 + len(rng));
            runs.push_back({x0, end, hgt(rng)});
        }
        sheared_profile profile(runs, width);
        EXPECT_EQ(profile.score(0, 0), plain_score(runs, width, 0, 0)) << "round " << round;
        // Small steps as the fine search takes them, and jumps far enough to
        // push runs out of the columns on either side.
        // Steps of a fine search (1/8 degree is about 2/1024), of a coarse
        // one (2 degrees, about 36/1024), and jumps.
        std::uniform_int_distribution<int> fine(-3, 3), step(-40, 40), jump(-2000, 2000), phase(0, 1023);
        // Halfway the profile is marked, and later taken back to the mark
        // and moved on from there.
        sheared_profile::mark kept;
        int kept_shear = 0, kept_phase = 0;
        int shear = 0;
        for (int t = 0; t < 90; t++) {
            shear = t % 9 == 0 ? jump(rng) : t % 2 == 0 ? shear + fine(rng) : shear + step(rng);
            int p = t % 3 == 0 ? phase(rng) : 256 * (t % 4);
            if (t == 60) {
                profile.restore(kept);
                shear = kept_shear, p = kept_phase;
            }
            ASSERT_EQ(profile.score(shear, p), plain_score(runs, width, shear, p))
                << "round " << round << " step " << t << " shear " << shear << " phase " << p;
            if (t == 40) profile.save(kept), kept_shear = shear, kept_phase = p;
        }
    }
}

}  // namespace
