// Seven parameters and a corner from the fuzz bytes: the transform of the profile this
// program is built for must give no sanitizer report, must keep the properties every
// run relies on, and must give the same bits under every floating-point setting a host
// could have made, once EnterExactArithmetic has run.
//
// Bytes: 36 for centerU, centerV, moveU, moveV, scaleU, scaleV, angle, corner u, v
// (little-endian floats, missing bytes 0); any further bytes are ignored.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "float_rounding.h"
#include "uv_transform.h"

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

// Every x87 control word a host could set: all exceptions masked, a significand of 24,
// 53 or 64 bits (precision field 00, 10, 11; 01 is reserved) and each of the four
// roundings (to nearest, down, up, toward zero).
const uint16_t kX87HostSettings[] = {
    0x007F, 0x047F, 0x087F, 0x0C7F,  // 24 bits
    0x027F, 0x067F, 0x0A7F, 0x0E7F,  // 53 bits
    0x037F, 0x077F, 0x0B7F, 0x0F7F,  // 64 bits
};

// Every MXCSR a host could set: all exceptions masked, each rounding, with and without
// flush-to-zero (bit 15) and denormals-are-zero (bit 6).
const uint32_t kSseHostSettings[] = {
    0x1F80, 0x3F80, 0x5F80, 0x7F80, 0x9F80, 0xBF80, 0xDF80, 0xFF80,
    0x1FC0, 0x3FC0, 0x5FC0, 0x7FC0, 0x9FC0, 0xBFC0, 0xDFC0, 0xFFC0,
};

PreparedTransform PreparedUnderExactSettings(const TransformParams& params) {
    FloatingPointControl saved;
    EnterExactArithmetic(&saved);
    PreparedTransform prepared = PrepareTransform(&params);
    LeaveExactArithmetic(&saved);
    return prepared;
}

// The rotation terms as the corners take them (ja-240's sine by its three exact parts).
bool SameTerms(const PreparedTransform& a, const PreparedTransform& b) {
#if TILVANE_MOVED_IS_FLOAT
    return memcmp(&a.cosine, &b.cosine, sizeof a.cosine) == 0 && memcmp(&a.sine, &b.sine, sizeof a.sine) == 0;
#else
    auto SameDoubles = [](const double* x, const double* y, size_t count) {
        return memcmp(x, y, count * sizeof(double)) == 0;
    };
    const RotationTerms& r = a.rotation;
    const RotationTerms& t = b.rotation;
    return FloatBits(r.c) == FloatBits(t.c) && SameDoubles(r.cosine, t.cosine, 2) &&
           SameDoubles(r.first53, t.first53, 2) && SameDoubles(r.high, t.high, 2) &&
           SameDoubles(r.middle, t.middle, 2) && SameDoubles(r.low, t.low, 2);
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t bytes[36] = {0};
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

    // Every setting a host could have made, each pair of them run as the command runs
    // it: the exact section entered, the transform prepared and applied, the section
    // left. The prepared terms must match to the bit too: ja-240's extended sine, which
    // the x87 unit rounds, differs at 53 or 24 bits or under another rounding, while
    // the corner it turns rarely shows it.
    FloatingPointControl before;
    EnterExactArithmetic(&before);
    LeaveExactArithmetic(&before);
    PreparedTransform exact = PreparedUnderExactSettings(params);
    for (uint16_t x87Host : kX87HostSettings) {
        for (uint32_t sseHost : kSseHostSettings) {
            FloatingPointControl host = {x87Host, sseHost};
            LeaveExactArithmetic(&host);  // the host's settings, as a host sets them
            FloatingPointControl saved;
            EnterExactArithmetic(&saved);
            PreparedTransform prepared = PrepareTransform(&params);
            UvCoord underHost = ApplyPreparedTransform(corner, &prepared);
            LeaveExactArithmetic(&saved);
            FloatingPointControl after;
            EnterExactArithmetic(&after);
            LeaveExactArithmetic(&before);
            if (after.x87ControlWord != x87Host || (after.sseControlStatus & 0xFFC0) != sseHost) {
                fprintf(stderr, "x87 %04x -> %04x, MXCSR %08x -> %08x\n", x87Host, after.x87ControlWord, sseHost,
                        after.sseControlStatus);
                Fail("the host's settings are not given back", params, corner, underHost);
            }
            if (!SameTerms(prepared, exact) || !SameBits(underHost, result)) {
                fprintf(stderr, "under x87 %04x, MXCSR %08x\n", x87Host, sseHost);
                Fail(SameTerms(prepared, exact) ? "a host's settings change the bits"
                                                : "a host's settings change the rotation terms",
                     params, corner, underHost);
            }
        }
    }
    return 0;
}
