// The corner points of a box's outlines, kept beside the record instead of
// inside it.
//
// A box may hold up to MAX_FRAME_VECTORS points, but most hold a few dozen:
// a record with room for all of them inline weighed about 1.4 KB, and a
// dense page holds tens of thousands of boxes.  The store reads like the
// fixed array it replaces, `points[k][0]` and `points[k][1]`, with the same
// contents: every point that was never written reads as (0, 0).  Writing a
// point past the ones held makes room for it, so the tracer and the merge
// append by writing, as before.
//
// Room is made by moving the points to a larger block: a reference or
// pointer into the store is valid only until the next non-const access past
// size().  Reading through a const store never moves anything.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

constexpr int MAX_FRAME_VECTORS = 128;

class outline_points {
  public:
    using point = int[2];

    outline_points() = default;
    outline_points(const outline_points& o) { *this = o; }
    // A moved-from store is empty: every point reads (0, 0).
    outline_points(outline_points&& o) noexcept { *this = std::move(o); }
    outline_points& operator=(const outline_points& o);
    outline_points& operator=(outline_points&& o) noexcept {
        points_ = std::move(o.points_);
        size_ = std::exchange(o.size_, 0);
        capacity_ = std::exchange(o.capacity_, 0);
        return *this;
    }

    // Point k, 0 <= k < MAX_FRAME_VECTORS; grown to hold it.
    point& operator[](int k) {
        if (static_cast<unsigned>(k) >= size_) grow(k);  // past the end, or negative
        return points_[k];
    }
    // Point k; (0, 0) past the points held.
    const point& operator[](int k) const {
        if (static_cast<unsigned>(k) >= size_) return beyond(k);
        return points_[k];
    }

    // One past the highest point ever written (or copied in).
    int size() const { return size_; }
    // The first n points as one block, grown to hold them; for moving
    // ranges of points with memmove.
    point* block(int n) {
        if (n > size_) grow(n - 1);
        return points_.get();
    }
    // Keeps the first n points, n <= size(), and gives back the room past
    // them.  For a writer that made room for every point with block() and
    // knows how far it wrote: the points dropped must be ones it never
    // wrote, so that they read as (0, 0) again, as before.
    void fit(int n);

  private:
    void grow(int k);  // makes point k readable and writable, zero-filled
    static const point& beyond(int k);

    std::unique_ptr<point[]> points_;
    std::uint8_t size_ = 0;      // points that read as stored
    std::uint8_t capacity_ = 0;  // points the block has room for
    static_assert(MAX_FRAME_VECTORS <= 255, "size_ and capacity_ are bytes");
};
