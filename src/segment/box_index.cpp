// Constant-time deletion and insertion in the box list and a position grid
// for the neighbour searches of the cleanup and repair passes.
#include "segment/box_index.h"

#include <algorithm>
#include <cstdlib>

box_table collect_boxes(list* l) {
    box_table t;
    t.l = l;
    // The passes that take a table run over pages of thousands of boxes:
    // growing the three vectors step by step copied them again and again.
    const std::size_t expected = l->count > 0 ? static_cast<std::size_t>(l->count) : 0;
    t.boxes.reserve(expected);
    t.elems.reserve(expected);
    t.alive.reserve(expected);
    for (element* e = l->head.next; e && e != &l->tail; e = e->next) {
        t.boxes.push_back(static_cast<box*>(e->data));
        t.elems.push_back(e);
        t.alive.push_back(1);
    }
    return t;
}

void delete_box(box_table& t, int id) {
    if (!t.alive[id]) return;
    list* l = t.l;
    element* e = t.elems[id];
    // The same cursor rule as list_remove: a walk standing on the element
    // steps back so that its next step lands on the following element.
    for (int level = l->depth; level >= 0; level--)
        if (l->cursors[level] == e) l->cursors[level] = e->prev;
    e->prev->next = e->next;
    e->next->prev = e->prev;
    std::free(e);  // list elements are malloc'd by the list
    l->count--;
    t.alive[id] = 0;
    t.elems[id] = nullptr;
    box_free(t.boxes[id]);
    t.boxes[id] = nullptr;
}

int insert_before_box(box_table& t, int id, box* data) {
    element* at = t.elems[id];
    element* e = static_cast<element*>(std::malloc(sizeof(element)));
    if (!e) return 1;
    e->data = data;
    e->next = at;
    e->prev = at->prev;
    at->prev->next = e;
    at->prev = e;
    t.l->count++;
    return 0;
}

box_grid make_grid(int x_min, int y_min, int x_max, int y_max, int n, int typical_size) {
    box_grid g;
    g.x_min = x_min;
    g.y_min = y_min;
    const long w = std::max(1L, static_cast<long>(x_max) - x_min + 1);
    const long h = std::max(1L, static_cast<long>(y_max) - y_min + 1);
    long cell = std::max(4, 2 * typical_size);
    // Keep the number of cells in proportion to the number of items.
    const long max_cells = 4L * std::max(n, 1) + 64;
    while (((w + cell - 1) / cell) * ((h + cell - 1) / cell) > max_cells) cell *= 2;
    g.cell = static_cast<int>(cell);
    g.cols = static_cast<int>((w + cell - 1) / cell);
    g.rows = static_cast<int>((h + cell - 1) / cell);
    g.first.assign(static_cast<std::size_t>(g.cols) * g.rows, -1);
    g.last.assign(g.first.size(), -1);
    g.entries.reserve(static_cast<std::size_t>(std::max(n, 0)) + 16);
    return g;
}

box_grid make_grid_for(const box_table& t) {
    int x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    bool first = true;
    std::vector<int> sizes;
    for (int i = 0; i < t.size(); i++) {
        if (!t.alive[i]) continue;
        const box* b = t.boxes[i];
        if (first) {
            x_min = b->x0, y_min = b->y0, x_max = b->x1, y_max = b->y1;
            first = false;
        }
        x_min = std::min(x_min, b->x0);
        y_min = std::min(y_min, b->y0);
        x_max = std::max(x_max, b->x1);
        y_max = std::max(y_max, b->y1);
        sizes.push_back(std::max(b->x1 - b->x0, b->y1 - b->y0) + 1);
    }
    int typical = 8;
    if (!sizes.empty()) {
        auto mid = sizes.begin() + static_cast<long>(sizes.size() / 2);
        std::nth_element(sizes.begin(), mid, sizes.end());
        typical = *mid;
    }
    return make_grid(x_min, y_min, x_max, y_max, static_cast<int>(sizes.size()), typical);
}

grid_span grid_span_of(const box_grid& g, int x0, int y0, int x1, int y1) {
    auto clamp = [](long v, int n) { return static_cast<int>(v < 0 ? 0 : (v >= n ? n - 1 : v)); };
    auto col = [&](int x) { return x < g.x_min ? 0 : clamp((static_cast<long>(x) - g.x_min) / g.cell, g.cols); };
    auto row = [&](int y) { return y < g.y_min ? 0 : clamp((static_cast<long>(y) - g.y_min) / g.cell, g.rows); };
    return {col(x0), col(x1), row(y0), row(y1)};
}

void grid_insert(box_grid& g, int x0, int y0, int x1, int y1, int id) {
    const grid_span s = grid_span_of(g, x0, y0, x1, y1);
    for (int r = s.r0; r <= s.r1; r++)
        for (int c = s.c0; c <= s.c1; c++) {
            const std::size_t cell = static_cast<std::size_t>(r) * g.cols + c;
            const int e = static_cast<int>(g.entries.size());
            g.entries.push_back({id, -1});
            if (g.last[cell] < 0) g.first[cell] = e;
            else g.entries[g.last[cell]].next = e;
            g.last[cell] = e;
        }
}

void grid_query_sorted(const box_grid& g, int x0, int y0, int x1, int y1, std::vector<int>& ids) {
    ids.clear();
    grid_visit(g, x0, y0, x1, y1, [&ids](int id) {
        ids.push_back(id);
        return true;
    });
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

std::vector<int> grid_query_sorted(const box_grid& g, int x0, int y0, int x1, int y1) {
    std::vector<int> ids;
    grid_query_sorted(g, x0, y0, x1, y1, ids);
    return ids;
}
