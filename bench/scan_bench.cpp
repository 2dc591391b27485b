// How the component scan's time grows with the page: pages of small rings
// (an "o" each, two boxes per ring), from a strip to a full A4 page at
// 300 dpi, with the fitted complexity.  The scan must stay linear in the
// number of pixels and boxes; a quadratic step shows as an N^2 fit and as
// a time per box that grows with the page.
//
//   cmake -S . -B build-bench -DTARN_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench --target tarn_bench && build-bench/tarn_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "core/box.h"
#include "core/list.h"
#include "main/job.h"
#include "segment/scan_boxes.h"

namespace {

constexpr int page_width = 2481;
constexpr int ring_columns = 100;

// A page of ring_rows rows of 100 rings, 14 x 20 pixels with a 2-pixel
// stroke, 23 and 33 pixels apart.
std::vector<unsigned char> ring_page(int ring_rows, int& height) {
    height = 120 + 33 * ring_rows;
    std::vector<unsigned char> pixels(static_cast<size_t>(page_width) * height, 255);
    auto ink = [&](int x, int y) { pixels[static_cast<size_t>(y) * page_width + x] = 0; };
    for (int row = 0; row < ring_rows; row++)
        for (int col = 0; col < ring_columns; col++) {
            const int x0 = 60 + 23 * col, y0 = 60 + 33 * row;
            for (int t = 0; t < 2; t++) {
                for (int i = 0; i < 14; i++) ink(x0 + i, y0 + t), ink(x0 + i, y0 + 19 - t);
                for (int j = 0; j < 20; j++) ink(x0 + t, y0 + j), ink(x0 + 13 - t, y0 + j);
            }
        }
    return pixels;
}

void BM_ScanRingPage(benchmark::State& state) {
    const int ring_rows = static_cast<int>(state.range(0));
    int height = 0;
    const std::vector<unsigned char> original = ring_page(ring_rows, height);
    std::vector<unsigned char> pixels;
    job j;
    job_init(&j);
    j.thresholdValue = 160;
    current_job = &j;
    int boxes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pixels = original;
        list_clear_with_data(&j.box_list, box_free_data);
        state.ResumeTiming();
        pix page{};
        page.pixels = pixels.data();
        page.width = page_width;
        page.height = height;
        page.bpp = 1;
        boxes = scan_boxes(&page);
        benchmark::DoNotOptimize(boxes);
    }
    list_clear_with_data(&j.box_list, box_free_data);
    current_job = nullptr;
    state.counters["boxes"] = boxes;
    state.counters["per_box"] =
        benchmark::Counter(static_cast<double>(boxes), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    state.SetComplexityN(boxes);
}

// 1 to 100 rows of rings: 200 to 20000 boxes, the last a full A4 page.
BENCHMARK(BM_ScanRingPage)->RangeMultiplier(4)->Range(1, 100)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
