// The doubly linked list of untyped pointers with its stack of walk cursors.
#include "core/list.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "main/progress.h"

namespace {

element* find_element(list* l, void* data) {
    for (element* e = l->head.next; e && e != &l->tail; e = e->next)
        if (e->data == data) return e;
    return nullptr;
}

void link_before(element* at, element* e) {
    e->next = at;
    e->prev = at->prev;
    at->prev->next = e;
    at->prev = e;
}

}  // namespace

void list_setup(list* l) {
    if (!l) return;
    l->head.prev = nullptr;
    l->head.data = nullptr;
    l->head.next = &l->tail;
    l->tail.next = nullptr;
    l->tail.data = nullptr;
    l->tail.prev = &l->head;
    l->cursors = nullptr;
    l->count = 0;
    l->depth = -1;
}

int list_append(list* l, void* data) {
    if (!l || !data) return 1;
    element* e = static_cast<element*>(std::malloc(sizeof(element)));
    if (!e) return 1;
    e->data = data;
    link_before(&l->tail, e);
    l->count++;
    return 0;
}

int list_ins(list* l, void* data_at, void* data) {
    if (!l || !data) return 1;
    if (!data_at || l->count == 0) return list_append(l, data);
    element* at = find_element(l, data_at);
    if (!at) return 1;
    return list_ins_element(l, at, data);
}

int list_ins_element(list* l, element* at, void* data) {
    element* e = static_cast<element*>(std::malloc(sizeof(element)));
    if (!e) return 1;
    e->data = data;
    link_before(at, e);
    l->count++;
    return 0;
}

int list_remove(list* l, void* data) {
    if (!l || !data || l->count == 0) return 1;
    element* e = find_element(l, data);
    if (!e) return 1;
    list_remove_element(l, e);
    return 0;
}

void list_remove_element(list* l, element* e) {
    // Every walk standing on the element steps back, so that its next step
    // lands on the element that followed the removed one.
    for (int level = l->depth; level >= 0; level--)
        if (l->cursors[level] == e) l->cursors[level] = e->prev;
    e->prev->next = e->next;
    e->next->prev = e->prev;
    std::free(e);
    l->count--;
}

void* list_next_data(list* l, void* data) {
    if (!l || !data || l->count == 0) return nullptr;
    element* e = find_element(l, data);
    return e ? e->next->data : nullptr;
}

void* list_prev_data(list* l, void* data) {
    if (!l || !data || l->count == 0) return nullptr;
    element* e = find_element(l, data);
    return e ? e->prev->data : nullptr;
}

int list_push_level(list* l) {
    if (!l) return 1;
    void* grown = std::realloc(l->cursors, sizeof(element*) * static_cast<size_t>(l->depth + 2));
    if (!grown) {
        std::fprintf(stderr, " realloc failed! abort\n");
        return 1;
    }
    l->cursors = static_cast<element**>(grown);
    l->depth++;
    l->cursors[l->depth] = l->head.next;
    return 0;
}

void list_pop_level(list* l) {
    if (!l || l->depth < 0) return;
    if (l->depth == 0) {
        std::free(l->cursors);
        l->cursors = nullptr;
    } else {
        // Shrinking cannot really fail; keep the old block if it does.
        void* shrunk = std::realloc(l->cursors, sizeof(element*) * static_cast<size_t>(l->depth));
        if (shrunk) l->cursors = static_cast<element**>(shrunk);
    }
    l->depth--;
}

void list_clear(list* l) {
    if (!l || l->count == 0) return;
    if (l->depth < 0) {
        std::free(l->cursors);
        l->cursors = nullptr;
    } else {
        // Cleared inside a walk: keep the cursor stack and park every cursor
        // on the head, so each walk ends at its next step instead of
        // following a freed element.
        for (int level = 0; level <= l->depth; level++) l->cursors[level] = &l->head;
    }
    element* e = l->head.next;
    while (e && e != &l->tail) {
        element* next = e->next;
        std::free(e);
        e = next;
    }
    l->head.next = &l->tail;
    l->tail.prev = &l->head;
    l->count = 0;
}

int list_clear_with_data(list* l, int (*free_function)(void*)) {
    if (!l) return 0;
    if (!free_function) return 1;
    if (list_push_level(l) == 0) {
        const int level = l->depth;
        while (l->cursors[level] && l->cursors[level] != &l->tail) {
            if (l->cursors[level]->data) free_function(l->cursors[level]->data);
            l->cursors[level] = l->cursors[level]->next;
        }
        list_pop_level(l);
    }
    list_clear(l);
    return 0;
}

// A stable sort: elements that compare as "not after" keep their order,
// which is exactly the order an exchange sort of neighbours gives.  The
// elements are relinked, not their data, so the cursors of active walks
// keep standing on the same data.
int list_sort(list* l, int (*compare)(const void*, const void*)) {
    if (!l || !compare) return 0;
    progress_counter* pc = progress_start(l->count, "list_sort");
    if (l->count > 1) {
        std::vector<element*> elements;
        elements.reserve(static_cast<size_t>(l->count));
        for (element* e = l->head.next; e && e != &l->tail; e = e->next) elements.push_back(e);
        std::stable_sort(elements.begin(), elements.end(), [compare](element* a, element* b) {
            return compare(b->data, a->data) > 0;
        });
        element* prev = &l->head;
        for (element* e : elements) {
            prev->next = e;
            e->prev = prev;
            prev = e;
        }
        prev->next = &l->tail;
        l->tail.prev = prev;
        progress_report(l->count, pc);
    }
    progress_end(pc);
    return 0;
}
