// Corners per second of the per-corner arithmetic of one profile, beside a plain copy
// of the same corners as the floor: the transform with the angle prepared once per
// run, the mean of the selection, and (for scale) the transform that prepares the
// angle for every corner. In ja-240 also the transform with the two faster exact
// sine products of sine_product.h, and, not exact, with a plain double product, which
// shows what the rest of the arithmetic costs.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "uv_transform.h"
#if TILVANE_BENCH_JA240
#include "sine_product.h"
#endif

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
        RotationTerms rotation = PrepareRotation(kParams.angle);
        for (size_t i = 0; i < in.size(); ++i) {
            out[i] = ApplyPreparedTransform(in[i], &kParams, &rotation);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Finish(state, in.size());
}
BENCHMARK(Transform);

void Mean(benchmark::State& state) {
    const std::vector<UvCoord>& in = Corners();
    for (auto _ : state) {
        SelectionCenter center = {0, 0.0f, 0.0f};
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

#if TILVANE_BENCH_JA240
void TransformIntegerSine(benchmark::State& state) {
    const std::vector<UvCoord>& in = Corners();
    std::vector<UvCoord> out(in.size());
    for (auto _ : state) {
        PreparedSine rotation = PrepareSine(PrepareRotation(kParams.angle));
        for (size_t i = 0; i < in.size(); ++i) {
            out[i] = ApplyPreparedTransformIntegerSine(in[i], &kParams, &rotation);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Finish(state, in.size());
}
BENCHMARK(TransformIntegerSine);

void TransformDoublePrecisionLoop(benchmark::State& state) {
    const std::vector<UvCoord>& in = Corners();
    std::vector<UvCoord> out(in.size());
    for (auto _ : state) {
        PreparedSine rotation = PrepareSine(PrepareRotation(kParams.angle));
        uint16_t saved = GetX87Control();
        SetX87Control(kX87DoublePrecision);
        for (size_t i = 0; i < in.size(); ++i) {
            out[i] = ApplyPreparedTransformDoublePrecision(in[i], &kParams, &rotation);
        }
        SetX87Control(saved);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Finish(state, in.size());
}
BENCHMARK(TransformDoublePrecisionLoop);

void TransformDoublePrecisionCorner(benchmark::State& state) {
    const std::vector<UvCoord>& in = Corners();
    std::vector<UvCoord> out(in.size());
    for (auto _ : state) {
        PreparedSine rotation = PrepareSine(PrepareRotation(kParams.angle));
        for (size_t i = 0; i < in.size(); ++i) {
            out[i] = ApplyPreparedTransformSwitchingPrecision(in[i], &kParams, &rotation);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Finish(state, in.size());
}
BENCHMARK(TransformDoublePrecisionCorner);

// Not exact, for the benchmark only: the same transform with each sine product a
// plain double multiplication by the sine rounded to double, to show what the exact
// product costs on top of the rest of the arithmetic.
__attribute__((noinline)) static UvCoord ApplyPreparedTransformPlainSine(
    UvCoord corner, const TransformParams* params, const double* sine, float cosine) {
    double centerU = Widen(params->centerU);
    double centerV = Widen(params->centerV);

    double vStretched = ((Widen(params->moveV) + Widen(corner.v)) - centerV) * Widen(params->scaleV);
    float dv = RoundToFloat((vStretched + centerV) - centerV);
    double uStretched = ((Widen(params->moveU) + Widen(corner.u)) - centerU) * Widen(params->scaleU);
    float du = RoundToFloat((uStretched + centerU) - centerU);

    double c = Widen(cosine);
    double dvc = Widen(dv) * c;
    double dus = Widen(du) * *sine;
    float vRotated = RoundToFloat((dvc - dus) + centerV);
    double duc = Widen(du) * c;
    double dvs = Widen(dv) * *sine;
    float uRotated = RoundToFloat((duc + dvs) + centerU);

    UvCoord result = {uRotated, vRotated};
    return result;
}

// Not exact: the rest of the arithmetic, with a plain product in place of the exact one.
void TransformPlainSineInexact(benchmark::State& state) {
    const std::vector<UvCoord>& in = Corners();
    std::vector<UvCoord> out(in.size());
    for (auto _ : state) {
        RotationTerms rotation = PrepareRotation(kParams.angle);
        double sine = (double)rotation.s;
        for (size_t i = 0; i < in.size(); ++i) {
            out[i] = ApplyPreparedTransformPlainSine(in[i], &kParams, &sine, rotation.c);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Finish(state, in.size());
}
BENCHMARK(TransformPlainSineInexact);
#endif

}  // namespace

BENCHMARK_MAIN();
