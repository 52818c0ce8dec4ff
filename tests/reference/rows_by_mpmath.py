#!/usr/bin/python3
"""The worked cases and the rotation rows of tests/arithmetic_rows.h, computed again
from a second source that shares no code with MPFR: Python's own IEEE double arithmetic
for every double operation, its C float conversion for every narrowing to float, and
mpmath (at 1000 bits, then rounded once) for every sine, cosine and exact product.
The reference's tests hold the reference to these rows; this holds the rows to mpmath.

  rows_by_mpmath.py ROWS_HEADER
"""
import re
import struct
import sys

import mpmath

mpmath.mp.prec = 1000

FLOAT_TOKEN = r"[-+0-9a-fA-Fx.p]+[fL]?"


def number(token):
    """A C literal of the table: decimal or hexadecimal, float or long double."""
    token = token.rstrip("fL")
    return float.fromhex(token) if "x" in token else float(token)


def extended(token):
    """A long double literal, exactly (its 64 bits do not fit a double)."""
    match = re.fullmatch(r"(-?)0x([0-9a-f]+)(?:\.([0-9a-f]*))?p([-+]?\d+)L", token)
    sign, whole, fraction, exponent = match.groups()
    fraction = fraction or ""
    value = mpmath.mpf(int(whole + fraction, 16)) * mpmath.mpf(2) ** (int(exponent) - 4 * len(fraction))
    return -value if sign else value


def to_float(x):
    """Rounded once to float (C's conversion); beyond the range, ±∞."""
    try:
        return struct.unpack("<f", struct.pack("<f", x))[0]
    except OverflowError:
        return float("inf") if x > 0 else float("-inf")


def float_bits(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


def double_bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def to_double(x):
    """An exact mpmath value rounded once to double."""
    if mpmath.isnan(x):
        return float("nan")
    return float(x)


def to_64_bits(x):
    """An mpmath value rounded once to a 64-bit significand."""
    with mpmath.workprec(64):
        return +x


EN_PI = to_float(3.141592)                # the float nearest 3.141592, widened
JA_PER_DEGREE = to_float(3.141592 / 180)  # the float nearest 3.141592 / 180


def rotation(profile, angle):
    """θ (a double), c (a float) and s (an mpmath value: en-311's float, ja-240's 64 bits)."""
    if profile == 0:
        theta = to_float((angle / 180.0) * EN_PI)
        c = to_float(to_double(mpmath.cos(theta)))
        s = mpmath.mpf(to_float(to_double(mpmath.sin(theta))))
    else:
        theta = angle * JA_PER_DEGREE
        c = to_float(to_double(to_64_bits(mpmath.cos(theta))))
        s = to_64_bits(mpmath.sin(theta))
    return theta, c, s


def transform(profile, corner, params):
    cu, cv, mu, mv, su, sv, angle = params
    u, v = corner
    _, c, s = rotation(profile, angle)
    if profile == 0:
        u_moved, v_moved = to_float(u + mu), to_float(v + mv)
        u_scaled = to_float((u_moved - cu) * su + cu)
        v_scaled = to_float((v_moved - cv) * sv + cv)
        p, q = u_scaled - cu, v_scaled - cv
        s = float(s)
        new_v = to_float((q * c - p * s) + cv)
        new_u = to_float((q * s + p * c) + cu)
        return new_u, new_v
    du = to_float(((((mu + u) - cu) * su) + cu) - cu)
    dv = to_float(((((mv + v) - cv) * sv) + cv) - cv)
    # Each product with the 64-bit sine exact, then rounded once to double.
    dv_s = to_double(mpmath.mpf(dv) * s)
    du_s = to_double(mpmath.mpf(du) * s)
    new_u = to_float((du * c + dv_s) + cu)
    new_v = to_float((dv * c - du_s) + cv)
    return new_u, new_v


def transform_rows(text):
    pattern = re.compile(r'\{"([^"]+)",\s*\{(%s),\s*(%s)\},\s*\{([^}]*)\},\s*'
                         r'\{\{(0x[0-9a-f]+),\s*(0x[0-9a-f]+)\},\s*\{(0x[0-9a-f]+),\s*(0x[0-9a-f]+)\}\}\}'
                         % (FLOAT_TOKEN, FLOAT_TOKEN))
    for m in pattern.finditer(text):
        params = [number(t.strip()) for t in m.group(4).split(",")]
        yield (m.group(1), (number(m.group(2)), number(m.group(3))), params,
               [(int(m.group(5), 16), int(m.group(6), 16)), (int(m.group(7), 16), int(m.group(8), 16))])


def rotation_rows(text):
    pattern = re.compile(r'\{"([^"]+)",\s*(%s),\s*\{\{(0x[0-9a-f]+),\s*(0x[0-9a-f]+),\s*(\S+L)\},\s*'
                         r'\{(0x[0-9a-f]+),\s*(0x[0-9a-f]+),\s*(\S+L)\}\}\}' % FLOAT_TOKEN)
    for m in pattern.finditer(text):
        yield (m.group(1), number(m.group(2)),
               [(int(m.group(3), 16), int(m.group(4), 16), extended(m.group(5))),
                (int(m.group(6), 16), int(m.group(7), 16), extended(m.group(8)))])


def same_float(expected_bits, actual):
    return expected_bits == float_bits(actual) or (actual != actual and (expected_bits & 0x7fffffff) > 0x7f800000)


def main():
    text = open(sys.argv[1], encoding="utf-8").read()
    failures = 0
    counts = [0, 0]
    for name, corner, params, expected in transform_rows(text):
        counts[0] += 1
        for profile in (0, 1):
            got = transform(profile, corner, params)
            want = expected[profile]
            if not (same_float(want[0], got[0]) and same_float(want[1], got[1])):
                failures += 1
                print("%s, %s: the table says %08x %08x, mpmath gives %08x %08x" %
                      (name, ("en-311", "ja-240")[profile], want[0], want[1],
                       float_bits(got[0]), float_bits(got[1])))
    for name, angle, expected in rotation_rows(text):
        counts[1] += 1
        for profile in (0, 1):
            theta, c, s = rotation(profile, angle)
            want_theta, want_c, want_s = expected[profile]
            for what, ok, table, ours in (
                    ("theta", want_theta == double_bits(theta), "%016x" % want_theta, "%016x" % double_bits(theta)),
                    ("c", want_c == float_bits(c), "%08x" % want_c, "%08x" % float_bits(c)),
                    ("s", want_s == s, mpmath.nstr(want_s, 22), mpmath.nstr(s, 22))):
                if not ok:
                    failures += 1
                    print("rotation %s, %s, %s: the table says %s, mpmath gives %s" %
                          (name, ("en-311", "ja-240")[profile], what, table, ours))
                    break
    print("rows by mpmath: %d worked cases and %d rotation rows in both profiles, %d differ" %
          (counts[0], counts[1], failures))
    # The table's rows must all have been read: a row the patterns miss is not checked.
    declared = text.count('{"')
    if counts[0] + counts[1] != declared or counts[0] == 0 or counts[1] == 0:
        print("rows by mpmath: read %d of the %d rows in %s" % (counts[0] + counts[1], declared, sys.argv[1]))
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
