// Bounds-checked pixel access with mark bits, and the 3x3 smoothing read
// driven by a small pattern tree.
#include <cstring>

#include "core/error.h"
#include "image/pix.h"
#include "main/job.h"

namespace {

// The tree is built once per process on the first smoothing read.
unsigned char tree[TREE_ARRAY_SIZE];
bool tree_built = false;

// Neighbourhoods in row order (top row, middle row with the pixel itself
// fifth, bottom row): 1 dark, 0 bright, 2 either.  Each one flips the
// pixel in its centre.
constexpr int patterns[6][9] = {
    {0, 0, 0, 0, 0, 1, 1, 0, 0},
    {0, 0, 0, 1, 0, 1, 0, 0, 0},
    {1, 0, 0, 0, 0, 1, 0, 0, 0},
    {1, 1, 0, 0, 1, 0, 2, 1, 1},
    {0, 0, 1, 0, 0, 0, 2, 1, 0},
    {0, 1, 0, 0, 0, 0, 1, 2, 0},
};

void build_tree() {
    std::memset(tree, 0, sizeof tree);
    for (const auto& pattern : patterns) tree_insert(tree, pattern, 0, -1);
    tree_built = true;
}

bool inside(const pix* p, int x, int y) {
    return p && x >= 0 && y >= 0 && x < p->width && y < p->height;
}

}  // namespace

void tree_insert(unsigned char* t, const int* pattern, int i, int n) {
    for (;; i++) {
        TARN_CHECK(i >= 0 && i <= 9, "pixel");
        TARN_CHECK(n < TREE_ARRAY_SIZE, "pixel");
        if (i == 9) {
            t[n] = pattern[4] == 1 ? 1 : 2;
            return;
        }
        if (n != -1) t[n] = 1;
        switch (pattern[i]) {
            case 0: n = 2 * n + 2; break;
            case 1: n = 2 * n + 3; break;
            default:
                tree_insert(t, pattern, i + 1, 2 * n + 2);
                n = 2 * n + 3;
                break;
        }
    }
}

int read_pixel_filtered(pix* p, int x, int y) {
    if (!tree_built) build_tree();
    const int v = p->pixels[x + y * p->width] & ~7;
    int n = -1;
    for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
            const int xx = x + dx, yy = y + dy;
            // Outside counts as dark; the raw top bit decides, not the threshold.
            const bool dark = !inside(p, xx, yy) || p->pixels[xx + yy * p->width] < 128;
            n = dark ? 2 * n + 3 : 2 * n + 2;
            if (tree[n] == 0) return v;
        }
    }
    TARN_CHECK(tree[n] == 0 || tree[n] == 1 || tree[n] == 2, "pixel");
    if (tree[n] == 1) return current_job ? current_job->thresholdValue : 160;
    if (tree[n] == 2) return 0;
    return v;
}

int read_pixel(pix* p, int x, int y) {
    if (!inside(p, x, y)) return 248;
    if (current_job && current_job->nrun > 0) return read_pixel_filtered(p, x, y);
    return p->pixels[x + y * p->width] & ~7;
}

int read_marks(pix* p, int x, int y) {
    if (!inside(p, x, y)) return 0;
    return p->pixels[x + y * p->width] & 7;
}

void change_pixel(pix* p, int x, int y, int and_mask, int or_mask) {
    if (!inside(p, x, y)) return;
    unsigned char& b = p->pixels[x + y * p->width];
    b = static_cast<unsigned char>(((b & and_mask) | or_mask) & 255);
}
