// The corners of the mesh text's `ngon N`: N points on the circle of radius 0.5 around
// (0.5, 0.5), from IEEE double operations alone (no sine: a runtime's last bit would
// move them), so that every platform, and the reference that answers for them, makes
// the same floats. Corner j is the circle's rational point for t = 2j/N − 1, which runs
// along the half circle u ≥ 0.5 and back to where it started.
#pragma once
#include <stdint.h>

struct NgonCorner {
    float u;
    float v;
};

static inline NgonCorner NgonCornerAt(int64_t j, int64_t n) {
    double t = 2.0 * (double)j / (double)n - 1.0;
    double across = 1.0 + t * t;
    NgonCorner corner = {(float)(0.5 + 0.5 * ((1.0 - t * t) / across)), (float)(0.5 + 0.5 * ((2.0 * t) / across))};
    return corner;
}
