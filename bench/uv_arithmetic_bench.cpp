// Corners per second of the per-corner arithmetic of one profile, beside a plain copy
// of the same corners as the floor: the transform with the angle prepared once per
// run (inside the exact-arithmetic section, as the command runs it), the mean of the
// selection, and for scale the transform that prepares the angle for every corner.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "uv_transform.h"

namespace {

const size_t kCorners = 1 << 20;

// Corners of a unit texture, the same every run.
const std::vector<UvCoord>& Corners() {
    static const std::vector<UvCoord> corners = [] {
        std::mt19937 random(20240611);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::vector<UvCoord> made(kCorners);
        for (UvCoord& corner : made) {
            corner.u = unit(random);
            corner.v = unit(random);
        }
        return made;
    }();
    return corners;
}

// Every step does work: off-center, moved, scaled unevenly, turned by 30 degrees.
const TransformParams kParams = {0.5f, 0.5f, 0.125f, -0.25f, 1.5f, 0.75f, 30.0f};

void Finish(benchmark::State& state, size_t corners) {
    state.SetItemsProcessed((int64_t)(state.iterations() * corners));
}

void CopyFloor(benchmark::State& state) {
    const std::vector<UvCoord>& in = Corners();
    std::vector<UvCoord> out(in.size());
    for (auto _ : state) {
        for (size_t i = 0; i < in.size(); ++i) {
            out[i] = in[i];
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Finish(state, in.size());
}
BENCHMARK(CopyFloor);

void Transform(benchmark::State& state) {
    const std::vector<UvCoord>& in = Corners();
    std::vector<UvCoord> out(in.size());
    for (auto _ : state) {
        FloatingPointControl host;
        EnterExactArithmetic(&host);
        PreparedTransform prepared = PrepareTransform(&kParams);
        for (size_t i = 0; i < in.size(); ++i) {
            out[i] = ApplyPreparedTransform(in[i], &prepared);
        }
        LeaveExactArithmetic(&host);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Finish(state, in.size());
}
BENCHMARK(Transform);

void Mean(benchmark::State& state) {
    const std::vector<UvCoord>& in = Corners();
    for (auto _ : state) {
        SelectionCenter center = {};
        for (size_t i = 0; i < in.size(); ++i) {
            AccumulateSelection(&center, in[i]);
        }
        FinishSelectionCenter(&center);
        benchmark::DoNotOptimize(center);
    }
    Finish(state, in.size());
}
BENCHMARK(Mean);

// What preparing the angle once saves: sine and cosine for every corner.
void TransformUnprepared(benchmark::State& state) {
    const std::vector<UvCoord>& in = Corners();
    std::vector<UvCoord> out(in.size());
    for (auto _ : state) {
        for (size_t i = 0; i < in.size(); ++i) {
            out[i] = ApplyUvTransform(in[i], &kParams);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Finish(state, in.size());
}
BENCHMARK(TransformUnprepared)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
