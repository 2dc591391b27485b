// The classifier's opinion on one uncertain box, turned into alternatives.
//
// Its probabilities become weights on the job's scale: from the model's
// confident probability up, an answer lies between the certainty and 99,
// so it is printed and the comparison and context passes can still settle
// look-alikes above it; below that it lies under the certainty and prints
// as unknown, as -a asks.
#include "classifier/classify_box.h"

#include <algorithm>
#include <vector>

#include "classifier/box_features.h"
#include "classifier/classifier_model.h"
#include "main/job.h"
#include "pgm2asc/alternatives.h"
#include "pgm2asc/char_recognition.h"

namespace {

constexpr int ALTERNATIVES = 3;
constexpr float LEAST_PROBABILITY = 0.02f;

int calibrated_weight(float p, float confident, int certainty) {
    if (p >= confident) {
        const int w = certainty + static_cast<int>((99 - certainty) * (p - confident) / (1.0f - confident));
        return std::clamp(w, std::min(certainty, 99), 99);
    }
    return static_cast<int>((certainty - 1) * p / confident);
}

bool digit_or_punctuation(std::uint16_t c) { return c < 0x7F && !((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

// A Latin-1 letter with an accent, a cedilla or a tilde (not ß, æ, ø).
bool marked_letter(std::uint16_t c) {
    return c >= 0xC0 && c <= 0xFF && c != 0xC6 && c != 0xD7 && c != 0xD8 && c != 0xDF && c != 0xE6 && c != 0xF7 &&
           c != 0xF8;
}

// Whether the accent finder saw a mark on the box: a dot joined to it, or
// a modifier.
bool has_mark(const box* b) { return b->dots > 0 || (b->mod != 0 && b->mod != ' '); }

}  // namespace

std::uint16_t classify_box(box* b, int threshold) {
    if (box_is_certain(b)) return b->c;
    const classifier_model* m = builtin_classifier();
    float features[FEATURE_COUNT];
    if (!m || !box_features(b, threshold, features)) return b->c;
    std::vector<float> p(static_cast<std::size_t>(m->classes));
    classifier_probabilities(*m, features, p.data());
    std::vector<int> order(p.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    const int n = std::min(ALTERNATIVES, m->classes);
    std::partial_sort(order.begin(), order.begin() + n, order.end(),
                      [&](int a, int c) { return p[a] > p[c]; });
    // The class of glued boxes (code 0) names nothing.  When
    // it wins the box is left to the dividing pass; when a character wins,
    // its confidence is its share among the characters, since what the
    // class takes away says the box may not be one character, not which
    // character it is.
    if (m->codes[order[0]] == 0) return b->c;
    float characters = 1.0f;
    for (int c = 0; c < m->classes; ++c)
        if (m->codes[c] == 0) characters -= p[c];
    characters = std::max(characters, 1e-6f);
    const job* j = current_job;
    for (int k = 0; k < n; ++k) {
        const int c = order[k];
        if (p[c] < LEAST_PROBABILITY) break;
        if (m->codes[c] == 0) continue;
        if (j->digits_only && !digit_or_punctuation(m->codes[c])) continue;
        // A glued "th" or an n can look like an accented letter to the
        // network; without a mark the accent finder saw, it is none.
        if (marked_letter(m->codes[c]) && !has_mark(b)) continue;
        const int w = calibrated_weight(std::min(1.0f, p[c] / characters), m->confident, j->certainty);
        if (w > 0) setac(b, m->codes[c], w);
    }
    return b->c;
}
