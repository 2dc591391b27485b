// Helpers that keep the cleanup and repair passes linear in the number of
// boxes on a page:
//
//   box_table   - the boxes of a list in list order, each with its list
//                 element, so a pass can delete or insert in constant time
//                 (the list's own remove and insert look the data up from
//                 the head, which is quadratic when a pass deletes
//                 thousands of specks or holes);
//   box_grid    - a uniform grid of box ids bucketed by position, so a pass
//                 only compares a box with the boxes near it.
//
// A grid query only narrows the candidates; the passes apply their own
// tests to them and order them by list position where the first match
// matters, so the outcome is the one of a plain walk over the whole list.
#pragma once

#include <cstddef>
#include <vector>

#include "core/box.h"
#include "core/list.h"

struct box_table {
    list* l = nullptr;
    std::vector<box*> boxes;       // list order at the time of collecting
    std::vector<element*> elems;   // each box's element in l
    std::vector<char> alive;       // 0 once removed from the list
    int size() const { return static_cast<int>(boxes.size()); }
};

// Collects the boxes of l in list order.
box_table collect_boxes(list* l);

// Unlinks box id from the list (walk cursors standing on it step back, as
// with list_remove), marks it dead and frees it.
void delete_box(box_table& t, int id);

// Inserts data into the list immediately before box id.  Returns 0, or 1
// when the element cannot be allocated (the list is then unchanged).
int insert_before_box(box_table& t, int id, box* data);

// A uniform grid over a rectangle of the page.  Items are box ids; an item
// is registered in every cell its rectangle overlaps, and coordinates
// outside the covered area fall into the border cells, so a query always
// sees every item whose rectangle meets the query rectangle.
struct box_grid {
    int x_min = 0, y_min = 0;
    int cell = 1;
    int cols = 1, rows = 1;
    // The items of a cell, in the order inserted, are a chain through
    // entries from first[cell] to last[cell] (-1: none).  One store for
    // all cells: a page's grid holds tens of thousands of registrations,
    // and a growing vector per cell allocated again and again.
    struct entry {
        int id;
        int next;  // the cell's next entry, -1 at its end
    };
    std::vector<int> first, last;
    std::vector<entry> entries;
};

// A grid covering x_min..x_max, y_min..y_max for about n items of the given
// typical size.
box_grid make_grid(int x_min, int y_min, int x_max, int y_max, int n, int typical_size);
// A grid covering the rectangles of all boxes of t.
box_grid make_grid_for(const box_table& t);

void grid_insert(box_grid& g, int x0, int y0, int x1, int y1, int id);

// The cells that the rectangle x0..x1, y0..y1 overlaps.
struct grid_span {
    int c0, c1, r0, r1;
};
grid_span grid_span_of(const box_grid& g, int x0, int y0, int x1, int y1);

// Calls f(id) for every item registered in a cell that the rectangle
// x0..x1, y0..y1 overlaps; an item spanning several such cells is seen
// once per cell.  Stops early when f returns false.
template <class F>
void grid_visit(const box_grid& g, int x0, int y0, int x1, int y1, F f) {
    const grid_span s = grid_span_of(g, x0, y0, x1, y1);
    for (int r = s.r0; r <= s.r1; r++)
        for (int c = s.c0; c <= s.c1; c++)
            for (int e = g.first[static_cast<std::size_t>(r) * g.cols + c]; e >= 0; e = g.entries[e].next)
                if (!f(g.entries[e].id)) return;
}

// The ids of all items registered in cells overlapping the rectangle,
// each once, in increasing order (that is, in list order).
std::vector<int> grid_query_sorted(const box_grid& g, int x0, int y0, int x1, int y1);
// The same into ids (cleared first), for a loop of queries that reuses
// one vector.
void grid_query_sorted(const box_grid& g, int x0, int y0, int x1, int y1, std::vector<int>& ids);
