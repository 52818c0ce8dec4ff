// tilvane-reference: the reference model on the command line, for checks that run the
// real plug-in elsewhere (under Wine, in the guest) and compare afterwards.
//
//   tilvane-reference transform PROFILE CU CV MU MV SU SV ANGLE
//       the seven transform values as float bits in hex; reads "U V" lines (a corner's
//       float bits in hex) and writes the expected "U V" bits for each
//   tilvane-reference field TEXT
//       the float bits the dialog stores for a typed text
//   tilvane-reference cases COUNT START [FILE]
//       the deliverables' case file: every row of the arithmetic tables, then COUNT
//       random corners from the generator's start value START, grouped by transform
//   tilvane-reference answers QUERIES [FILE]
//       the same form for the corners that the stand-in host's tests ask about: QUERIES
//       holds "transform" lines of seven float bits, each followed by "corner U V" lines
//       and "ngon N" lines (the N corners of the mesh text's ngon)
//
// Both files end on "end N", N the number of corner lines, so a file cut short is seen.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "arithmetic_rows.h"
#include "cases.h"
#include "ngon_corners.h"
#include "reference.h"

using namespace reference;

static int Usage(void) {
    fprintf(stderr,
            "usage: tilvane-reference transform en-311|ja-240 CU CV MU MV SU SV ANGLE < corners\n"
            "       tilvane-reference field TEXT\n"
            "       tilvane-reference cases COUNT START [FILE]\n"
            "       tilvane-reference answers QUERIES [FILE]\n");
    return 2;
}

static bool ReadBits(const char* text, uint32_t* bits) {
    char* end;
    unsigned long value = strtoul(text, &end, 16);
    *bits = (uint32_t)value;
    return *text != '\0' && *end == '\0' && value <= 0xfffffffful;
}

static int TransformCommand(int argc, char** argv) {
    if (argc != 10) {
        return Usage();
    }
    Profile profile;
    if (strcmp(argv[2], "en-311") == 0) {
        profile = kEn311;
    } else if (strcmp(argv[2], "ja-240") == 0) {
        profile = kJa240;
    } else {
        return Usage();
    }
    uint32_t values[7];
    for (int i = 0; i < 7; ++i) {
        if (!ReadBits(argv[3 + i], &values[i])) {
            return Usage();
        }
    }
    Params params = {FloatFromBits(values[0]), FloatFromBits(values[1]), FloatFromBits(values[2]),
                     FloatFromBits(values[3]), FloatFromBits(values[4]), FloatFromBits(values[5]),
                     FloatFromBits(values[6])};
    char line[256];
    char u[64], v[64];
    while (fgets(line, sizeof line, stdin) != nullptr) {
        uint32_t uBits, vBits;
        if (sscanf(line, "%63s %63s", u, v) != 2 || !ReadBits(u, &uBits) || !ReadBits(v, &vBits)) {
            fprintf(stderr, "tilvane-reference: not a corner: %s", line);
            return 1;
        }
        Corner result = Transform(profile, {FloatFromBits(uBits), FloatFromBits(vBits)}, params);
        printf("%08x %08x\n", (unsigned)FloatBits(result.u), (unsigned)FloatBits(result.v));
    }
    return 0;
}

static void PrintTransform(const Params& p) {
    printf("transform %08x %08x %08x %08x %08x %08x %08x\n", (unsigned)FloatBits(p.centerU),
           (unsigned)FloatBits(p.centerV), (unsigned)FloatBits(p.moveU), (unsigned)FloatBits(p.moveV),
           (unsigned)FloatBits(p.scaleU), (unsigned)FloatBits(p.scaleV), (unsigned)FloatBits(p.angle));
}

static long g_cornersPrinted;

static void PrintCorner(Corner corner, const Params& p) {
    ++g_cornersPrinted;
    Corner en = Transform(kEn311, corner, p);
    Corner ja = Transform(kJa240, corner, p);
    printf("corner %08x %08x %08x %08x %08x %08x\n", (unsigned)FloatBits(corner.u), (unsigned)FloatBits(corner.v),
           (unsigned)FloatBits(en.u), (unsigned)FloatBits(en.v), (unsigned)FloatBits(ja.u), (unsigned)FloatBits(ja.v));
}

static int CasesCommand(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        return Usage();
    }
    if (argc == 5 && freopen(argv[4], "w", stdout) == nullptr) {
        perror(argv[4]);
        return 1;
    }
    long count = strtol(argv[2], nullptr, 0);
    Random random = {strtoull(argv[3], nullptr, 0)};
    printf("# tilvane-reference cases %ld %s\n", count, argv[3]);
    for (const TransformRow& row : kTransformRows) {
        Params p = {row.params.centerU, row.params.centerV, row.params.moveU, row.params.moveV,
                    row.params.scaleU,  row.params.scaleV,  row.params.angle};
        printf("# %s\n", row.name);
        PrintTransform(p);
        PrintCorner({row.corner.u, row.corner.v}, p);
    }
    // Many corners per transform, as a run of the command applies one transform to all.
    const long kCornersPerTransform = 4000;
    for (long done = 0; done < count;) {
        float angle = AngleWithinTenTurns(&random);
        Params p = DrawParams(&random, angle);
        // The dialog refuses what reads as an infinity, and typed values are finite.
        PrintTransform(p);
        for (long i = 0; i < kCornersPerTransform && done < count; ++i, ++done) {
            PrintCorner(DrawCorner(&random, p), p);
        }
    }
    printf("end %ld\n", g_cornersPrinted);
    return fflush(stdout) == 0 ? 0 : 1;
}

static int AnswersCommand(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        return Usage();
    }
    FILE* queries = fopen(argv[2], "r");
    if (queries == nullptr) {
        perror(argv[2]);
        return 1;
    }
    if (argc == 4 && freopen(argv[3], "w", stdout) == nullptr) {
        perror(argv[3]);
        return 1;
    }
    printf("# tilvane-reference answers %s\n", argv[2]);
    char line[256];
    bool haveTransform = false;
    Params p = {};
    while (fgets(line, sizeof line, queries) != nullptr) {
        unsigned v[7];
        if (sscanf(line, "transform %x %x %x %x %x %x %x", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]) == 7) {
            p = {FloatFromBits(v[0]), FloatFromBits(v[1]), FloatFromBits(v[2]), FloatFromBits(v[3]),
                 FloatFromBits(v[4]), FloatFromBits(v[5]), FloatFromBits(v[6])};
            PrintTransform(p);
            haveTransform = true;
        } else if (sscanf(line, "corner %x %x", &v[0], &v[1]) == 2 && haveTransform) {
            PrintCorner({FloatFromBits(v[0]), FloatFromBits(v[1])}, p);
        } else if (sscanf(line, "ngon %u", &v[0]) == 1 && haveTransform) {
            for (unsigned j = 0; j < v[0]; ++j) {
                NgonCorner corner = NgonCornerAt(j, v[0]);
                PrintCorner({corner.u, corner.v}, p);
            }
        } else if (line[0] != '#' && line[0] != '\n') {
            fprintf(stderr, "tilvane-reference: not a query: %s", line);
            return 1;
        }
    }
    fclose(queries);
    printf("end %ld\n", g_cornersPrinted);
    return fflush(stdout) == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    Init();
    if (argc >= 2 && strcmp(argv[1], "transform") == 0) {
        return TransformCommand(argc, argv);
    }
    if (argc == 3 && strcmp(argv[1], "field") == 0) {
        printf("%08x\n", (unsigned)FloatBits(StoredFieldValue(argv[2])));
        return 0;
    }
    if (argc >= 2 && strcmp(argv[1], "cases") == 0) {
        return CasesCommand(argc, argv);
    }
    if (argc >= 2 && strcmp(argv[1], "answers") == 0) {
        return AnswersCommand(argc, argv);
    }
    return Usage();
}
