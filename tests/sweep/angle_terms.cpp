// angle_terms FIRST COUNT STRIDE: the digest of the rotation terms that the plug-in's
// own code prepares for COUNT angle patterns from FIRST, STRIDE apart (all numbers
// decimal or 0x hex). Built for every target, so that the compiled Windows code and its
// C runtime's sine and cosine are what is measured; the sweep compares the digest with
// the reference's for the same angles.
#include <stdio.h>
#include <stdlib.h>

#include "float_rounding.h"
#include "rotation_terms.h"
#include "uv_transform.h"

static const char* const kProfileNames[2] = {"en-311", "ja-240"};

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: angle_terms FIRST COUNT STRIDE\n");
        return 2;
    }
    uint32_t first = (uint32_t)strtoull(argv[1], nullptr, 0);
    uint64_t count = strtoull(argv[2], nullptr, 0);
    uint32_t stride = (uint32_t)strtoull(argv[3], nullptr, 0);
    uint64_t digest = 0;
    FloatingPointControl host;
    EnterExactArithmetic(&host);
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t angleBits = AngleAt(first, stride, i);
        float angle = FloatFromBits(angleBits);
        double theta = (double)DegreesToRadians(angle);
        RotationTerms rotation = PrepareRotation(angle);
        digest = FoldTerms(digest, angleBits, BitsOfTerms(theta, rotation.c, (long double)rotation.s));
    }
    LeaveExactArithmetic(&host);
    printf("terms %s first 0x%08x count %llu stride %u digest 0x%016llx\n", kProfileNames[TILVANE_PROFILE_COLUMN],
           (unsigned)first, (unsigned long long)count, (unsigned)stride, (unsigned long long)digest);
    return 0;
}
