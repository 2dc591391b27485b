// The list: insertion and removal, walks that remove elements under their
// own and under nested cursors, lookups at the ends, clearing and sorting.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/box.h"
#include "core/list.h"

namespace {

// A list over ints that the vector owns. The vector gets its full size before the first append and
// must not grow afterwards, because the list keeps pointers into it. Element i starts with the
// value i, and clearing the list leaves the ints alone.
struct int_list {
    list l;
    std::vector<int> values;
    explicit int_list(int n) : values(static_cast<size_t>(n)) {
        list_setup(&l);
        for (int i = 0; i < n; i++) {
            values[static_cast<size_t>(i)] = i;
            list_append(&l, &values[static_cast<size_t>(i)]);
        }
    }
    ~int_list() { list_clear(&l); }
    int* at(int i) { return &values[static_cast<size_t>(i)]; }
};

// Follows the raw links instead of a list_walk, so it opens no cursor of its own. It checks the
// backward chain and the count on the way, so each call also tests that the list is whole.
std::vector<int> contents(list* l) {
    std::vector<int> out;
    for (element* e = l->head.next; e != &l->tail; e = e->next) out.push_back(*static_cast<int*>(e->data));
    // The backward links must tell the same story.
    std::vector<int> back;
    for (element* e = l->tail.prev; e != &l->head; e = e->prev) back.insert(back.begin(), *static_cast<int*>(e->data));
    EXPECT_EQ(out, back);
    EXPECT_EQ(static_cast<int>(out.size()), l->count);
    return out;
}

TEST(List, SetupInsertAndRemove) {
    list l;
    list_setup(&l);
    // An empty list is its two end elements linked to each other; depth -1 means that no walk is
    // open.
    EXPECT_EQ(l.head.next, &l.tail);
    EXPECT_EQ(l.tail.prev, &l.head);
    EXPECT_EQ(l.depth, -1);
    EXPECT_EQ(l.cursors, nullptr);
    list_setup(nullptr);  // harmless

    int v[5] = {0, 1, 2, 3, 4};
    int stranger = 9;
    // The position v[3] is not in the list, which is accepted here because the list is empty;
    // further down the same kind of call with stranger returns 1.
    EXPECT_EQ(list_ins(&l, &v[3], &v[1]), 0);  // empty list: appends
    EXPECT_EQ(list_append(&l, &v[3]), 0);
    // list_ins puts the new element before the given one, so the list grows from 1 3 to 0 1 3,
    // then 0 1 2 3.
    EXPECT_EQ(list_ins(&l, &v[1], &v[0]), 0);  // before the first
    EXPECT_EQ(list_ins(&l, &v[3], &v[2]), 0);  // in the middle
    EXPECT_EQ(list_ins(&l, nullptr, &v[4]), 0);  // NULL position appends
    EXPECT_EQ(contents(&l), (std::vector<int>{0, 1, 2, 3, 4}));

    // Failures leave the list as it was.
    EXPECT_EQ(list_ins(&l, &stranger, &v[0]), 1);
    EXPECT_EQ(list_ins(&l, &v[0], nullptr), 1);
    EXPECT_EQ(list_ins(nullptr, nullptr, &v[0]), 1);
    EXPECT_EQ(list_append(&l, nullptr), 1);
    EXPECT_EQ(list_append(nullptr, &v[0]), 1);
    EXPECT_EQ(list_remove(&l, &stranger), 1);
    EXPECT_EQ(list_remove(&l, nullptr), 1);
    EXPECT_EQ(list_remove(nullptr, &v[0]), 1);
    EXPECT_EQ(contents(&l), (std::vector<int>{0, 1, 2, 3, 4}));

    EXPECT_EQ(list_remove(&l, &v[0]), 0);
    EXPECT_EQ(list_remove(&l, &v[4]), 0);
    EXPECT_EQ(list_remove(&l, &v[2]), 0);
    EXPECT_EQ(contents(&l), (std::vector<int>{1, 3}));
    EXPECT_EQ(list_remove(&l, &v[2]), 1);
    EXPECT_EQ(list_remove(&l, &v[1]), 0);
    EXPECT_EQ(list_remove(&l, &v[3]), 0);
    EXPECT_EQ(list_remove(&l, &v[3]), 1);  // empty
    EXPECT_EQ(l.head.next, &l.tail);
    EXPECT_EQ(l.tail.prev, &l.head);
}

// Lookups go by the data pointer. Null stands both for no neighbour and for data not in the list,
// so a caller can't tell the two apart.
TEST(List, NeighbourLookupsStopAtTheEnds) {
    int_list L(3);
    int stranger = 7;
    EXPECT_EQ(list_next_data(&L.l, L.at(0)), L.at(1));
    EXPECT_EQ(list_prev_data(&L.l, L.at(2)), L.at(1));
    EXPECT_EQ(list_next_data(&L.l, L.at(2)), nullptr);
    EXPECT_EQ(list_prev_data(&L.l, L.at(0)), nullptr);
    EXPECT_EQ(list_next_data(&L.l, &stranger), nullptr);
    EXPECT_EQ(list_prev_data(&L.l, nullptr), nullptr);
    EXPECT_EQ(list_next_data(nullptr, L.at(0)), nullptr);
}

// Removing the element under a cursor moves the cursor back to the one before it, so next() lands
// on the successor. With 2 removed the cursor stands on 1 and next() goes to 3; nothing is skipped
// or seen twice.
TEST(List, WalkSurvivesRemovingTheCurrentElement) {
    int_list L(6);
    std::vector<int> seen;
    for (list_walk w(&L.l); w.more(); w.next()) {
        int* v = static_cast<int*>(w.data());
        seen.push_back(*v);
        if (*v % 2 == 0) {
            EXPECT_EQ(list_remove(&L.l, v), 0);
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(contents(&L.l), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(L.l.depth, -1);
    EXPECT_EQ(L.l.cursors, nullptr);
}

TEST(List, RemovingTheFirstElementParksTheCursorOnTheHead) {
    int_list L(3);
    list_walk w(&L.l);
    ASSERT_TRUE(w.more());
    EXPECT_EQ(list_remove(&L.l, L.at(0)), 0);
    // No data element precedes the first, so the cursor rests on the head, from where next()
    // reaches the new first element.
    EXPECT_EQ(L.l.cursors[w.level], &L.l.head);
    w.next();
    ASSERT_TRUE(w.more());
    EXPECT_EQ(w.data(), L.at(1));
}

TEST(List, NestedWalksBothStepBackWhenTheirElementGoes) {
    // Every pair (a, b) with b after a; the inner walk removes b = 2 while
    // the outer walk also stands on 2, and later elements are removed from
    // inside the inner walk while it stands elsewhere.
    int_list L(5);
    std::vector<std::pair<int, int>> pairs;
    for (list_walk outer(&L.l); outer.more(); outer.next()) {
        // a points into L.values, not into the element, so *a still reads 2 after that element is
        // removed.
        int* a = static_cast<int*>(outer.data());
        for (list_walk inner(&L.l); inner.more(); inner.next()) {
            int* b = static_cast<int*>(inner.data());
            pairs.emplace_back(*a, *b);
            if (*a == 2 && *b == 2) {
                // Both cursors stand on the same element, so one removal has to move both to 1;
                // each next() then goes on to 3.
                EXPECT_EQ(L.l.cursors[outer.level], L.l.cursors[inner.level]);
                EXPECT_EQ(list_remove(&L.l, b), 0);
                EXPECT_EQ(L.l.cursors[outer.level]->data, L.at(1));
                EXPECT_EQ(L.l.cursors[inner.level]->data, L.at(1));
            }
            if (*a == 1 && *b == 0) {
                EXPECT_EQ(list_remove(&L.l, L.at(4)), 0);  // ahead of both
            }
        }
        EXPECT_EQ(L.l.depth, outer.level);
    }
    const std::vector<std::pair<int, int>> expected = {
        {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4},  // the full list
        {1, 0}, {1, 1}, {1, 2}, {1, 3},          // 4 removed at (1, 0)
        {2, 0}, {2, 1}, {2, 2}, {2, 3},          // 2 removed under both cursors
        {3, 0}, {3, 1}, {3, 3},
    };
    EXPECT_EQ(pairs, expected);
    EXPECT_EQ(contents(&L.l), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(L.l.depth, -1);
}

int freed_sum = 0;
// Frees nothing, as int_list owns the ints; it appends each value as a decimal digit, so the sum
// shows the order: 0, 1, 12, 123.
int record_free(void* p) {
    freed_sum = freed_sum * 10 + *static_cast<int*>(p);
    return 0;
}

TEST(List, ClearWithDataFreesEachElementInOrder) {
    int_list L(4);
    // A missing free function is refused with the list left as it was, while a null list further
    // down counts as success.
    EXPECT_EQ(list_clear_with_data(&L.l, nullptr), 1);
    EXPECT_EQ(L.l.count, 4);
    freed_sum = 0;
    EXPECT_EQ(list_clear_with_data(&L.l, record_free), 0);
    EXPECT_EQ(freed_sum, 123);  // 0, 1, 2, 3 in order
    EXPECT_EQ(contents(&L.l), std::vector<int>{});
    EXPECT_EQ(L.l.cursors, nullptr);
    EXPECT_EQ(list_clear_with_data(nullptr, record_free), 0);

    // The job frees its boxes this way.
    list boxes;
    list_setup(&boxes);
    for (int i = 0; i < 3; i++) list_append(&boxes, box_new(nullptr));
    EXPECT_EQ(list_clear_with_data(&boxes, box_free_data), 0);
    EXPECT_EQ(boxes.count, 0);
}

// The list is emptied while w is still open, so next(), more() and the end of w must cope with a
// list that has no elements left.
TEST(List, ClearInsideAWalkEndsTheWalk) {
    int_list L(4);
    int steps = 0;
    for (list_walk w(&L.l); w.more(); w.next()) {
        steps++;
        list_clear(&L.l);
    }
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(L.l.count, 0);
    EXPECT_EQ(L.l.depth, -1);
    EXPECT_EQ(L.l.cursors, nullptr);
}

// The exchange sort of neighbours whose order the list sort must give.
void bubble_sort(std::vector<void*>& v, int (*compare)(const void*, const void*)) {
    for (size_t pass = 0; pass < v.size(); pass++) {
        bool swapped = false;
        for (size_t i = 1; i < v.size(); i++) {
            // Only a result above 0 swaps, so ties keep their order, whether the compare gives 0
            // as compare_ints does or -1 as box_order does.
            if (compare(v[i - 1], v[i]) > 0) {
                std::swap(v[i - 1], v[i]);
                swapped = true;
            }
        }
        if (!swapped) break;
    }
}

// Returns the pointers, not the values, so that two elements with equal keys can still be told
// apart and a swap of ties fails the comparison.
std::vector<void*> data_of(list* l) {
    std::vector<void*> out;
    for (element* e = l->head.next; e != &l->tail; e = e->next) out.push_back(e->data);
    return out;
}

int compare_int_data(const void* a, const void* b) { return compare_ints(a, b); }

TEST(List, SortGivesTheNeighbourExchangeOrder) {
    std::mt19937 rng(47);
    for (int round = 0; round < 60; round++) {
        const int n = static_cast<int>(rng() % 40);
        const int keys = 1 + static_cast<int>(rng() % 6);  // few keys: many ties
        std::vector<box> boxes(static_cast<size_t>(n));
        std::vector<int> ints(static_cast<size_t>(n));
        list lb, li;
        list_setup(&lb);
        list_setup(&li);
        for (int i = 0; i < n; i++) {
            box& b = boxes[static_cast<size_t>(i)];
            b = box{};
            b.line = static_cast<int>(rng() % keys);
            b.x0 = static_cast<int>(rng() % keys);
            ints[static_cast<size_t>(i)] = static_cast<int>(rng() % keys);
            list_append(&lb, &b);
            list_append(&li, &ints[static_cast<size_t>(i)]);
        }
        using compare_fn = int (*)(const void*, const void*);
        const std::pair<list*, compare_fn> sorts[] = {{&lb, box_order}, {&li, compare_int_data}};
        for (auto [l, cmp] : sorts) {
            // Taken before list_sort reorders the list, since the reference sort must start from
            // the same order.
            std::vector<void*> expected = data_of(l);
            bubble_sort(expected, cmp);
            EXPECT_EQ(list_sort(l, cmp), 0);
            EXPECT_EQ(data_of(l), expected) << "round " << round;
            std::vector<void*> backward;
            for (element* e = l->tail.prev; e != &l->head; e = e->prev) backward.insert(backward.begin(), e->data);
            EXPECT_EQ(backward, expected);
            EXPECT_EQ(l->count, n);
            list_clear(l);
        }
    }
}

int comparisons = 0;
int counting_compare(const void* a, const void* b) {
    comparisons++;
    return compare_ints(a, b);
}

TEST(List, SortKeepsCursorsOnTheirData) {
    for (int n : {0, 1}) {
        int_list L(n);
        comparisons = 0;
        EXPECT_EQ(list_sort(&L.l, counting_compare), 0);
        EXPECT_EQ(comparisons, 0) << n << " elements";
    }
    int_list L(5);
    // The list starts as 4, 3, 2, 1, 0. Sorting moves 3 from the second place to the fourth; a
    // cursor kept by place would end on 1, but this one must follow its data and go on to 4.
    for (int i = 0; i < 5; i++) L.values[static_cast<size_t>(i)] = 4 - i;
    list_walk w(&L.l);
    w.next();  // stands on the element holding 3
    EXPECT_EQ(list_sort(&L.l, counting_compare), 0);
    EXPECT_EQ(contents(&L.l), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(*static_cast<int*>(w.data()), 3);
    w.next();
    EXPECT_EQ(*static_cast<int*>(w.data()), 4);  // and walks on in the new order
}

}  // namespace
