// Screen meshes.  The page is looked at in tiles of 48 x 48 pixels.  A
// tile between a fifth and four fifths ink is compared with itself moved by
// every step of up to 12 pixels: the agreement of a step is the lesser of
// the share of ink that lands on ink and of paper that lands on paper.  A
// screen has steps (its lattice) of agreement near one, while half such a
// step lands dots on holes; text, a solid or a photo agrees best at the
// smallest steps and fades as the step grows.  So a tile is a mesh when it
// has two steps in different directions, each of at least 2 pixels, that
// agree for 0.75 or more and at least 0.3 better than some shorter step in
// about the same direction.  Bars (a barcode, a hatch of lines) repeat one
// way only and agree all along their length: a step that agrees for 0.9 or
// more without a dip before it, or a step of 2 or 3 pixels that agrees as
// well as a screen's step with none, is no screen's (a screen's dots are
// no longer than its pitch, so a short step off its lattice lands on paper).
//
// In a mesh tile the screen at a pixel is the majority of the pixels one
// step away, over all the steps that agree for 0.75 or more.  Ink where the
// screen is paper is a letter's; ink where the screen is ink is the
// screen's, unless letter ink lies within about a dot's width of it on
// three of its four sides: then it is a dot inside a stroke or at its edge.
// The screen's ink between the letters is whitened, which leaves the
// letters whole on white and the odd pixel of the screen that the
// prediction missed, which the dust pass takes.
#include "segment/screen_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kTile = 48;
constexpr int kReach = 12;
constexpr double kAgree = 0.75;
constexpr double kSharp = 0.3;
constexpr double kSmooth = 0.9;
constexpr int kRim = 5;  // tenths of the steps on ink
constexpr std::size_t kLeastTiles = 8;

// The ink of a window of the page (all of it, or a tile and what its steps
// reach); W and H are the page's, and a pixel off the page reads as paper.
struct ink_map {
    int W, H;
    std::vector<unsigned char> v;  // 0 paper, 1 ink, the window's rows
    int ox = 0, oy = 0, stride = W;  // the window's top left and width
    unsigned char get(int x, int y) const { return v[(x - ox) + static_cast<long>(y - oy) * stride]; }
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H && get(x, y); }
};

bool is_ink(unsigned char v, int threshold) { return (v & 0xF8) < threshold; }

ink_map ink_of(const pix* p, int threshold) {
    ink_map m{p->width, p->height, std::vector<unsigned char>(static_cast<std::size_t>(p->width) * p->height)};
    // Through local pointers, so that the loop is not held back by the
    // map's bytes possibly aliasing the page's, and vectorises.
    const unsigned char* from = p->pixels;
    unsigned char* to = m.v.data();
    const std::size_t n = m.v.size();
    for (std::size_t i = 0; i < n; i++) to[i] = is_ink(from[i], threshold);
    return m;
}

// The ink map of the tile at (tx, ty) in tiles and of what its steps
// reach: whatever the mesh tests read of it.  A page with a few dark tiles
// (its edge, a bold heading) then needs no map of its own size.
ink_map ink_of_tile(const pix* p, int threshold, int tx, int ty) {
    const int W = p->width, H = p->height;
    const int x0 = std::max(0, tx * kTile - kReach), x1 = std::min(W, (tx + 1) * kTile + kReach);
    const int y0 = std::max(0, ty * kTile - kReach), y1 = std::min(H, (ty + 1) * kTile + kReach);
    ink_map m{W, H, std::vector<unsigned char>(static_cast<std::size_t>(x1 - x0) * (y1 - y0)), x0, y0, x1 - x0};
    for (int y = y0; y < y1; y++) {
        const unsigned char* from = p->pixels + static_cast<long>(y) * W;
        unsigned char* to = m.v.data() + static_cast<long>(y - y0) * m.stride - x0;
        for (int x = x0; x < x1; x++) to[x] = is_ink(from[x], threshold);
    }
    return m;
}

// The agreement of moving the tile at (x0, y0) by (dx, dy), over every
// second pixel of every second row.
double agreement(const ink_map& m, int x0, int y0, int x1, int y1, int dx, int dy) {
    long ink = 0, ink_on_ink = 0, paper = 0, paper_on_paper = 0;
    for (int y = y0; y < y1; y += 2) {
        const int ty = y + dy;
        if (ty < 0 || ty >= m.H) continue;
        for (int x = x0; x < x1; x += 2) {
            const int tx = x + dx;
            if (tx < 0 || tx >= m.W) continue;
            const bool a = m.get(x, y), b = m.get(tx, ty);
            if (a)
                ink++, ink_on_ink += b;
            else
                paper++, paper_on_paper += !b;
        }
    }
    if (ink == 0 || paper == 0) return 0;
    return std::min(static_cast<double>(ink_on_ink) / ink, static_cast<double>(paper_on_paper) / paper);
}

// Ink at (x, y) that the screen explains: most of the pixels a step away
// are ink too (a little more than half, as the steps of a screen whose
// pitch is no whole number of pixels land near, not on, the next dot).
// The share, in tenths, of the pixels a step away from (x, y) that are ink.
int screen_support(const ink_map& m, const std::vector<std::pair<int, int>>& shifts, int x, int y) {
    int on = 0;
    for (const auto& [dx, dy] : shifts) on += m.at(x + dx, y + dy) + m.at(x - dx, y - dy);
    return 5 * on / static_cast<int>(shifts.size());
}

bool screen_ink(const ink_map& m, const std::vector<std::pair<int, int>>& shifts, int x, int y) {
    return m.at(x, y) && screen_support(m, shifts, x, y) >= 6;
}

// The share of the tile at (x0, y0) that is ink of the screen.
double screen_share(const ink_map& m, const mesh_tile& t) {
    const int x1 = std::min(m.W, t.x0 + kTile), y1 = std::min(m.H, t.y0 + kTile);
    long n = 0;
    for (int y = t.y0; y < y1; y++)
        for (int x = t.x0; x < x1; x++) n += screen_ink(m, t.shifts, x, y);
    return static_cast<double>(n) / ((x1 - t.x0) * (y1 - t.y0));
}

}  // namespace

std::vector<char> screen_dense_tiles(const pix* p, int threshold) {
    const int W = p->width, H = p->height;
    const int cols = (W + kTile - 1) / kTile, rows = (H + kTile - 1) / kTile;
    std::vector<char> dense(static_cast<std::size_t>(rows) * cols, 0);
    std::vector<long> ink(static_cast<std::size_t>(cols));
    // The ink of a band of tiles is counted column by column first (no
    // column holds more than a tile's 48 rows), in a loop that vectorises,
    // and then summed over each tile's columns.  (b & 0xF8) < threshold
    // when b is below the threshold rounded up to a multiple of eight.
    std::vector<unsigned char> column(static_cast<std::size_t>(W));
    const int least_light = std::clamp((threshold + 7) & ~7, 0, 256);
    for (int y0 = 0; y0 < H; y0 += kTile) {
        const int y1 = std::min(H, y0 + kTile);
        if ((y1 - y0) * 2 < kTile) continue;
        std::fill(column.begin(), column.end(), 0);
        unsigned char* col = column.data();  // a local pointer: the stores cannot move it
        if (least_light > 255) {
            std::fill(column.begin(), column.end(), static_cast<unsigned char>(y1 - y0));
        } else if (least_light > 0) {
            const auto l = static_cast<unsigned char>(least_light);
            for (int y = y0; y < y1; y++) {
                const unsigned char* row = p->pixels + static_cast<long>(y) * W;
                for (int x = 0; x < W; x++) col[x] = static_cast<unsigned char>(col[x] + (row[x] < l));
            }
        }
        for (int c = 0; c < cols; c++) {
            const int x0 = c * kTile, x1 = std::min(W, x0 + kTile);
            unsigned n = 0;
            for (int x = x0; x < x1; x++) n += col[x];
            ink[static_cast<std::size_t>(c)] = n;
        }
        for (int c = 0; c < cols; c++) {
            const int x0 = c * kTile, x1 = std::min(W, x0 + kTile);
            if ((x1 - x0) * 2 < kTile) continue;
            const long area = static_cast<long>(x1 - x0) * (y1 - y0), n = ink[static_cast<std::size_t>(c)];
            if (!(50 * n < 21 * area || 5 * n > 4 * area)) dense[static_cast<std::size_t>(y0 / kTile) * cols + c] = 1;
        }
    }
    return dense;
}

std::vector<mesh_tile> find_screen_mesh(const pix* p, int threshold) {
    std::vector<mesh_tile> tiles;
    if (p->width < kTile || p->height < kTile) return tiles;
    const std::vector<char> dense = screen_dense_tiles(p, threshold);
    if (std::find(dense.begin(), dense.end(), 1) == dense.end()) return tiles;
    const int W = p->width, H = p->height;
    const int tile_cols = (W + kTile - 1) / kTile;
    std::vector<double> share;  // of each tile found, the screen's share of it
    constexpr int side = 2 * kReach + 1;
    std::vector<double> agree(static_cast<std::size_t>(side) * side);
    auto at = [&](int dx, int dy) -> double& {
        if (dy < 0 || (dy == 0 && dx < 0)) dx = -dx, dy = -dy;  // a step and its reverse agree alike
        return agree[static_cast<std::size_t>(dy + kReach) * side + dx + kReach];
    };
    for (int y0 = 0; y0 < H; y0 += kTile)
        for (int x0 = 0; x0 < W; x0 += kTile) {
            const int x1 = std::min(W, x0 + kTile), y1 = std::min(H, y0 + kTile);
            if ((x1 - x0) * 2 < kTile || (y1 - y0) * 2 < kTile) continue;
            if (!dense[static_cast<std::size_t>(y0 / kTile) * tile_cols + x0 / kTile]) continue;
            const ink_map m = ink_of_tile(p, threshold, x0 / kTile, y0 / kTile);
            // The short steps first: a tile they show smooth (solid ink,
            // bold strokes) is no screen whatever the long steps say.
            constexpr int kShort2 = 10;
            for (int dy = 0; dy <= kReach; dy++)
                for (int dx = -kReach; dx <= kReach; dx++)
                    if ((dy > 0 || dx > 0) && dx * dx + dy * dy <= kShort2)
                        at(dx, dy) = agreement(m, x0, y0, x1, y1, dx, dy);
            // The lowest agreement of a shorter step in about the same direction.
            auto dip_of = [&](int dx, int dy) {
                const int len2 = dx * dx + dy * dy;
                double dip = 1;
                for (int ey = -kReach; ey <= kReach; ey++)
                    for (int ex = -kReach; ex <= kReach; ex++) {
                        const int e2 = ex * ex + ey * ey, dot = ex * dx + ey * dy;
                        if (e2 == 0 || e2 >= len2 || dot <= 0 || 4 * dot * dot < 3 * e2 * len2) continue;
                        dip = std::min(dip, at(ex, ey));
                    }
                return dip;
            };
            bool smooth_short = false;
            for (int dy = 0; dy <= kReach && !smooth_short; dy++)
                for (int dx = -kReach; dx <= kReach && !smooth_short; dx++) {
                    const int len2 = dx * dx + dy * dy;
                    if ((dy == 0 && dx <= 0) || len2 < 4 || len2 > kShort2) continue;
                    const double a = at(dx, dy);
                    if (a < kAgree) continue;
                    const double dip = dip_of(dx, dy);
                    smooth_short = dip > a - kSharp && dip >= kAgree;
                }
            if (smooth_short) continue;
            for (int dy = 0; dy <= kReach; dy++)
                for (int dx = -kReach; dx <= kReach; dx++)
                    if ((dy > 0 || dx > 0) && dx * dx + dy * dy > kShort2 && dx * dx + dy * dy <= kReach * kReach)
                        at(dx, dy) = agreement(m, x0, y0, x1, y1, dx, dy);
            mesh_tile t{x0, y0, {}};
            std::vector<std::pair<int, int>> sharp;
            bool smooth = false;
            for (int dy = 0; dy <= kReach; dy++)
                for (int dx = -kReach; dx <= kReach; dx++) {
                    const int len2 = dx * dx + dy * dy;
                    if ((dy == 0 && dx <= 0) || len2 < 4 || len2 > kReach * kReach) continue;
                    const double a = at(dx, dy);
                    if (a < kAgree) continue;
                    t.shifts.push_back({dx, dy});
                    const double dip = dip_of(dx, dy);
                    if (dip <= a - kSharp) sharp.push_back({dx, dy});
                    else if ((a >= kSmooth && dip >= kSmooth) || (len2 <= 10 && a >= kAgree && dip >= kAgree))
                        smooth = true;
                }
            bool two_ways = !smooth;
            bool crossed = false;
            for (std::size_t i = 0; i < sharp.size() && !crossed; i++)
                for (std::size_t k = i + 1; k < sharp.size() && !crossed; k++)
                    crossed = sharp[i].first * sharp[k].second != sharp[i].second * sharp[k].first;
            two_ways = two_ways && crossed;
            if (two_ways) {
                share.push_back(screen_share(m, t));
                tiles.push_back(std::move(t));
            }
        }
    const int cols = tile_cols, rows = (H + kTile - 1) / kTile;
    std::vector<int> owner(static_cast<std::size_t>(cols) * rows, -1);
    for (std::size_t i = 0; i < tiles.size(); i++)
        owner[static_cast<std::size_t>(tiles[i].y0 / kTile) * cols + tiles[i].x0 / kTile] = static_cast<int>(i);
    // A tint behind text is flat: the screen covers the same share of
    // every tile of it, letters or not.  A screened picture shades from
    // light to dark; cleared, it would fall apart into pieces that read as
    // junk, so a group of tiles whose screen varies by more than a quarter stays,
    // and so does a group too small to hold a few words, less than three
    // tiles high or wide, or filling less than 85 % of its rectangle: a tint
    // behind a block of text is a rectangle, while the shaded cells and
    // header of a table make a ragged group between rules that the
    // prediction does not know; cleared they read as junk, left whole the
    // later passes take them for pictures.
    std::vector<char> keep(tiles.size(), 1), seen(tiles.size(), 0);
    for (std::size_t start = 0; start < tiles.size(); start++) {
        if (seen[start]) continue;
        std::vector<int> group{static_cast<int>(start)};
        seen[start] = 1;
        double lo = share[start], hi = share[start];
        for (std::size_t g = 0; g < group.size(); g++) {
            const int tx = tiles[static_cast<std::size_t>(group[g])].x0 / kTile, ty = tiles[static_cast<std::size_t>(group[g])].y0 / kTile;
            constexpr int next[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& d : next) {
                const int nx = tx + d[0], ny = ty + d[1];
                if (nx < 0 || ny < 0 || nx >= cols || ny >= rows) continue;
                const int o = owner[static_cast<std::size_t>(ny) * cols + nx];
                if (o < 0 || seen[static_cast<std::size_t>(o)]) continue;
                seen[static_cast<std::size_t>(o)] = 1;
                group.push_back(o);
                lo = std::min(lo, share[static_cast<std::size_t>(o)]), hi = std::max(hi, share[static_cast<std::size_t>(o)]);
            }
        }
        int gx0 = cols, gx1 = -1, gy0 = rows, gy1 = -1;
        for (int i : group) {
            const int tx = tiles[static_cast<std::size_t>(i)].x0 / kTile, ty = tiles[static_cast<std::size_t>(i)].y0 / kTile;
            gx0 = std::min(gx0, tx), gx1 = std::max(gx1, tx), gy0 = std::min(gy0, ty), gy1 = std::max(gy1, ty);
        }
        const std::size_t box = static_cast<std::size_t>(gx1 - gx0 + 1) * (gy1 - gy0 + 1);
        if (hi - lo > 0.25 || group.size() < kLeastTiles || gx1 - gx0 < 2 || gy1 - gy0 < 2 ||
            20 * group.size() < 17 * box)
            for (int i : group) keep[static_cast<std::size_t>(i)] = 0;
        for (int i : group) tiles[static_cast<std::size_t>(i)].group = static_cast<int>(start);
    }
    std::vector<mesh_tile> flat;
    for (std::size_t i = 0; i < tiles.size(); i++)
        if (keep[i]) flat.push_back(std::move(tiles[i]));
    tiles = std::move(flat);
    std::fill(owner.begin(), owner.end(), -1);
    for (std::size_t i = 0; i < tiles.size(); i++)
        owner[static_cast<std::size_t>(tiles[i].y0 / kTile) * cols + tiles[i].x0 / kTile] = static_cast<int>(i);
    // The screen's edge seldom falls on a tile's: a tile beside a mesh tile
    // takes its steps, which predict paper for whatever is not screen.
    const std::size_t found = tiles.size();
    for (int ty = 0; ty < rows; ty++)
        for (int tx = 0; tx < cols; tx++) {
            if (owner[static_cast<std::size_t>(ty) * cols + tx] >= 0) continue;
            int from = -1;
            for (int ny = std::max(0, ty - 1); ny <= std::min(rows - 1, ty + 1) && from < 0; ny++)
                for (int nx = std::max(0, tx - 1); nx <= std::min(cols - 1, tx + 1) && from < 0; nx++) {
                    const int o = owner[static_cast<std::size_t>(ny) * cols + nx];
                    if (o >= 0 && static_cast<std::size_t>(o) < found) from = o;
                }
            if (from < 0) continue;
            mesh_tile t{tx * kTile, ty * kTile, tiles[static_cast<std::size_t>(from)].shifts,
                        tiles[static_cast<std::size_t>(from)].group};
            tiles.push_back(std::move(t));
        }
    return tiles;
}

int clear_screen_mesh(pix* p, int threshold, int verbose) {
    const std::vector<mesh_tile> tiles = find_screen_mesh(p, threshold);
    if (tiles.empty()) return 0;
    const ink_map m = ink_of(p, threshold);
    // 0 paper, 1 ink a letter's (or outside every mesh), 2 ink the screen explains.
    std::vector<unsigned char> kind(m.v);
    int reach = kReach;
    std::vector<long> rim;
    for (const mesh_tile& t : tiles) {
        const int x1 = std::min(m.W, t.x0 + kTile), y1 = std::min(m.H, t.y0 + kTile);
        long screen = 0, exact = 0;
        for (int y = t.y0; y < y1; y++)
            for (int x = t.x0; x < x1; x++) {
                if (!m.v[x + static_cast<long>(y) * m.W]) continue;
                const int support = screen_support(m, t.shifts, x, y);
                if (support < 6) continue;
                kind[x + static_cast<long>(y) * m.W] = 2;
                screen++, exact += support >= 10;
            }
        // The rim of a dot that the steps miss by a fraction of a pixel
        // (a lattice at an angle, whose steps are no whole pixels): ink
        // beside the screen's with half support of its own.  On a lattice
        // of whole steps the prediction is exact (four fifths of the
        // screen's ink or more has every step on ink) and such a rim is a
        // letter's.
        rim.clear();
        if (10 * exact < 8 * screen)
            for (int y = t.y0; y < y1; y++)
                for (int x = t.x0; x < x1; x++) {
                    const long i = x + static_cast<long>(y) * m.W;
                    if (kind[i] != 1) continue;
                    int screen_side = 0, letter_side = 0;
                    const long side[4] = {x > 0 ? i - 1 : -1, x + 1 < m.W ? i + 1 : -1, y > 0 ? i - m.W : -1,
                                          y + 1 < m.H ? i + m.W : -1};
                    for (long n : side)
                        if (n >= 0) screen_side += kind[n] == 2, letter_side += kind[n] == 1;
                    // A speck on the dot, not the edge of a stroke.
                    if (screen_side > 0 && letter_side <= 1 && screen_support(m, t.shifts, x, y) >= kRim)
                        rim.push_back(i);
                }
        for (long i : rim) kind[i] = 2;
        for (const auto& [dx, dy] : t.shifts)
            reach = std::min(reach, static_cast<int>(std::ceil(0.75 * std::sqrt(dx * dx + dy * dy))));
    }
    auto letter = [&](int x, int y) { return x >= 0 && y >= 0 && x < m.W && y < m.H && kind[x + static_cast<long>(y) * m.W] == 1; };
    long cleared = 0;
    const std::vector<unsigned char> original(p->pixels, p->pixels + kind.size());
    for (int y = 0; y < m.H; y++)
        for (int x = 0; x < m.W; x++) {
            if (kind[x + static_cast<long>(y) * m.W] != 2) continue;
            // Letter ink on both sides along a row, a column or a diagonal.
            constexpr int axes[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
            bool inside = false;
            for (int i = 0; i < 4 && !inside; i++) {
                const int r = i < 2 ? reach : (reach * 3 + 3) / 4;  // a diagonal step is longer
                bool ahead = false, behind = false;
                for (int k = 1; k <= r && !ahead; k++) ahead = letter(x + k * axes[i][0], y + k * axes[i][1]);
                for (int k = 1; k <= r && !behind; k++) behind = letter(x - k * axes[i][0], y - k * axes[i][1]);
                inside = ahead && behind;
            }
            if (inside) continue;
            p->pixels[x + static_cast<long>(y) * m.W] = 255;
            cleared++;
        }
    // A screen with text on it leaves the letters, ink in pieces taller than
    // a few dots; a screen with nothing on it (a hatched banner) leaves only
    // the specks the prediction missed, which read as junk where the whole
    // screen would have been taken for a picture.  Such a screen is put back.
    std::vector<int> group_of(kind.size(), -1);
    for (const mesh_tile& t : tiles) {
        const int x1 = std::min(m.W, t.x0 + kTile), y1 = std::min(m.H, t.y0 + kTile);
        for (int y = t.y0; y < y1; y++)
            for (int x = t.x0; x < x1; x++) group_of[x + static_cast<long>(y) * m.W] = t.group;
    }
    std::vector<std::pair<long, long>> ink_of_group;  // (tall, all) by group number
    auto count_of = [&](int g) -> std::pair<long, long>& {
        if (static_cast<std::size_t>(g) >= ink_of_group.size()) ink_of_group.resize(static_cast<std::size_t>(g) + 1, {0, 0});
        return ink_of_group[static_cast<std::size_t>(g)];
    };
    std::vector<char> seen(kind.size(), 0);
    std::vector<long> stack, piece;
    const int tall_piece = std::max(10, 3 * reach);
    for (long start = 0; start < static_cast<long>(kind.size()); start++) {
        if (seen[start] || group_of[start] < 0 || (p->pixels[start] & 0xF8) >= threshold) continue;
        stack.assign(1, start);
        piece.clear();
        seen[start] = 1;
        int y0 = m.H, y1 = -1;
        while (!stack.empty()) {
            const long i = stack.back();
            stack.pop_back();
            piece.push_back(i);
            const int x = static_cast<int>(i % m.W), y = static_cast<int>(i / m.W);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
            for (int ny = std::max(0, y - 1); ny <= std::min(m.H - 1, y + 1); ny++)
                for (int nx = std::max(0, x - 1); nx <= std::min(m.W - 1, x + 1); nx++) {
                    const long n = nx + static_cast<long>(ny) * m.W;
                    if (seen[n] || (p->pixels[n] & 0xF8) >= threshold) continue;
                    seen[n] = 1;
                    stack.push_back(n);
                }
        }
        const bool is_tall = y1 - y0 + 1 >= tall_piece;
        for (long i : piece)
            if (group_of[i] >= 0) {
                auto& c = count_of(group_of[i]);
                c.first += is_tall, c.second++;
            }
    }
    int kept_groups = 0, restored = 0;
    for (std::size_t g = 0; g < ink_of_group.size(); g++) {
        if (ink_of_group[g].second == 0) continue;
        if (2 * ink_of_group[g].first >= ink_of_group[g].second) {
            kept_groups++;
            continue;
        }
        restored++;
        for (std::size_t i = 0; i < kind.size(); i++)
            if (group_of[i] == static_cast<int>(g) && m.v[i] && (p->pixels[i] & 0xF8) >= threshold) {
                p->pixels[i] = original[i];
                cleared--;
            }
    }
    if (verbose)
        std::fprintf(stderr, "# screen mesh: %zu tiles, %ld pixels of screen whitened, %d screens without text kept\n",
                     tiles.size(), cleared, restored);
    if (kept_groups == 0) return 0;
    return static_cast<int>(tiles.size());
}
