// The column order of each line's boxes, kept up to date as boxes merge.
#include "segment/line_order.h"

#include <algorithm>

namespace {

// Pairs compare by key and then by id, so boxes with equal keys stand in id order and each entry
// has one exact place to be found again.
template <typename Key>
void insert_sorted(std::vector<std::pair<Key, int>>& v, std::pair<Key, int> e) {
    v.insert(std::lower_bound(v.begin(), v.end(), e), e);
}

template <typename Key>
void erase_sorted(std::vector<std::pair<Key, int>>& v, std::pair<Key, int> e) {
    auto it = std::lower_bound(v.begin(), v.end(), e);
    if (it != v.end() && *it == e) v.erase(it);
}

}  // namespace

line_order order_by_columns(const std::vector<box*>& boxes) {
    line_order o;
    o.filed.resize(boxes.size());
    for (std::size_t id = 0; id < boxes.size(); id++) {
        const box* b = boxes[id];
        if (!b) continue;
        o.filed[id] = {b->line, b->x0, b->x1, true};
        line_order::row& r = o.lines[b->line];
        r.by_x0.emplace_back(b->x0, static_cast<int>(id));
        // The sum stands for the centre without halving: columns 10 to 13 give 23, where an
        // integer half would lose the .5. It is widened before the addition so that it cannot
        // overflow int.
        r.by_centre.emplace_back(static_cast<long>(b->x0) + b->x1, static_cast<int>(id));
        r.widest = std::max(r.widest, b->x1 - b->x0 + 1);
    }
    // Rows are filled unsorted and sorted once here, which spares shifting entries at each
    // insertion.
    for (auto& [line, r] : o.lines) {
        std::sort(r.by_x0.begin(), r.by_x0.end());
        std::sort(r.by_centre.begin(), r.by_centre.end());
    }
    return o;
}

void file_box(line_order& o, int id, const box* b) {
    // Growing may move the array, so it comes before the reference f is taken.
    if (id >= static_cast<int>(o.filed.size())) o.filed.resize(static_cast<std::size_t>(id) + 1);
    line_order::filing& f = o.filed[static_cast<std::size_t>(id)];
    if (f.filed) unfile_box(o, id);
    f = {b->line, b->x0, b->x1, true};
    line_order::row& r = o.lines[b->line];
    insert_sorted(r.by_x0, {b->x0, id});
    insert_sorted(r.by_centre, {static_cast<long>(b->x0) + b->x1, id});
    r.widest = std::max(r.widest, b->x1 - b->x0 + 1);
}

void unfile_box(line_order& o, int id) {
    if (id < 0 || id >= static_cast<int>(o.filed.size())) return;
    line_order::filing& f = o.filed[static_cast<std::size_t>(id)];
    if (!f.filed) return;
    // The row and keys come from the filing, not from the box, whose rectangle may have changed
    // since; widest stays as it was, which can only make a search start further left.
    line_order::row& r = o.lines[f.line];
    erase_sorted(r.by_x0, {f.x0, id});
    erase_sorted(r.by_centre, {static_cast<long>(f.x0) + f.x1, id});
    f.filed = false;
}

void refile_box(line_order& o, int id, const box* b) {
    // A dot glued to its stem leaves the stem's columns as they were.
    if (id >= 0 && id < static_cast<int>(o.filed.size())) {
        const line_order::filing& f = o.filed[static_cast<std::size_t>(id)];
        if (f.filed && f.line == b->line && f.x0 == b->x0 && f.x1 == b->x1) return;
    }
    unfile_box(o, id);
    file_box(o, id, b);
}

std::vector<int> boxes_meeting_columns(const line_order& o, int line, int x0, int x1) {
    std::vector<int> ids;
    auto it = o.lines.find(line);
    if (it == o.lines.end()) return ids;
    const line_order::row& r = it->second;
    // A box meeting x0 starts at most widest - 1 columns left of it.
    const std::pair<int, int> from{x0 - r.widest + 1, -1};
    // With widest 10 and x0 50 the scan starts at column 41: a box on 41 to 50 still meets, one on
    // 40 to 49 cannot. The id -1 sorts before the real ids at that column.
    for (auto e = std::lower_bound(r.by_x0.begin(), r.by_x0.end(), from); e != r.by_x0.end() && e->first <= x1; ++e)
        if (o.filed[static_cast<std::size_t>(e->second)].x1 >= x0) ids.push_back(e->second);
    // The hits were gathered by x0, so they are put into id order here.
    std::sort(ids.begin(), ids.end());
    return ids;
}
