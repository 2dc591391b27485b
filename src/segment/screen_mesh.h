// Dark screens behind text.  A halftone tint of a quarter grey or more no
// longer falls apart into dots: its dots touch at the corners and make one
// mesh that runs into the letters, so no dot field is found and the mesh
// reads as lines of junk.  Such a mesh is regular: the page looks the same
// when moved by one step of the screen, and a letter does not.  This pass
// finds the regions where the ink repeats at a fine pitch, predicts the
// screen at each pixel from the pixels one or more steps away, and whitens
// the screen's ink that is not part of a letter, before the component scan.
#pragma once

#include <vector>

#include "image/pix.h"

struct mesh_tile {
    int x0, y0;                               // top left of the tile
    std::vector<std::pair<int, int>> shifts;  // the screen's steps (dx, dy), one of each pair +-
    int group = 0;                            // tiles of one screen share a number
};

// The whole-enough tiles as dark as a screen behind text is (42 to 80 %
// ink, (b & 0xF8) < threshold), by row and column of tiles of 48 x 48
// pixels, 1 for such a tile.  Ordinary pages have few or none (a dark
// page edge, a bold heading), and the mesh search maps only what the steps
// from those reach.
std::vector<char> screen_dense_tiles(const pix* p, int threshold);

// The tiles of a page (pixels darker than threshold are ink) that lie in a
// dark, regular screen, each with the steps that repeat it.
std::vector<mesh_tile> find_screen_mesh(const pix* p, int threshold);

// Whitens the screen in every mesh tile, keeping the ink that the screen
// does not explain and the screen's ink enclosed by it (inside a stroke).
// Returns the number of tiles cleared.
int clear_screen_mesh(pix* p, int threshold, int verbose);
