// A doubly linked list of untyped pointers with two sentinels and a stack
// of walk cursors kept inside the list.  Removing an element moves every
// cursor that stands on it back to its predecessor, so an element may be
// removed while one or several (nested) walks over the list stand on it.
#pragma once

struct element {
    element* next = nullptr;
    element* prev = nullptr;
    void* data = nullptr;
};

struct list {
    element head;
    element tail;
    element** cursors = nullptr;  // one per active walk level, 0..depth
    int count = 0;
    int depth = -1;
};

void list_setup(list* l);
int list_append(list* l, void* data);
int list_ins(list* l, void* data_at, void* data);
int list_remove(list* l, void* data);
// list_ins before an element already at hand; 1 when out of memory.
int list_ins_element(list* l, element* at, void* data);
// list_remove for an element already at hand (a walk's neighbour): no
// search.  e must be an element of l between its sentinels.
void list_remove_element(list* l, element* e);
void* list_next_data(list* l, void* data);
void* list_prev_data(list* l, void* data);
int list_push_level(list* l);
void list_pop_level(list* l);
void list_clear(list* l);
int list_clear_with_data(list* l, int (*free_function)(void*));
int list_sort(list* l, int (*compare)(const void*, const void*));

// One walk over a list, registered on its cursor stack.
//
//   for (list_walk w(&L); w.more(); w.next()) { auto* b = static_cast<box*>(w.data()); ... }
//
// The body may remove the current element (the walk goes on with the one
// after it), remove or insert others, and start nested walks over the same
// list.  When the level cannot be pushed the walk is empty.
struct list_walk {
    list* l;
    int level = -1;
    explicit list_walk(list* lst) : l(lst) {
        if (list_push_level(l) == 0) level = l->depth;
    }
    ~list_walk() {
        if (level >= 0) list_pop_level(l);
    }
    list_walk(const list_walk&) = delete;
    list_walk& operator=(const list_walk&) = delete;
    bool more() const {
        if (level < 0) return false;
        element* e = l->cursors[level];
        return e != nullptr && e != &l->tail;
    }
    void* data() const { return l->cursors[level]->data; }
    // The element the walk stands on: its neighbours are one step away
    // (their data is nullptr at the sentinels).
    element* current() const { return l->cursors[level]; }
    void next() { l->cursors[level] = l->cursors[level]->next; }
};
