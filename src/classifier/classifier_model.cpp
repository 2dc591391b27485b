// Reading the classifier's network from its file image, and running it.
#include "classifier/classifier_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "classifier/box_features.h"

namespace {

constexpr char MAGIC[8] = {'T', 'A', 'R', 'N', 'M', 'L', 'P', '\0'};
// After the magic come six four-byte fields in this order: version, inputs, hidden, classes, grid,
// confidence.
constexpr std::size_t HEADER_SIZE = 8 + 6 * 4;
// Far above any network that fits the time a box may cost.
constexpr std::uint32_t MAX_HIDDEN = 1024, MAX_CLASSES = 1024;

// Assembles the bytes low first, so neither the host's byte order nor the alignment of p matters.
// The top byte is cast before its shift because a value of 128 or more would otherwise reach the
// sign bit of an int.
std::uint32_t read_u32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

float read_f32(const unsigned char* p) {
    const std::uint32_t u = read_u32(p);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Moves the caller's p past the n floats, so successive calls must follow the order of the file.
// Bounds are the caller's duty.
void read_floats(const unsigned char*& p, std::size_t n, std::vector<float>& out) {
    out.resize(n);
    for (std::size_t i = 0; i < n; ++i, p += 4) out[i] = read_f32(p);
}

// Reads a rows x cols matrix stored row by row and keeps it column by
// column.
void read_transposed(const unsigned char*& p, std::size_t rows, std::size_t cols, std::vector<float>& out) {
    // With 2 rows and 3 columns, the second value read (r = 0, c = 1) lands in out[2], the start
    // of column 1.
    out.resize(rows * cols);
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < cols; ++c, p += 4) out[c * rows + r] = read_f32(p);
}

}  // namespace

// On false, error holds the reason and m must not be used: a bad class code is found only after
// the sizes and some codes have been stored.
bool read_classifier_model(const unsigned char* data, std::size_t size, classifier_model& m, std::string& error) {
    if (size < HEADER_SIZE || std::memcmp(data, MAGIC, sizeof MAGIC) != 0) {
        error = "not a classifier model (bad magic)";
        return false;
    }
    const unsigned char* p = data + sizeof MAGIC;
    const std::uint32_t version = read_u32(p), inputs = read_u32(p + 4), hidden = read_u32(p + 8),
                        classes = read_u32(p + 12), grid = read_u32(p + 16);
    const float confident = read_f32(p + 20);
    p += 24;
    if (version != CLASSIFIER_MODEL_VERSION) {
        error = "model version " + std::to_string(version) + ", expected " + std::to_string(CLASSIFIER_MODEL_VERSION);
        return false;
    }
    if (grid != FEATURE_GRID || inputs != static_cast<std::uint32_t>(FEATURE_COUNT)) {
        error = "model made for other features (grid " + std::to_string(grid) + ", inputs " + std::to_string(inputs) + ")";
        return false;
    }
    if (hidden == 0 || hidden > MAX_HIDDEN || classes < 2 || classes > MAX_CLASSES) {
        error = "model sizes out of range";
        return false;
    }
    // Written as a negation so that NaN is refused too. Both ends are excluded because
    // calibrated_weight divides by confident and by 1 - confident.
    if (!(confident > 0.0f && confident < 1.0f)) {
        error = "model confidence out of range";
        return false;
    }
    // Two bytes per class, padded to a multiple of four: 3 classes take 6 bytes and occupy 8.
    const std::size_t code_bytes = (2 * static_cast<std::size_t>(classes) + 3) / 4 * 4;
    const std::size_t floats = static_cast<std::size_t>(hidden) * inputs + hidden + static_cast<std::size_t>(classes) * hidden + classes;
    // The exact match keeps every read below inside data; the limits on hidden and classes keep
    // the sum itself from overflowing.
    if (size != HEADER_SIZE + code_bytes + 4 * floats) {
        error = "model size " + std::to_string(size) + " does not match its header";
        return false;
    }
    m.inputs = static_cast<int>(inputs), m.hidden = static_cast<int>(hidden), m.classes = static_cast<int>(classes);
    m.grid = static_cast<int>(grid), m.confident = confident;
    m.codes.resize(classes);
    for (std::uint32_t i = 0; i < classes; ++i) {
        m.codes[i] = static_cast<std::uint16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        // Characters (no private codes, no controls, no space), and 0 for
        // the class of boxes that are not one character.
        if ((m.codes[i] != 0 && m.codes[i] <= 0x20) || (m.codes[i] >= 0x7F && m.codes[i] < 0xA0) || (m.codes[i] >= 0xE000 && m.codes[i] < 0xF900)) {
            error = "model class " + std::to_string(i) + " has no character code";
            return false;
        }
    }
    p += code_bytes;
    read_transposed(p, hidden, inputs, m.w1);
    read_floats(p, hidden, m.b1);
    read_transposed(p, classes, hidden, m.w2);
    read_floats(p, classes, m.b2);
    return true;
}

// The model is parsed on the first call and kept until the program ends. A failure is kept as
// well, so it is reported once and every call returns null.
const classifier_model* builtin_classifier() {
    struct loaded {
        classifier_model m;
        bool ok = false;
        loaded() {
            std::string error;
            ok = read_classifier_model(classifier_model_data, classifier_model_size, m, error);
            if (!ok) std::fprintf(stderr, "# classifier off: %s\n", error.c_str());
        }
    };
    static const loaded model;
    return model.ok ? &model.m : nullptr;
}

// One hidden ReLU layer followed by a softmax. features must hold m.inputs values and out must
// have room for m.classes.
void classifier_probabilities(const classifier_model& m, const float* features, float* out) {
    // Input-major weights: each input adds its column to all sums at once,
    // a loop the compiler vectorises, and the many empty grid cells (and
    // the hidden units the ReLU cuts off) cost nothing.
    std::vector<float> h(m.b1);
    for (int k = 0; k < m.inputs; ++k) {
        const float v = features[k];
        if (v == 0.0f) continue;
        const float* w = &m.w1[static_cast<std::size_t>(k) * m.hidden];
        for (int i = 0; i < m.hidden; ++i) h[i] += v * w[i];
    }
    // out first gathers the raw class scores, starting from the biases.
    std::copy(m.b2.begin(), m.b2.end(), out);
    for (int i = 0; i < m.hidden; ++i) {
        if (h[i] <= 0.0f) continue;
        const float* w = &m.w2[static_cast<std::size_t>(i) * m.classes];
        for (int c = 0; c < m.classes; ++c) out[c] += h[i] * w[c];
    }
    // Subtracting the largest score makes the largest exponential 1, so none overflows and sum is
    // at least 1. Scores 100 and 98 become 1 and 0.135, then 0.881 and 0.119.
    const float top = *std::max_element(out, out + m.classes);
    float sum = 0;
    for (int c = 0; c < m.classes; ++c) sum += out[c] = std::exp(out[c] - top);
    for (int c = 0; c < m.classes; ++c) out[c] /= sum;
}
