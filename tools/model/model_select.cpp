// Model files carry no selection: these patterns stand in for the user's selection.
#include <stdlib.h>

#include "model.h"

// Succeeds only when the text is exactly `count` numbers with a single comma straight after each
// but the last. With a count of 4, "0,0,1" fails at the third number, where the end of the text
// stands in place of a comma. On failure `values` may already be partly filled.
static bool ReadFloats(const char* text, float* values, int count) {
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        values[i] = strtof(p, &end);
        if (end == p || (i + 1 < count ? *end != ',' : *end != '\0')) {
            return false;
        }
        // After the last number this steps past the terminating zero, but the loop ends before p
        // is read again.
        p = end + 1;
    }
    return true;
}

// Starts from a default selector, so nothing from an earlier parse survives. A prefix with no name
// after it, such as "mesh:", falls through to the unknown selection error.
bool ParseSelector(const char* text, Selector* selector, std::string* error) {
    *selector = Selector{};
    std::string word = text;
    if (word == "all") {
        selector->kind = kSelectAll;
    } else if (word == "mixed") {
        selector->kind = kSelectMixed;
    } else if (word.compare(0, 5, "mesh:") == 0 && word.size() > 5) {
        selector->kind = kSelectMesh;
        selector->name = word.substr(5);
    } else if (word.compare(0, 9, "material:") == 0 && word.size() > 9) {
        selector->kind = kSelectMaterial;
        selector->name = word.substr(9);
    } else if (word.compare(0, 5, "rect:") == 0) {
        float corners[4];
        if (!ReadFloats(text + 5, corners, 4)) {
            *error = "rect:U0,V0,U1,V1 needs four numbers";
            return false;
        }
        selector->kind = kSelectRect;
        // The two corners may come in any order, but Picks needs low <= high on both axes:
        // rect:0.8,0.1,0.2,0.5 becomes low (0.2, 0.1) and high (0.8, 0.5).
        selector->low[0] = corners[0] < corners[2] ? corners[0] : corners[2];
        selector->high[0] = corners[0] < corners[2] ? corners[2] : corners[0];
        selector->low[1] = corners[1] < corners[3] ? corners[1] : corners[3];
        selector->high[1] = corners[1] < corners[3] ? corners[3] : corners[1];
    } else {
        *error = "unknown selection \"" + word + "\" (all, mixed, mesh:NAME, material:NAME, rect:U0,V0,U1,V1)";
        return false;
    }
    return true;
}

// "#N" names the N-th mesh or material; any other text its name.
static bool NameMatches(const std::string& wanted, const std::string& name, unsigned index) {
    // Indices count from 0. Text that starts with '#' and goes on is never compared as a name, so
    // "#2x" matches nothing; a lone "#" is.
    if (wanted.size() > 1 && wanted[0] == '#') {
        char* end = nullptr;
        unsigned long number = strtoul(wanted.c_str() + 1, &end, 10);
        return *end == '\0' && number == index;
    }
    return wanted == name;
}

// The corner must exist in the face: uv is read whatever the kind, and the mixed pattern divides
// by cornerCount, which is then at least 1.
static bool Picks(const Selector& s, const ModelObject& object, unsigned objectIndex, unsigned face, unsigned corner) {
    unsigned cornerCount = object.faceStart[face + 1] - object.faceStart[face];
    ModelUv uv = object.uv[object.faceStart[face] + corner];
    switch (s.kind) {
    case kSelectAll:
        return true;
    case kSelectMesh:
        return NameMatches(s.name, object.name, objectIndex);
    case kSelectMaterial:
        return NameMatches(s.name, object.material, object.materialIndex);
    case kSelectRect:
        // The edges belong to the rectangle. A NaN coordinate fails these comparisons and is not
        // picked.
        return uv.u >= s.low[0] && uv.u <= s.high[0] && uv.v >= s.low[1] && uv.v <= s.high[1];
    // With quads, face 1 gives its corner 0, face 4 corner 1, face 7 corner 2, face 10 corner 3,
    // and face 13 corner 0 again.
    case kSelectMixed:
        // Whole faces and single corners: every third face whole, one corner of the
        // face after it (a different corner each time round), the third face not at all.
        return face % 3 == 0 || (face % 3 == 1 && corner == (face / 3) % cornerCount);
    }
    return false;
}

// A corner is selected when at least one selector picks it; an empty list selects everything.
// Earlier flags are overwritten, not added to.
void SelectCorners(const std::vector<Selector>& selectors, Model* model) {
    static const std::vector<Selector> kAll = {Selector{kSelectAll, "", {0, 0}, {0, 0}}};
    const std::vector<Selector>& used = selectors.empty() ? kAll : selectors;
    for (size_t o = 0; o < model->objects.size(); ++o) {
        ModelObject& object = model->objects[o];
        for (unsigned f = 0; f + 1 < object.faceStart.size(); ++f) {
            for (unsigned c = object.faceStart[f]; c < object.faceStart[f + 1]; ++c) {
                bool picked = false;
                for (const Selector& s : used) {
                    picked = picked || Picks(s, object, (unsigned)o, f, c - object.faceStart[f]);
                }
                object.selected[c] = picked;
            }
        }
    }
}
