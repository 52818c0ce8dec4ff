#!/usr/bin/env python3
"""The mutation run: puts plausible faults into src/ and res/ one at a time, rebuilds
incrementally, runs the tests that should catch each, and prints which faults survive.
Not part of the test command: run it after changing the tests or the code they guard.

    python3 scripts/dev/mutate.py [--only SUBSTRING] [--start N] [--list]

The faults go into a worktree of HEAD of the run's own (git worktree add, in the marked
folder build/mutation/), with its own native and x86_64 trees, built first (the compiler
cache serves what the clone's trees built); the clone's files and trees are never
touched. The worktree goes at the end, also on Ctrl-C or TERM; after a kill, the next
run removes it first. src/ and res/ must be committed: the run tries HEAD's.
"""
import argparse
import os
import signal
import subprocess
import sys
import time

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The run's own folder, and the worktree in it.
RUN_DIR = os.path.join(TOP, "build", "mutation")
TREE = os.path.join(RUN_DIR, "tree")

# Which trees to build and which tests to run for each kind of fault. The differential
# runs are shortened here; the test command runs ten million corners.
SUITES = {
    "arithmetic": [("native", "^native\\.")],
    # The floating-point settings: also the transform's fuzzer, which tries every setting.
    "settings": [("native", "^native\\.|^fuzz\\.uv_transform")],
    "text": [("native", "number_text|differential")],
    "command": [("native", "command_memory"), ("x86_64", "wine\\.(command|deliverable)")],
    "binding": [("native", "command_memory"), ("x86_64", "wine\\.(plugin_entry|host_table)")],
    "entry": [("x86_64", "static\\.|wine\\.plugin_entry")],
    "resources": [("x86_64", "static\\.|wine\\.command")],
    "dialog": [("x86_64", "wine\\.command")],
}

# (name, suite, file, text as it stands, text with the fault, reason when equivalent);
# a fault of several edits in one file gives tuples of texts. Widen() takes a float, so a
# fault that keeps a value in double must also stop it being widened from float.
# The build treats warnings as errors: a fault that leaves a variable or helper unused
# says "(void)name;" or keeps the helper in use, or it would only fail to build.
FAULTS = [
    # --- en-311 arithmetic
    ("en-311: moved corner not rounded to float", "arithmetic", "src/uv/en-311/uv_rounding.cpp",
     "DoublePair stretched = (WidenPair(moved) - center)",
     "(void)moved;\n    DoublePair stretched = ((WidenFloats(&corner.u) + prepared->move) - center)", None),
    ("en-311: scaled corner not rounded to float", "arithmetic", "src/uv/en-311/uv_rounding.cpp",
     "DoublePair offset = WidenPair(scaled) - center;",
     "(void)scaled;\n    DoublePair offset = (stretched + center) - center;", None),
    ("en-311: radian angle kept in double", "arithmetic", "src/uv/en-311/rotation/rotation_terms.cpp",
     ("    float theta = DegreesToRadians(angleDegrees);", "RuntimeCosine(Widen(theta))", "RuntimeSine(Widen(theta))"),
     ("    double theta = (Widen(angleDegrees) / 180.0) * kPiAsTyped;", "RuntimeCosine(theta)", "RuntimeSine(theta)"), None),
    ("en-311: multiplication by π before the division by 180", "arithmetic", "src/uv/en-311/rotation/rotation_terms.cpp",
     "double halfTurns = Widen(degrees) / 180.0;  // the division comes first\n    double radians = halfTurns * kPiAsTyped;",
     "double halfTurns = Widen(degrees) * kPiAsTyped;\n    double radians = halfTurns / 180.0;", None),
    ("en-311: π as the double nearest 3.141592", "arithmetic", "src/uv/en-311/rotation/rotation_terms.cpp",
     "static const double kPiAsTyped = 3.141592025756836;", "static const double kPiAsTyped = 3.141592;", None),
    ("en-311: cosine in float precision", "arithmetic", "src/uv/en-311/rotation/rotation_terms.cpp",
     "    rotation.c = RoundToFloat(RuntimeCosine(Widen(theta)));", "    rotation.c = (float)cosf(theta);", None),
    ("en-311: sine in float precision", "arithmetic", "src/uv/en-311/rotation/rotation_terms.cpp",
     "    rotation.s = RoundToFloat(RuntimeSine(Widen(theta)));", "    rotation.s = sinf(theta);", None),
    ("en-311: new u and v regrouped", "arithmetic", "src/uv/en-311/uv_rounding.cpp",
     "FloatPair rotated = RoundPairToFloat(turned + center);",
     "(void)turned;\n    FloatPair rotated = RoundPairToFloat((offset * prepared->cosine) + (center + Crossed(offset) * prepared->sine));", None),
    ("en-311: rotation offset from the unrounded scaled value", "arithmetic", "src/uv/en-311/uv_rounding.cpp",
     "DoublePair offset = WidenPair(scaled) - center;", "(void)scaled;\n    DoublePair offset = stretched;", None),
    ("en-311: v takes +du·s", "arithmetic", "src/uv/en-311/uv_rounding.cpp",
     "prepared.sine = PlusMinus(Widen(rotation.s));", "prepared.sine = BothLanes(Widen(rotation.s));", None),
    ("en-311: products not crossed", "arithmetic", "src/uv/en-311/uv_rounding.cpp",
     "(Crossed(offset) * prepared->sine)", "(offset * prepared->sine)", None),
    # The count is exact in float below 2^24 corners only: above, rounding it moves the mean.
    ("en-311: mean divides by the count in double", "arithmetic", "src/uv/en-311/uv_rounding.cpp",
     ("float n = RoundToFloat((double)center->count);", "center->sumU / Widen(n)", "center->sumV / Widen(n)"),
     ("double n = (double)center->count;", "center->sumU / n", "center->sumV / n"), None),
    ("ja-240: reciprocal of the count rounded to float", "arithmetic", "src/uv/ja-240/uv_rounding.cpp",
     "double reciprocal = 1.0 / (double)center->count;",
     "double reciprocal = 1.0 / Widen(RoundToFloat((double)center->count));", None),
    ("en-311: mean by reciprocal", "arithmetic", "src/uv/en-311/uv_rounding.cpp",
     "float uMean = RoundToFloat(center->sumU / Widen(n));", "float uMean = RoundToFloat(center->sumU * (1.0 / Widen(n)));", None),
    # --- ja-240 arithmetic
    ("ja-240: offsets not rounded to float", "arithmetic", "src/uv/ja-240/uv_rounding.cpp",
     "DoublePair offset = WidenPair(RoundPairToFloat((stretched + center) - center));",
     "DoublePair offset = (stretched + center) - center;", None),
    ("ja-240: center not added and taken away again", "arithmetic", "src/uv/ja-240/uv_rounding.cpp",
     "WidenPair(RoundPairToFloat((stretched + center) - center))", "WidenPair(RoundPairToFloat(stretched))", None),
    ("ja-240: move added the other way round", "arithmetic", "src/uv/ja-240/uv_rounding.cpp",
     "((prepared->move + WidenFloats(&corner.u)) - center)", "((WidenFloats(&corner.u) + prepared->move) - center)",
     "a sum of two values is rounded once whichever comes first"),
    ("ja-240: radian angle rounded to float", "arithmetic", "src/uv/ja-240/rotation/rotation_terms.cpp",
     "    return Widen(degrees) * Widen(kRadiansPerDegree);", "    return RoundToFloat(Widen(degrees) * Widen(kRadiansPerDegree));", None),
    ("ja-240: degree constant of π", "arithmetic", "src/uv/ja-240/rotation/rotation_terms.cpp",
     "static const float kRadiansPerDegree = 0x1.1df466p-6f;", "static const float kRadiansPerDegree = 0x1.1df46ap-6f;", None),
    ("ja-240: sine rounded to double", "arithmetic", "src/uv/ja-240/rotation/rotation_terms.cpp",
     "    rotation.s = exact.sine;", "    rotation.s = (double)exact.sine;", None),
    ("ja-240: cosine through double", "arithmetic", "src/uv/ja-240/rotation/rotation_terms.cpp",
     "    rotation.c = RoundExtendedToFloat(exact.cosine);",
     "    rotation.c = RoundExtendedToFloat((double)exact.cosine);",
     "differs only where the 64-bit cosine lies within 2^-53 of a float boundary (about one angle in 2^29); 20 million angles gave none"),
    ("ja-240: products with the sine rounded to double", "arithmetic", "src/uv/ja-240/uv_rounding.cpp",
     "    SineParts parts = CutSine(rotation.s);", "    SineParts parts = CutSine((double)rotation.s);", None),
    ("ja-240: product with the sine's first 53 bits only", "arithmetic", "src/uv/ja-240/uv_rounding.cpp",
     "    return nearby - NaNAsFinite(miss);", "    return nearby - NaNAsFinite(miss + factors * LoadPair(sine->low));", None),
    ("ja-240: infinite offset's miss kept", "arithmetic", "src/uv/ja-240/uv_rounding.cpp",
     "    return nearby - NaNAsFinite(miss);", "    return nearby - miss;", None),
    ("ja-240: sine cut one bit off", "arithmetic", "src/uv/ja-240/uv_rounding.cpp",
     "significand & 0x0000003FFFFFF800ull", "significand & 0x0000003FFFFFF000ull", None),
    ("ja-240: v takes +du·s", "arithmetic", "src/uv/ja-240/uv_rounding.cpp",
     tuple("StorePair(prepared.%s, PlusMinus(" % part for part in ("first53", "high", "middle", "low")),
     tuple("StorePair(prepared.%s, BothLanes(" % part for part in ("first53", "high", "middle", "low")), None),
    ("ja-240: products not crossed", "arithmetic", "src/uv/ja-240/uv_rounding.cpp",
     "ProductsWithSine(Crossed(offset), prepared)", "ProductsWithSine(offset, prepared)", None),
    ("ja-240: new u and v regrouped", "arithmetic", "src/uv/ja-240/uv_rounding.cpp",
     "RoundPairToFloat((withCosine + withSine) + center)", "RoundPairToFloat(withCosine + (withSine + center))", None),
    ("ja-240: mean by division", "arithmetic", "src/uv/ja-240/uv_rounding.cpp",
     "float uMean = RoundToFloat(center->sumU * reciprocal);", "float uMean = RoundToFloat(center->sumU / (double)center->count);", None),
    ("ja-240: sine from the x87 unit", "arithmetic", "src/uv/ja-240/rotation/rotation_terms.cpp",
     "    rotation.s = exact.sine;", "    rotation.s = sinl(theta);", None),
    ("ja-240: half the Taylor terms left out", "arithmetic", "src/uv/ja-240/rotation/extended_sine.cpp",
     "    for (int k = 13; k >= 0; --k) {", "    for (int k = 6; k >= 0; --k) {", None),
    ("ja-240: three Taylor terms left out", "arithmetic", "src/uv/ja-240/rotation/extended_sine.cpp",
     "    for (int k = 13; k >= 0; --k) {", "    for (int k = 10; k >= 0; --k) {", None),
    ("ja-240: the last Taylor term left out", "arithmetic", "src/uv/ja-240/rotation/extended_sine.cpp",
     "    for (int k = 13; k >= 0; --k) {", "    for (int k = 12; k >= 0; --k) {",
     "that term is below 2^-100 of the sum: only an angle within 2^-90 of a rounding boundary could "
     "change, and those are the sweep's hard angles, none of which it changes (native.hard_angles)"),
    ("ja-240: one word of 2/π too few", "arithmetic", "src/uv/ja-240/rotation/extended_sine.cpp",
     "    kWindowWords = 8,", "    kWindowWords = 3,", None),
    # Faults that move the double-double sine by very little: each shows only on the
    # angles whose exact sine or cosine lies nearest a rounding boundary, which the sweep
    # of every angle listed (tests/sweep/hard-angles.txt, native.hard_angles.*).
    ("ja-240: splitting constant 2^26 + 1", "arithmetic", "src/uv/ja-240/rotation/extended_sine.cpp",
     "double scaled = 134217729.0 * a;", "double scaled = 67108865.0 * a;", None),
    ("ja-240: two-product's last cross term dropped", "arithmetic", "src/uv/ja-240/rotation/extended_sine.cpp",
     " + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo;", " + x.hi * y.lo + x.lo * y.hi);", None),
    ("ja-240: a cross term of the double-double product dropped", "arithmetic", "src/uv/ja-240/rotation/extended_sine.cpp",
     "product.lo + (a.hi * b.lo + a.lo * b.hi)", "product.lo + a.hi * b.lo", None),
    ("ja-240: the window of 2/π one word short", "arithmetic", "src/uv/ja-240/rotation/extended_sine.cpp",
     "    kWindowWords = 8,", "    kWindowWords = 7,",
     "the words left out weigh below 2^-138 of a quarter turn, and no typed angle comes within 2^-29 of a "
     "multiple of one (found by scanning them all), so the sine moves by less than 2^-109 of itself: only "
     "an angle within 2^-90 of a rounding boundary could change, and native.hard_angles shows none does"),
    ("ja-240: one word of the fraction too few", "arithmetic", "src/uv/ja-240/rotation/extended_sine.cpp",
     "    kFractionWords = 6,", "    kFractionWords = 5,", None),
    ("ja-240: f >= 1/2 not folded", "arithmetic", "src/uv/ja-240/rotation/extended_sine.cpp",
     "    bool negative = (fraction[0] & 0x80000000u) != 0;", "    bool negative = false;", None),
    ("ja-240: sign of the sine lost", "arithmetic", "src/uv/ja-240/rotation/extended_sine.cpp",
     "    if (signbit(theta)) {", "    if (theta < -1.0) {", None),
    ("ja-240: last rounding to double, not 64 bits", "arithmetic", "src/uv/ja-240/rotation/extended_sine.cpp",
     "    return hi + lo;", "    return (double)(hi + lo);", None),
    # --- both: shared arithmetic and the exact section
    ("mean sums in float", "arithmetic", "src/uv/uv_common.cpp",
     "    center->sumU = center->sumU + Widen(corner.u);", "    center->sumU = RoundToFloat(center->sumU + Widen(corner.u));", None),
    ("count not kept", "arithmetic", "src/uv/uv_common.cpp",
     "    center->count += 1;", "    center->count = 1;", None),
    ("host rounding mode kept", "arithmetic", "src/shared/exact_arithmetic.cpp",
     "    uint32_t sse = kSseExact | (saved->sseControlStatus & 0x3F);",
     "    uint32_t sse = kSseExact | saved->sseControlStatus;", None),
    ("host x87 precision kept", "settings", "src/shared/exact_arithmetic.cpp",
     "    WriteX87Control(kX87Nearest64);\n", "", None),
    ("host x87 precision kept, rounding set", "settings", "src/shared/exact_arithmetic.cpp",
     "    WriteX87Control(kX87Nearest64);",
     "    WriteX87Control((uint16_t)((kX87Nearest64 & ~0x0300) | (saved->x87ControlWord & 0x0300)));", None),
    ("host settings not handed back", "arithmetic", "src/shared/exact_arithmetic.cpp",
     "    WriteX87Control(saved->x87ControlWord);\n", "", None),
    # --- text conversion
    ("field text: 64 characters read", "text", "src/dialog/number_text.cpp",
     "strnlen(text, kFieldTextCapacity - 1)", "strnlen(text, kFieldTextCapacity)", None),
    ("field text: exponent without digits taken", "text", "src/dialog/number_text.cpp",
     "if (q < end && IsDigit(*q)) {  // an exponent needs a digit", "if (q <= end) {  // an exponent needs a digit",
     "an exponent without digits reads as 0 and adds nothing; what follows is ignored either way"),
    ("field text: trailing zeros dropped from the exponent", "text", "src/dialog/number_text.cpp",
     "    exponent += digits.trailingZeros;", "", None),
    ("field text rounded once, straight to float", "text", "src/dialog/number_text.cpp",
     "    return strtod(canonical, nullptr);", "    return strtof(canonical, nullptr);", None),
    ("center text: locale's point kept", "text", "src/dialog/number_text.cpp",
     "            buffer[out++] = '.';", "            buffer[out++] = ',';", None),
    # --- the command
    ("negative object index accepted", "command", "src/uv/modify_command.cpp",
     "    if (objectIndex < 0) {", "    if (objectIndex < -1) {", None),
    ("vertex count: negative stops", "command", "src/uv/modify_command.cpp",
     "    if (host->MQObj_GetVertexCount(object) == 0) {", "    if (host->MQObj_GetVertexCount(object) <= 0) {", None),
    ("wrong warning text", "command", "src/uv/modify_command.cpp",
     "        ShowWarning(kNoObjectText);", "        ShowWarning(kEmptyObjectText);", None),
    ("warning box style", "command", "src/uv/modify_command.cpp",
     "    MessageBoxA(owner, text, kMenuString, MB_ICONWARNING);", "    MessageBoxA(owner, text, kMenuString, MB_ICONWARNING | MB_OKCANCEL);", None),
    ("warning box without owner", "command", "src/uv/modify_command.cpp",
     "    MessageBoxA(owner, text, kMenuString, MB_ICONWARNING);",
     "    (void)owner;\n    MessageBoxA(NULL, text, kMenuString, MB_ICONWARNING);", None),
    ("dialog result: anything but 0 is OK", "command", "src/uv/modify_command.cpp",
     "    if (RunParamDialog(host->MQ_GetWindowHandle()) != IDOK) {", "    if (RunParamDialog(host->MQ_GetWindowHandle()) == 0) {", None),
    ("mean not cleared between runs", "command", "src/uv/modify_command.cpp",
     "    g_selectionCenter = SelectionCenter{};  // count, sums and mean all 0\n", "", None),
    ("unselected corners moved too", "command", "src/uv/modify_command.cpp",
     "            if (host->MQDoc_IsSelectUVVertex(doc, objectIndex, face, corner)) {\n                corners[corner] = ApplyPreparedTransform",
     "            if (host->MQDoc_IsSelectUVVertex(doc, objectIndex, face, corner) || corner == 0) {\n                corners[corner] = ApplyPreparedTransform", None),
    ("selection asked with the wrong corner", "command", "src/uv/modify_command.cpp",
     "            if (host->MQDoc_IsSelectUVVertex(doc, objectIndex, face, corner)) {\n                AccumulateSelection",
     "            if (host->MQDoc_IsSelectUVVertex(doc, objectIndex, corner, face)) {\n                AccumulateSelection", None),
    ("selection asked for object 0", "command", "src/uv/modify_command.cpp",
     "            if (host->MQDoc_IsSelectUVVertex(doc, objectIndex, face, corner)) {\n                corners[corner]",
     "            if (host->MQDoc_IsSelectUVVertex(doc, objectIndex - objectIndex, face, corner)) {\n                corners[corner]", None),
    ("faces without a selected corner not handed back", "command", "src/uv/modify_command.cpp",
     "        host->MQObj_SetFaceCoordinateArray(object, face, corners);",
     "        if (cornerCount > 0) host->MQObj_SetFaceCoordinateArray(object, face, corners);", None),
    ("apply pass reuses the gathered corner count", "command", "src/uv/modify_command.cpp",
     "    const PreparedTransform transform = PrepareTransform(&g_transformParams);\n    for (int face = 0; face < faceCount; ++face) {\n        int cornerCount = host->MQObj_GetFacePointCount(object, face);",
     "    const PreparedTransform transform = PrepareTransform(&g_transformParams);\n    for (int face = 0; face < faceCount; ++face) {\n        int cornerCount = face == 0 ? host->MQObj_GetFacePointCount(object, face) : 4;", None),
    ("last face left out", "command", "src/uv/modify_command.cpp",
     "    const PreparedTransform transform = PrepareTransform(&g_transformParams);\n    for (int face = 0; face < faceCount; ++face) {",
     "    const PreparedTransform transform = PrepareTransform(&g_transformParams);\n    for (int face = 0; face + 1 < faceCount; ++face) {", None),
    ("a face the host does not give counted in the mean", "command", "src/uv/modify_command.cpp",
     "        if (!host->MQObj_GetFaceCoordinateArray(object, face, corners)) {\n            continue;  // the buffer holds no corners of this face: zeros, another face's, or unwritten memory\n        }",
     "        host->MQObj_GetFaceCoordinateArray(object, face, corners);", None),
    ("a face the host does not give written back", "command", "src/uv/modify_command.cpp",
     "        if (!host->MQObj_GetFaceCoordinateArray(object, face, corners)) {\n            continue;  // writing the buffer back would put what it holds (not this face's corners) into it\n        }",
     "        host->MQObj_GetFaceCoordinateArray(object, face, corners);", None),
    ("fixed buffer for five corners", "command", "src/uv/face_corners.cpp",
     "    if (cornerCount <= kFixedCorners) {", "    if (cornerCount <= kFixedCorners + 1) {", None),
    ("large storage not grown", "command", "src/uv/face_corners.cpp",
     "    if (cornerCount <= buffer->largeCapacity) {", "    if (buffer->large != nullptr) {", None),
    ("large storage never freed", "command", "src/uv/face_corners.cpp",
     "        HeapFree(GetProcessHeap(), 0, buffer->large);\n    }\n    buffer->large = nullptr;",
     "    }\n    buffer->large = nullptr;", None),
    ("storage freed twice", "command", "src/uv/face_corners.cpp",
     "        HeapFree(heap, 0, buffer->large);\n        buffer->large = nullptr;",
     "        HeapFree(heap, 0, buffer->large);\n        HeapFree(heap, 0, buffer->large);\n        buffer->large = nullptr;", None),
    ("incomplete table called through", "binding", "src/uv/modify_command.cpp",
     "    if (!HostTableIsComplete()) {", "    if (false) {", None),
    # --- the binding walk and the entry points
    ("binding walk goes on past a missing name", "binding", "src/host/host_table.cpp",
     "        if (address == nullptr) {\n            break;\n        }", "", None),
    ("host module not released", "binding", "src/host/host_table.cpp",
     "    FreeLibrary(host);\n    return result;", "    return result;", None),
    ("released although never opened", "binding", "src/host/host_table.cpp",
     "        return 0;  // table untouched, nothing to release", "        FreeLibrary(host);\n        return 0;", None),
    ("table complete when one is missing", "binding", "src/host/host_table.cpp",
     "    if (bound == kHostBindingCount) {", "    if (bound >= kHostBindingCount - 1) {", None),
    ("version threshold off by one", "entry", "src/entry/entry.cpp",
     "    return hostVersion >= kLowestHostVersion ? kInterfaceLevel : 0;",
     "    return hostVersion > kLowestHostVersion ? kInterfaceLevel : 0;", None),
    ("menu string for index 1 too", "entry", "src/entry/entry.cpp",
     "    return index == 0 ? kMenuString : nullptr;", "    return index <= 1 ? kMenuString : nullptr;", None),
    ("command for any index", "entry", "src/entry/entry.cpp",
     "    if (index != 0) {\n        return FALSE;\n    }\n", "    (void)index;\n", None),
    ("command for negative indices too", "entry", "src/entry/entry.cpp",
     "    if (index != 0) {\n        return FALSE;", "    if (index > 0) {\n        return FALSE;", None),
    ("command for index 256 too", "entry", "src/entry/entry.cpp",
     "    if (index != 0) {\n        return FALSE;", "    if ((index & 0xFF) != 0) {\n        return FALSE;", None),
    ("identifier halves swapped", "entry", "src/entry/entry.cpp",
     "    *first = kPlugInIdFirst;\n    *second = kPlugInIdSecond;", "    *first = kPlugInIdSecond;\n    *second = kPlugInIdFirst;", None),
    # --- the dialog
    ("defaults: scale 0", "dialog", "src/dialog/param_dialog.cpp",
     '{IDC_SCALE_V, &TransformParams::scaleV, "1.00"},', '{IDC_SCALE_V, &TransformParams::scaleV, "0.00"},', None),
    ("OK accepts an empty field", "dialog", "src/dialog/param_dialog.cpp",
     "            return;  // empty: the dialog stays open as it is", "            continue;", None),
    ("OK accepts an infinity", "dialog", "src/dialog/param_dialog.cpp",
     "        if (!isfinite(value)) {", "        if (isnan(value)) {", None),
    ("two fields swapped", "dialog", "src/dialog/param_dialog.cpp",
     ("{IDC_MOVE_U, &TransformParams::moveU,", "{IDC_MOVE_V, &TransformParams::moveV,"),
     ("{IDC_MOVE_U, &TransformParams::moveV,", "{IDC_MOVE_V, &TransformParams::moveU,"), None),
    ("fields read at 62 characters", "dialog", "src/dialog/param_dialog.cpp",
     "GetDlgItemTextA(dialog, field.id, text, kFieldTextCapacity)",
     "GetDlgItemTextA(dialog, field.id, text, kFieldTextCapacity - 1)", None),
    ("angle read at 8 characters", "dialog", "src/dialog/param_dialog.cpp",
     "GetDlgItemTextA(dialog, field.id, text, kFieldTextCapacity)",
     "GetDlgItemTextA(dialog, field.id, text, field.id == IDC_ROTATE ? 8 : kFieldTextCapacity)", None),
    ("Cancel ends with 1", "dialog", "src/dialog/param_dialog.cpp",
     "        EndDialog(dialog, 0);", "        EndDialog(dialog, 1);", None),
    ("selection center button writes u twice", "dialog", "src/dialog/param_dialog.cpp",
     "    FormatCenterText(vText, g_selectionCenter.v);", "    FormatCenterText(vText, g_selectionCenter.u);", None),
    ("OK narrows after the host's settings return", "dialog", "src/dialog/param_dialog.cpp",
     "        float value = SettledFloat(RoundToFloat(ConvertFieldText(text)));\n        LeaveExactArithmetic(&hostControl);",
     "        double read = ConvertFieldText(text);\n        LeaveExactArithmetic(&hostControl);\n        float value = RoundToFloat(read);", None),
    ("Cancel does nothing", "dialog", "src/dialog/param_dialog.cpp",
     "            PostMessageA(dialog, WM_CLOSE, 0, 0);\n", "", None),
    # --- resources and texts
    ("en-311 menu string", "resources", "res/en-311/profile.h",
     'inline constexpr char kMenuString[] = "Tilvane";', 'inline constexpr char kMenuString[] = "Tilvane ";', None),
    ("ja-240 warning text", "resources", "res/ja-240/profile.h",
     '"\\x82\\xb7\\x81\\x42";', '"\\x82\\xb7\\x81\\x41";', None),
    ("en-311 template: button width", "resources", "res/en-311/Tilvane.rc",
     'CONTROL "OK", IDOK, 0x0080, 0x50010001, 9, 136, 46, 14', 'CONTROL "OK", IDOK, 0x0080, 0x50010001, 9, 136, 45, 14', None),
    ("en-311 template: tab stop on the group box", "resources", "res/en-311/Tilvane.rc",
     'CONTROL "", -1, 0x0080, 0x50000007, 6, 52, 103, 70', 'CONTROL "", -1, 0x0080, 0x50010007, 6, 52, 103, 70', None),
    ("ja-240 template: caption", "resources", "res/ja-240/Tilvane.rc", "CAPTION \"", "CAPTION \" ", None),
    ("en-311 template: edit field with ES_NUMBER", "resources", "res/en-311/Tilvane.rc",
     'CONTROL "", IDC_ROTATE, 0x0081, 0x50810080, 41, 102, 29, 12', 'CONTROL "", IDC_ROTATE, 0x0081, 0x50812080, 41, 102, 29, 12', None),
]


def run(command, cwd, env=None):
    """COMMAND's result, its output captured. It runs in a process group of its own, which
    a stopped run (Ctrl-C, TERM) ends whole: ctest with the tests it runs."""
    with subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          start_new_session=True) as child:
        try:
            output = child.communicate()[0]
        except BaseException:
            os.killpg(child.pid, signal.SIGTERM)
            child.wait()
            raise
    return subprocess.CompletedProcess(command, child.returncode, output)


def owned(function, path):
    """scripts/owned-folder.sh's FUNCTION on PATH, the guard of every folder a script deletes."""
    script = 'source "$0" && "$@"'
    subprocess.run(["bash", "-c", script, os.path.join(TOP, "scripts", "owned-folder.sh"), function, path], check=True)


def remove_worktree():
    """The run's worktree and folder, gone; also what a killed run left."""
    if os.path.exists(TREE):
        run(["git", "worktree", "remove", "--force", TREE], TOP)
    owned("owned_remove", RUN_DIR)
    run(["git", "worktree", "prune"], TOP)


def make_worktree():
    """A worktree of HEAD in the run's marked folder, its native and x86_64 trees built
    (the x86_64 tree's tests read the native tree's reference files). False when a tree
    does not build."""
    remove_worktree()
    owned("owned_make", RUN_DIR)
    subprocess.run(["git", "worktree", "add", "--detach", TREE, "HEAD"], cwd=TOP, check=True,
                   stdout=subprocess.DEVNULL)
    for tree in ("native", "x86_64"):
        for command in (["cmake", "--preset", tree], ["cmake", "--build", os.path.join("build", tree)]):
            result = run(command, TREE)
            if result.returncode != 0:
                print(result.stdout[-3000:])
                print(f"mutate: {' '.join(command)} failed in the worktree {TREE}")
                return False
    return True


def stop_on_term(signum, frame):
    raise KeyboardInterrupt


def caught_by(suite):
    """Builds the suite's trees and runs its tests: the name of the first failing one, or
    'build' when the fault does not build, or None when everything passes."""
    env = dict(os.environ, TILVANE_DIFFERENTIAL_CORNERS="300000")
    for tree, pattern in SUITES[suite]:
        build = os.path.join(TREE, "build", tree)
        if run(["cmake", "--build", build], TREE, env).returncode != 0:
            return "BUILD"
        # A fault that opens the dialog where none should open hangs: two minutes fail it.
        result = run(["ctest", "--test-dir", build, "-R", pattern, "-LE", "guest", "--stop-on-failure",
                      "--timeout", "120"], TREE, env)
        if result.returncode != 0:
            failed = [line.split(" - ")[-1] for line in result.stdout.splitlines() if " - " in line and "(Failed" in line]
            return failed[0] if failed else f"{tree} tests fail"
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--only", default="")
    parser.add_argument("--list", action="store_true")
    # To finish a run that was stopped: begin at the Nth fault of the list (from 1).
    parser.add_argument("--start", type=int, default=1)
    args = parser.parse_args()
    faults = [f for f in FAULTS if args.only in f[0]]
    if args.list:
        # A fault whose text is no longer in its file exactly once would be skipped by
        # the run: the list fails for it, so that a test keeps the list current.
        stale_count = 0
        for name, suite, path, old, _, reason in faults:
            with open(os.path.join(TOP, path), encoding="utf-8") as f:
                text = f.read()
            olds = old if isinstance(old, tuple) else (old,)
            stale = "" if all(text.count(o) == 1 for o in olds) else "  STALE"
            stale_count += bool(stale)
            print(f"{suite:10} {path:34} {name}" + (f"  [equivalent: {reason}]" if reason else "") + stale)
        if stale_count:
            print(f"mutate: {stale_count} faults are STALE: their text is not in their file exactly once")
        return 1 if stale_count else 0
    if run(["git", "diff", "--quiet", "HEAD", "--", "src", "res"], TOP).returncode != 0:
        print("mutate: src/ or res/ has uncommitted changes, which the run would not try; commit or stash them first")
        return 2
    # TERM ends the run as Ctrl-C does: through the finally that removes the worktree.
    signal.signal(signal.SIGTERM, stop_on_term)
    try:
        if not make_worktree():
            return 2
        return mutate(faults, args.start)
    except KeyboardInterrupt:
        print("mutate: stopped; its worktree is removed")
        return 130
    finally:
        remove_worktree()


def mutate(faults, first):
    """Tries each fault from the FIRST in the worktree: 0 when every one is caught or argued
    equivalent."""
    start = time.time()
    survivors, equivalent, caught = [], [], 0
    for index, (name, suite, path, old, new, reason) in enumerate(faults[first - 1:], first):
        full = os.path.join(TREE, path)
        with open(full, encoding="utf-8") as f:
            original = f.read()
        olds, news = (old, new) if isinstance(old, tuple) else ((old,), (new,))
        if any(original.count(o) != 1 for o in olds):
            print(f"[{index}/{len(faults)}] STALE   {name}: the text to change is not in {path} exactly once")
            survivors.append(name + " (stale)")
            continue
        began = time.time()
        try:
            faulty = original
            for o, n in zip(olds, news):
                faulty = faulty.replace(o, n)
            with open(full, "w", encoding="utf-8") as f:
                f.write(faulty)
            verdict = caught_by(suite)
        finally:
            with open(full, "w", encoding="utf-8") as f:
                f.write(original)
        seconds = time.time() - began
        if verdict == "BUILD":
            survivors.append(name + " (does not build: not a fault the tests can see)")
            print(f"[{index}/{len(faults)}] NO BUILD {name} ({seconds:.0f} s)", flush=True)
        elif verdict:
            caught += 1
            print(f"[{index}/{len(faults)}] caught  {name}: {verdict} ({seconds:.0f} s)", flush=True)
        elif reason:
            equivalent.append((name, reason))
            print(f"[{index}/{len(faults)}] equiv.  {name}: {reason} ({seconds:.0f} s)", flush=True)
        else:
            survivors.append(name)
            print(f"[{index}/{len(faults)}] SURVIVED {name} ({seconds:.0f} s)", flush=True)
    minutes = (time.time() - start) / 60
    print(f"mutate: {len(faults) - first + 1} faults, {caught} caught, {len(equivalent)} argued equivalent, "
          f"{len(survivors)} survived, in {minutes:.1f} minutes")
    for name in survivors:
        print(f"mutate: survived: {name}")
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
