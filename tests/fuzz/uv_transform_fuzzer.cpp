// Seven parameters and a corner from the fuzz bytes, then a host's floating-point
// settings: the transform of the profile this program is built for must give no
// sanitizer report, must keep the properties every run relies on, and must give the
// same bits under any host settings once EnterExactArithmetic has run.
//
// Bytes: 36 for centerU, centerV, moveU, moveV, scaleU, scaleV, angle, corner u, v
// (little-endian floats, missing bytes 0), then 2 for the x87 control word and 4 for
// MXCSR that a host might have set.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "float_rounding.h"
#include "uv_transform.h"
#include "x87_control.h"

namespace {

void Fail(const char* what, const TransformParams& params, UvCoord corner, UvCoord result) {
    fprintf(stderr,
            "uv transform fuzzer: %s\n  center %a %a move %a %a scale %a %a angle %a\n"
            "  corner %a %a -> %a %a\n",
            what, params.centerU, params.centerV, params.moveU, params.moveV, params.scaleU, params.scaleV,
            params.angle, corner.u, corner.v, result.u, result.v);
    abort();
}

bool SameBits(UvCoord a, UvCoord b) {
    return FloatBits(a.u) == FloatBits(b.u) && FloatBits(a.v) == FloatBits(b.v);
}

uint32_t ReadSseControlStatus() {
    uint32_t word;
    __asm__ __volatile__("stmxcsr %0" : "=m"(word));
    return word;
}

void SetSseControlStatus(uint32_t word) {
    __asm__ __volatile__("ldmxcsr %0" : : "m"(word) : "memory");
}

// Scale 0 puts a corner exactly on the center whatever the angle, as long as every
// input is finite. In en-311 the moved corner is a float of its own: a move that
// takes it past the float range makes it infinite, and infinity times 0 is NaN.
bool ScaleZeroApplies(const TransformParams& params, UvCoord corner) {
    const float inputs[] = {params.centerU, params.centerV, params.moveU, params.moveV,
                            params.angle,   corner.u,       corner.v};
    for (float input : inputs) {
        if (!isfinite(input)) {
            return false;
        }
    }
#if TILVANE_MOVED_IS_FLOAT
    if (!isfinite((float)((double)corner.u + params.moveU)) || !isfinite((float)((double)corner.v + params.moveV))) {
        return false;
    }
#endif
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t bytes[42] = {0};
    memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    float numbers[9];
    memcpy(numbers, bytes, sizeof numbers);
    TransformParams params = {numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5], numbers[6]};
    UvCoord corner = {numbers[7], numbers[8]};

    UvCoord result = ApplyUvTransform(corner, &params);

    TransformParams flattened = params;
    flattened.scaleU = 0;
    flattened.scaleV = 0;
    if (ScaleZeroApplies(params, corner)) {
        UvCoord onCenter = ApplyUvTransform(corner, &flattened);
        if (onCenter.u != params.centerU || onCenter.v != params.centerV) {
            Fail("scale 0 misses the center", flattened, corner, onCenter);
        }
    }

    // The dialog's defaults keep every finite corner to the bit (a zero may come
    // back as the other zero) and a NaN stays NaN.
    const TransformParams defaults = {0, 0, 0, 0, 1, 1, 0};
    UvCoord kept = ApplyUvTransform(corner, &defaults);
    const float in[2] = {corner.u, corner.v};
    const float out[2] = {kept.u, kept.v};
    bool cornerFinite = isfinite(corner.u) && isfinite(corner.v);
    for (int axis = 0; axis < 2; ++axis) {
        bool held = true;
        if (isnan(in[axis])) {
            held = isnan(out[axis]);
        } else if (in[axis] == 0) {
            held = !cornerFinite || out[axis] == 0;
        } else if (cornerFinite) {
            held = FloatBits(in[axis]) == FloatBits(out[axis]);
        }
        if (!held) {
            Fail("the defaults change a corner", defaults, corner, kept);
        }
    }

    // A host's settings: any precision and rounding on the x87 unit, any rounding,
    // flush-to-zero and denormals-are-zero in MXCSR; exceptions stay masked, as
    // hosts keep them.
    uint16_t x87Host;
    uint32_t sseHost;
    memcpy(&x87Host, bytes + 36, sizeof x87Host);
    memcpy(&sseHost, bytes + 38, sizeof sseHost);
    x87Host = (uint16_t)((x87Host & 0x0F00) | 0x037F);  // precision and rounding fields
    sseHost = (sseHost & 0xE040) | 0x1F80;              // rounding, FTZ, DAZ
    uint16_t x87Before = ReadX87Control();
    uint32_t sseBefore = ReadSseControlStatus();
    WriteX87Control(x87Host);
    SetSseControlStatus(sseHost);
    FloatingPointControl saved;
    EnterExactArithmetic(&saved);
    UvCoord underHost = ApplyUvTransform(corner, &params);
    LeaveExactArithmetic(&saved);
    uint16_t x87After = ReadX87Control();
    uint32_t sseAfter = ReadSseControlStatus();
    WriteX87Control(x87Before);
    SetSseControlStatus(sseBefore);
    if (x87After != x87Host || (sseAfter & 0xFFC0) != (sseHost & 0xFFC0)) {
        fprintf(stderr, "x87 %04x -> %04x, MXCSR %08x -> %08x\n", x87Host, x87After, sseHost, sseAfter);
        Fail("the host's settings are not given back", params, corner, underHost);
    }
    if (!SameBits(underHost, result)) {
        fprintf(stderr, "under x87 %04x, MXCSR %08x\n", x87Host, sseHost);
        Fail("a host's settings change the bits", params, corner, underHost);
    }
    return 0;
}
