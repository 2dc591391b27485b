// The outline point store of a box: copying, growing and trimming its block.
#include "core/outline_points.h"

#include <algorithm>
#include <cstring>

#include "core/error.h"

namespace {

// Blocks grow by doubling from this many points (16 bytes of header per
// block make smaller steps poor value).
constexpr int first_capacity = 16;

}  // namespace

// Reuses the present block when it is large enough, so capacity_ may stay above size_ after a
// copy.
outline_points& outline_points::operator=(const outline_points& o) {
    if (this == &o) return *this;
    if (o.size_ == 0) {
        points_.reset();
        size_ = capacity_ = 0;
        return *this;
    }
    if (capacity_ < o.size_) {
        points_ = std::make_unique_for_overwrite<point[]>(o.size_);
        capacity_ = o.size_;
    }
    std::memcpy(points_.get(), o.points_.get(), sizeof(point) * o.size_);
    size_ = o.size_;
    return *this;
}

// Makes index k the last point; k must not be below size_, or the count cleared at the end goes
// negative.
void outline_points::grow(int k) {
    TARN_CHECK(k >= 0 && k < MAX_FRAME_VECTORS, "outline_points");
    if (k >= capacity_) {
        // With capacity_ 16 and k 16 this gives max(17, 32, 16) = 32, unless MAX_FRAME_VECTORS is
        // lower.
        const int capacity = std::min(MAX_FRAME_VECTORS, std::max({k + 1, 2 * capacity_, first_capacity}));
        auto bigger = std::make_unique_for_overwrite<point[]>(capacity);
        if (size_ > 0) std::memcpy(bigger.get(), points_.get(), sizeof(point) * size_);
        points_ = std::move(bigger);
        // The cast keeps the value only while MAX_FRAME_VECTORS is at most 255.
        capacity_ = static_cast<std::uint8_t>(capacity);
    }
    // The new block starts uninitialised, so points skipped between the old size and k must be
    // zeroed here.
    std::memset(points_[size_], 0, sizeof(point) * static_cast<size_t>(k + 1 - size_));
    size_ = static_cast<std::uint8_t>(k + 1);
}

// Drops the points from n on and moves the rest to a block of exactly that size.
void outline_points::fit(int n) {
    TARN_CHECK(n >= 0 && n <= size_, "outline_points");
    size_ = static_cast<std::uint8_t>(n);
    if (capacity_ == size_) return;
    if (size_ == 0) {
        points_.reset();
        capacity_ = 0;
        return;
    }
    auto fitted = std::make_unique_for_overwrite<point[]>(size_);
    std::memcpy(fitted.get(), points_.get(), sizeof(point) * size_);
    points_ = std::move(fitted);
    capacity_ = size_;
}

// The zero point is static, so the returned reference stays valid; k is only range-checked.
const outline_points::point& outline_points::beyond(int k) {
    TARN_CHECK(k >= 0 && k < MAX_FRAME_VECTORS, "outline_points");
    static constexpr point zero = {0, 0};
    return zero;
}
