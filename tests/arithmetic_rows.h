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
};
