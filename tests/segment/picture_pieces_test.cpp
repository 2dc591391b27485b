// Pictures that are dense ink (a photo, a dark panel) take the pieces that
// lie inside them off the box list; thin frames keep what they enclose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "segment/remove_dust.h"
#include "segment/repair_fixture.h"

namespace {

TEST(PicturePieces, ADensePictureTakesThePiecesInsideIt) {
    repair_job r(300, 200);
    r.j.avX = 10, r.j.avY = 20;
    r.ink(10, 10, 110, 110);                 // dark panel
    r.add(10, 10, 110, 110, PICTURE);
    for (int k = 0; k < 5; k++) r.add(20 + 15 * k, 50, 28 + 15 * k, 70);  // islands in it
    box* text = r.add(150, 50, 158, 70);     // a letter beside it
    r.ink(150, 50, 158, 70);
    prune_pictures(&r.j);
    EXPECT_EQ(r.rects(), (std::vector<std::string>{"10,10-110,110", "150,50-158,70"}));
    EXPECT_EQ(r.boxes().back(), text);
    EXPECT_EQ(r.j.nC, 1);  // the averages count the letter only
}

TEST(PicturePieces, AThinFrameKeepsTheTextInIt) {
    repair_job r(300, 200);
    r.j.avX = 10, r.j.avY = 20;
    r.ink(10, 10, 110, 12), r.ink(10, 108, 110, 110), r.ink(10, 10, 12, 110), r.ink(108, 10, 110, 110);
    r.add(10, 10, 110, 110, PICTURE);
    for (int k = 0; k < 5; k++) {
        r.ink(20 + 15 * k, 50, 28 + 15 * k, 70);
        r.add(20 + 15 * k, 50, 28 + 15 * k, 70);
    }
    prune_pictures(&r.j);
    EXPECT_EQ(r.boxes().size(), 6u);
}

}  // namespace
