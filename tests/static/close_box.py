#!/usr/bin/env python3
"""The caption's close box of a dialog picture is a cross, not a letter.

  close_box.py PNG...                      checks pictures already drawn
  close_box.py --draw PNG -- COMMAND...    draws one first: COMMAND (the stand-in host
                                           under Wine, its DLL and mesh) gets the steps
                                           that save the open dialog as PNG

Wine draws the caption's buttons as letters of its Marlett font (the close box is its
"r"); where Wine finds no Marlett, another font draws that letter. The check finds the
close box on the caption's middle row (the last run of other pixels with caption pixels
on both sides), takes the dark pixels inside its edges, and wants a cross: a square of
at least 5 pixels, its centre and its four corners dark, the same mirrored left to right
and top to bottom.
"""
import struct
import subprocess
import sys
import zlib


def read_png(path):
    """Rows of (r, g, b) of an 8-bit RGB or RGBA picture without interlacing."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("%s: not a PNG" % path)
    at, compressed = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                sys.exit("%s: not an 8-bit RGB picture without interlacing" % path)
        elif kind == b"IDAT":
            compressed += body
    raw = zlib.decompress(compressed)
    size = 3 if colour == 2 else 4
    stride = width * size
    rows, above = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - size] if x >= size else 0
            corner = above[x - size] if x >= size else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + above[x]) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + above[x]) // 2) & 255
            elif kind == 4:
                guess = left + above[x] - corner
                nearest = min((abs(guess - left), 0, left), (abs(guess - above[x]), 1, above[x]),
                              (abs(guess - corner), 2, corner))[2]
                line[x] = (line[x] + nearest) & 255
        rows.append([tuple(line[x * size:x * size + 3]) for x in range(width)])
        above = line
    return rows


def is_caption(pixel):
    red, green, blue = pixel
    return blue > red + 40  # the active caption is blue; the buttons and frame are grey


def close_box_glyph(rows):
    """The dark pixels of the close box, relative to its top left, or a reason."""
    height, width = len(rows), len(rows[0])
    caption = [y for y in range(min(height, 40)) if is_caption(rows[y][width // 2])]
    if not caption:
        return None, "no caption at the top of the picture"
    middle = (caption[0] + caption[-1]) // 2
    row = [is_caption(pixel) for pixel in rows[middle]]
    runs, x = [], 0
    while x < width:  # runs of other pixels with caption pixels on both sides
        if not row[x] and x > 0 and row[x - 1]:
            end = x
            while end < width and not row[end]:
                end += 1
            if end < width:
                runs.append((x, end))
            x = end
        else:
            x += 1
    if not runs:
        return None, "no button on the caption's row %d" % middle
    left, right = runs[-1]
    centre = (left + right) // 2
    top, bottom = middle, middle
    while top > 0 and not is_caption(rows[top - 1][centre]):
        top -= 1
    while bottom < height - 1 and not is_caption(rows[bottom + 1][centre]):
        bottom += 1
    # Inside the button's raised edges, two pixels on each side.
    dark = {(x - left, y - top) for y in range(top + 2, bottom - 1) for x in range(left + 2, right - 2)
            if sum(rows[y][x]) < 3 * 128}
    return dark, "close box at x %d-%d, y %d-%d" % (left, right - 1, top, bottom)


def cross_faults(dark):
    if not dark:
        return ["nothing drawn in it"]
    x0, x1 = min(x for x, _ in dark), max(x for x, _ in dark)
    y0, y1 = min(y for _, y in dark), max(y for _, y in dark)
    faults = []
    if x1 - x0 < 4 or abs((x1 - x0) - (y1 - y0)) > 1:
        faults.append("its mark is %d x %d pixels, not a square of at least 5" % (x1 - x0 + 1, y1 - y0 + 1))
    if {(x0 + x1 - x, y) for x, y in dark} != dark:
        faults.append("its mark is not the same mirrored left to right")
    if {(x, y0 + y1 - y) for x, y in dark} != dark:
        faults.append("its mark is not the same mirrored top to bottom")
    near = lambda x, y: any((x + dx, y + dy) in dark for dx in (-1, 0, 1) for dy in (-1, 0, 1))  # noqa: E731
    for name, (x, y) in (("centre", ((x0 + x1) // 2, (y0 + y1) // 2)), ("top left", (x0, y0)),
                         ("top right", (x1, y0)), ("bottom left", (x0, y1)), ("bottom right", (x1, y1))):
        if not near(x, y):
            faults.append("no dark pixel at its %s" % name)
    return faults


def picture(dark):
    x0, x1 = min(x for x, _ in dark), max(x for x, _ in dark)
    y0, y1 = min(y for _, y in dark), max(y for _, y in dark)
    return "\n".join("    " + "".join("#" if (x, y) in dark else "." for x in range(x0, x1 + 1))
                     for y in range(y0, y1 + 1))


def check(path):
    dark, where = close_box_glyph(read_png(path))
    faults = [where] if dark is None else cross_faults(dark)
    if not faults:
        print("%s: %s, a cross" % (path, where))
        return True
    print("%s: the close box is not a cross (%s): %s" % (path, where, "; ".join(faults)))
    if dark:
        print(picture(dark))
    return False


if __name__ == "__main__":
    paths = sys.argv[1:]
    if paths[:1] == ["--draw"]:
        if len(paths) < 4 or paths[2] != "--":
            sys.exit(__doc__)
        subprocess.run(paths[3:] + ["--steps", "screenshot %s; close" % paths[1]], check=True,
                       stdout=subprocess.DEVNULL)
        paths = paths[1:2]
    if not paths:
        sys.exit(__doc__)
    results = [check(path) for path in paths]
    sys.exit(0 if all(results) else 1)
