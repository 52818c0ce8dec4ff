// The arithmetic's table of worked cases, with each profile's expected float bits. The
// plug-in's own tests hold the plug-in to these bits, the reference model's tests hold
// the reference to them, and the deliverables' case file starts with them.
#pragma once
#include <stdint.h>

struct RowCorner {
    float u;
    float v;
};

struct RowParams {
    float centerU;
    float centerV;
    float moveU;
    float moveV;
    float scaleU;
    float scaleV;
    float angle;  // degrees
};

struct RowBits {
    uint32_t u;
    uint32_t v;
};

struct TransformRow {
    const char* name;
    RowCorner corner;
    RowParams params;
    RowBits expected[2];  // en-311, ja-240
};

// Rows that show the worked cases: move then scale about a center; a mirror; the
// rotation's sense and each profile's degree constant and rounding points at 90, 180
// and 360 degrees; the en-311 / ja-240 split of a center other than 0.
// clang-format off
static const TransformRow kTransformRows[] = {
    {"move then scale about (0.5, 0.5)", {0.75f, 0.5f}, {0.5f, 0.5f, 0.25f, 0, 2, 2, 0},
     {{0x3fc00000, 0x3f000000}, {0x3fc00000, 0x3f000000}}},
    {"scale -1 on u mirrors about center u 0.5", {0.75f, 0.5f}, {0.5f, 0.5f, 0, 0, -1, 1, 0},
     {{0x3e800000, 0x3f000000}, {0x3e800000, 0x3f000000}}},
    {"90 about (0, 0): (1, 0) turns up", {1, 0}, {0, 0, 0, 0, 1, 1, 90},
     {{0x34a8885a, 0xbf800000}, {0x34ba885a, 0xbf800000}}},
    {"90 about (0, 0): (0, 1) turns right", {0, 1}, {0, 0, 0, 0, 1, 1, 90},
     {{0x3f800000, 0x34a8885a}, {0x3f800000, 0x34ba885a}}},
    {"90 about (0.5, 0.5)", {1, 0.5f}, {0.5f, 0.5f, 0, 0, 1, 1, 90},
     {{0x3f000003, 0x00000000}, {0x3f000003, 0x29080000}}},
    {"180 about (0.5, 0.5)", {1, 0.5f}, {0.5f, 0.5f, 0, 0, 1, 1, 180},
     {{0x00000000, 0x3efffff5}, {0x00000000, 0x3efffff4}}},
    {"360 about (0, 0) misses by the sine of 2π - θ", {1, 0}, {0, 0, 0, 0, 1, 1, 360},
     {{0x3f800000, 0x35a8885a}, {0x3f800000, 0x35ba885a}}},
    {"center 0.5, u 0.1 with nothing else", {0.1f, 0.5f}, {0.5f, 0.5f, 0, 0, 1, 1, 0},
     {{0x3dcccccd, 0x3f000000}, {0x3dcccccc, 0x3f000000}}},

    // One row per rounding step of each profile, found by tests/reference/pinning_search.cpp:
    // on each, doing that one step otherwise changes the result bits (the comment gives
    // the wrong bits). Steps without such a row:
    // - ja-240, the cosine rounded to float straight from its 64-bit value rather than
    //   through double: the two differ only where the 64-bit cosine lies within 2^-53 of
    //   a float's rounding boundary (about one angle in 2^29); 20 million angles within
    //   ten turns gave none.
    // - ja-240, (move + corner) rather than (corner + move): one rounded sum either way.
    // - en-311's count rounded to float before the division: the count is exact in float
    //   below 2^24 corners. (The two ways of dividing the sums by the count are pinned by
    //   a row of the mean's own table.)
    // Pins: en-311: the moved u and v are rounded to float (that step done otherwise gives bf1a06c2 bf8b0c92).
    {"pins en-311: the moved u and v are rounded to float", {0x1.cd4fep-1f, 0x1.2f1aap-4f},
     {0x1.8p-1f, 0x1p-2f, 0x1.eb851ep-2f, -0x1.ab851ep-1f, 0x1.2p+1f, -0x1.4p+0f, -0x1.6ep+7f},
     {{0xbf1a06c6, 0xbf8b0c92}, {0xbf1a06c2, 0xbf8b0c91}}},
    // Pins: en-311: the scaled u and v are rounded to float (that step done otherwise gives 3eaee039 3e529060).
    {"pins en-311: the scaled u and v are rounded to float", {0x1.0624dep-2f, 0x1.a147aep-1f},
     {0x0p+0f, 0x0p+0f, 0x0p+0f, 0x0p+0f, -0x1p+0f, -0x1.8p-2f, 0x1.8ep+7f},
     {{0x3eaee038, 0x3e52905f}, {0x3eaee037, 0x3e529064}}},
    // Pins: en-311: the radian angle is rounded to float (that step done otherwise gives bf98e7f7 be33ba77).
    {"pins en-311: the radian angle is rounded to float", {0x1.f645a2p-1f, 0x1.05a1cap-1f},
     {0x0p+0f, 0x0p+0f, -0x1.1b22dp-1f, 0x1.3c6a7ep-1f, 0x1p+0f, 0x1p+0f, 0x1.e1c29p+7f},
     {{0xbf98e7f7, 0xbe33ba79}, {0xbf98e7f7, 0xbe33ba7c}}},
    // Pins: en-311: the degrees are divided by 180 before π multiplies them (that step done otherwise gives bf37563d bf5df13b).
    {"pins en-311: the degrees are divided by 180 before π multiplies them", {0x1.49374cp-1f, 0x1.e66666p-2f},
     {0x0p+0f, 0x0p+0f, 0x0p+0f, 0x0p+0f, 0x1.ap+0f, 0x1.cp-1f, -0x1.a18p+7f},
     {{0xbf37563a, 0xbf5df13d}, {0xbf37563d, 0xbf5df13b}}},
    // Pins: en-311: the cosine is rounded to float (that step done otherwise gives 3e3ca860 bf7472b7).
    {"pins en-311: the cosine is rounded to float", {0x1.03126ep-2f, 0x1.e0c49cp-1f},
     {0x0p+0f, 0x0p+0f, 0x0p+0f, 0x0p+0f, 0x1p+0f, 0x1p+0f, 0x1.34p+7f},
     {{0x3e3ca85f, 0xbf7472b8}, {0x3e3ca86a, 0xbf7472b6}}},
    // Pins: en-311: the sine is rounded to float (that step done otherwise gives bcb6a974 3e063a58).
    {"pins en-311: the sine is rounded to float", {0x1.958106p-4f, 0x1.9d2f1ap-1f},
     {0x0p+0f, 0x0p+0f, 0x0p+0f, 0x0p+0f, 0x1.cp-1f, -0x1p-3f, -0x1.2ap+7f},
     {{0xbcb6a974, 0x3e063a57}, {0xbcb6a96a, 0x3e063a58}}},
    // Pins: en-311: new v sums (q·c − p·s) first, then the center (that step done otherwise gives 62a5edcc 5689b842).
    {"pins en-311: new v sums (q·c − p·s) first, then the center", {0x1.1192f6p+3f, -0x1.21836ep+69f},
     {0x1.28cb9cp+70f, 0x1.000002p-1f, 0x1.04cff2p-1f, -0x1.60e0aap+24f, 0x1.b2ea68p-4f, 0x1.b2ea68p-4f, 0x1.9cp+7f},
     {{0x62a5edcc, 0x5689b843}, {0x62a5edcc, 0x56b41b3d}}},
    // Pins: en-311: new u sums (q·s + p·c) first, then the center (that step done otherwise gives b7fdeb2b c59348aa).
    {"pins en-311: new u sums (q·s + p·c) first, then the center", {0x1.ab40b8p-2f, 0x1.bap+1f},
     {-0x1.003106p+29f, -0x1.3c8914p-83f, 0x1.a8f6b4p+0f, 0x0p+0f, -0x1p+0f, 0x1.000008p+0f, -0x1.7e8p+11f},
     {{0xb7fe0000, 0xc59348aa}, {0xb82b0000, 0xc5c67274}}},
    // Pins: en-311: π is the float nearest 3.141592, not the double (that step done otherwise gives 3f9606ff bf0ab069).
    {"pins en-311: π is the float nearest 3.141592, not the double", {0x1.5a1cacp-2f, 0x1.70a3d8p-1f},
     {0x0p+0f, 0x0p+0f, -0x1.60c49cp-1f, 0x1.5eb852p-1f, -0x1.2p+0f, 0x1.cp-1f, 0x1.84p+6f},
     {{0x3f9606fe, 0xbf0ab06c}, {0x3f9606ff, 0xbf0ab06a}}},
    // Pins: ja-240: the offsets du and dv are rounded to float (that step done otherwise gives 3f3e0d1e 3fc8d868).
    {"pins ja-240: the offsets du and dv are rounded to float", {0x1.48b43ap-1f, 0x1.cfdf3cp-2f},
     {0x0p+0f, 0x0p+0f, 0x0p+0f, 0x0p+0f, 0x1.2p+1f, 0x1.1p+1f, 0x1.49p+8f},
     {{0x3f3e0d25, 0x3fc8d866}, {0x3f3e0d1f, 0x3fc8d868}}},
    // Pins: ja-240: the center is added and taken away again before du, dv are rounded (that step done otherwise gives 3effffff 286d89ca).
    {"pins ja-240: the center is added and taken away again before du, dv are rounded", {0x1.38ecdp-68f, -0x1.556c48p+23f},
     {0x1.fffffep-2f, 0x1.8f8e1cp-127f, 0x1.4df2bp+1f, 0x1.af9338p-127f, -0x1.9b51d4p-70f, -0x1.9b51d4p-70f, 0x1.85fffcp+8f},
     {{0x3effffff, 0x286d89c6}, {0x3effffff, 0x286d89c9}}},
    // Pins: ja-240: the radian angle stays double (that step done otherwise gives 3c9e6d6d 3f807ac8).
    {"pins ja-240: the radian angle stays double", {0x1.7020c4p-1f, 0x1.d4fdf4p-2f},
     {0x1p+0f, 0x1.4p-1f, -0x1.3b645ap-3f, 0x1.d9999ap-1f, -0x1.ep+0f, -0x1.cp-1f, -0x1.8cp+7f},
     {{0x3c9e6d90, 0x3f807ac8}, {0x3c9e6d5c, 0x3f807ac8}}},
    // Pins: ja-240: the sine keeps 64 bits, not rounded to double (that step done otherwise gives befbde30 334cd819).
    {"pins ja-240: the sine keeps 64 bits, not rounded to double", {0x1.41f8c2p-86f, -0x1.e7a6fp+0f},
     {0x1.b89954p+1f, 0x1.8310ep-68f, 0x0p+0f, 0x0p+0f, 0x1.000002p+0f, 0x1p+0f, 0x1.cf5c3p+4f},
     {{0xbefbde28, 0x34574d3d}, {0xbefbde30, 0x334cd81a}}},
    // Pins: ja-240: the sine is not rounded to float (that step done otherwise gives bf8f3b6e 3e9b55e9).
    {"pins ja-240: the sine is not rounded to float", {0x1.db22dp-1f, 0x1.63d70ap-1f},
     {0x0p+0f, 0x0p+0f, 0x0p+0f, 0x0p+0f, 0x1p+0f, 0x1p+0f, -0x1p+7f},
     {{0xbf8f3b6e, 0x3e9b55e9}, {0xbf8f3b6e, 0x3e9b55e8}}},
    // Pins: ja-240: each product with the sine is rounded once to double (that step done otherwise gives bf09b526 3108ac70).
    {"pins ja-240: each product with the sine is rounded once to double", {0x1.61a014p-2f, 0x1.a654bp-2f},
     {0x0p+0f, 0x0p+0f, 0x0p+0f, 0x0p+0f, 0x1p+0f, 0x1p+0f, 0x1.cc1eb8p+7f},
     {{0xbf09b526, 0x3339f0f6}, {0xbf09b526, 0x3108ac6f}}},
    // Pins: ja-240: new v sums (dv·c − du·s) first, then the center (that step done otherwise gives e48bb9d3 d61bce0a).
    {"pins ja-240: new v sums (dv·c − du·s) first, then the center", {0x1.b3ac26p+73f, 0x1.5e16e8p+73f},
     {0x1.1cac08p-1f, 0x1.38p+1f, -0x1.48471ep-18f, -0x1.21593ap-10f, -0x1p+0f, -0x1p+0f, 0x1.3645aap+5f},
     {{0xe48bb9d3, 0xd7cfe522}, {0xe48bb9d3, 0xd61bce09}}},
    // Pins: ja-240: new u sums (du·c + dv·s) first, then the center (that step done otherwise gives f1ecf77d e847889a).
    {"pins ja-240: new u sums (du·c + dv·s) first, then the center", {-0x1.aabff2p+0f, -0x1.7eb8cp+1f},
     {-0x1.0eef38p+100f, 0x1.8e93d8p-59f, 0x0p+0f, 0x0p+0f, 0x1.7f9e6p-1f, 0x1.c2c622p+63f, -0x1.248006p+11f},
     {{0xf1ecf77d, 0xe88a14cd}, {0xf1ecf77c, 0xe847889a}}},
    // Pins: ja-240: the degree constant is the float nearest 3.141592 / 180, not π / 180 (that step done otherwise gives 3ef471eb 3f201e23).
    {"pins ja-240: the degree constant is the float nearest 3.141592 / 180, not π / 180", {0x1.ccccccp-3f, 0x1.820c4ap-1f},
     {0x0p+0f, 0x0p+0f, 0x0p+0f, 0x0p+0f, 0x1p+0f, 0x1p+0f, -0x1.53429p+8f},
     {{0x3ef47200, 0x3f201e1b}, {0x3ef47206, 0x3f201e19}}},

    // An offset that overflows the float range is infinite, and so is its product with
    // the sine: ja-240 must not lose it to the exact product's ∞ − ∞ (NaN).
    {"an offset beyond the float range stays infinite through the rotation", {0x1.c3a546p+125f, 0.5f},
     {0, 0, 0, 0, 10, 1, 30},
     {{0x7f800000, 0xff800000}, {0x7f800000, 0xff800000}}},
};
// clang-format on

// The rotation terms a run prepares from the angle alone: θ (en-311's float widened),
// c and s (en-311's float sine widened, exactly), as bits. The angles of the worked
// cases, a large and a small one, and the ends of the float range. The angles whose
// exact sine or cosine lies nearest a rounding boundary, where a fault far below the
// last bit of ja-240's sine shows first, are tests/sweep/hard-angles.txt, held to the
// reference's terms on every target; the sweep of every angle (scripts/dev/sweep-angles.py)
// prints any angle that differs as a row in this form.
struct RotationBits {
    uint64_t theta;
    uint32_t c;
    long double s;
};

struct RotationRow {
    const char* name;
    float angle;
    RotationBits expected[2];  // en-311, ja-240
};

// clang-format off
static const RotationRow kRotationRows[] = {
    {"90 degrees: ja-240's sine stays below 1", 0x1.68p+6f, {{0x3ff921fb00000000, 0x34a8885a, 0x8p-3L}, {0x3ff921faf7000000, 0x34ba885a, 0xf.fffffffffef02b3p-4L}}},
    {"180 degrees", 0x1.68p+7f, {{0x400921fb00000000, 0xbf800000, 0xa.8885ap-24L}, {0x400921faf7000000, 0xbf800000, 0xb.a885a308d20b025p-24L}}},
    {"360 degrees", 0x1.68p+8f, {{0x401921fb00000000, 0x3f800000, -0xa.8885ap-23L}, {0x401921faf7000000, 0x3f800000, -0xb.a885a308cef2bcap-23L}}},
    {"30 degrees", 0x1.ep+4f, {{0x3fe0c15200000000, 0x3f5db3d8, 0xf.ffffdp-5L}, {0x3fe0c151fa000000, 0x3f5db3d8, 0xf.ffffca27153315cp-5L}}},
    {"-45 degrees", -0x1.68p+5f, {{0xbfe921fb00000000, 0x3f3504f5, -0xb.504f1p-4L}, {0xbfe921faf7000000, 0x3f3504f5, -0xb.504f12461cef784p-4L}}},
    {"a million degrees", 0x1.e848p+19f, {{0x40d10b5280000000, 0x3e2e53fb, -0xf.c4352p-4L}, {0x40d10b5279658000, 0x3e2debdd, -0xf.c47d022e02a8f4bp-4L}}},
    {"half a degree", 0x1p-1f, {{0x3f81df4660000000, 0x3f7ffd81, 0x8.ef9bcp-10L}, {0x3f81df4660000000, 0x3f7ffd81, 0x8.ef9bc121aa34569p-10L}}},
    {"the largest float", 0x1.fffffep+127f, {{0x4791df4660000000, 0x3f788524, -0xf.5b96p-6L}, {0x4791df464e20b9a0, 0x3f09265b, -0xd.8296bedd9f588efp-4L}}},
    {"the largest float, negative", -0x1.fffffep+127f, {{0xc791df4660000000, 0x3f788524, 0xf.5b96p-6L}, {0xc791df464e20b9a0, 0x3f09265b, 0xd.8296bedd9f588efp-4L}}},
    {"the smallest float: en-311's θ is 0", 0x1p-149f, {{0x0000000000000000, 0x3f800000, 0x0p+0L}, {0x3641df4660000000, 0x3f800000, 0x8.efa33p-158L}}},
};
// clang-format on
