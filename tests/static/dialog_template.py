"""The parameter dialog's extended template: what it must hold, and a reader for it.

A DLGTEMPLATEEX header is followed by one DLGITEMTEMPLATEEX per control. Every item
starts on a DWORD boundary counted from the start of the template; names, classes and
texts are UTF-16 strings or 0xFFFF plus an ordinal; 0x0000 alone means "none".
"""
import struct

from profile_texts import PROFILES

DIALOG_ID = 101  # IDD_PARAMS
DIALOG_LANGUAGE = 0x0411  # LANG_JAPANESE, SUBLANG_DEFAULT, in both profiles
DS_SETFONT = 0x40  # the header carries a font

# "ＭＳ Ｐゴシック": full-width M and S, an ASCII blank, full-width P, four katakana.
FONT_FACE = "\uff2d\uff33 \uff30\u30b4\u30b7\u30c3\u30af"

HEADER = {
    "dlgVer": 1,  # extended template, version 1
    "signature": 0xFFFF,  # marks the extended format
    "helpID": 0,  # no context help
    "exStyle": 0,  # no extended window style
    "style": 0x80C808C0,  # WS_POPUP WS_CAPTION WS_SYSMENU DS_MODALFRAME DS_CENTER DS_SETFONT
    "cDlgItems": 18,  # number of controls
    "x": 0,  # DS_CENTER places the dialog
    "y": 0,  # DS_CENTER places the dialog
    "cx": 115,  # width, dialog units
    "cy": 161,  # height, dialog units
    "menu": "",  # none
    "windowClass": "",  # none: the standard dialog class
    "title": None,  # the profile's menu string, filled in by expected_template()
    "pointsize": 9,  # font size in points
    "weight": 0,  # default weight
    "italic": 0,  # upright
    "charset": 0,  # ANSI_CHARSET
    "typeface": FONT_FACE,  # the same face in both profiles
}

BUTTON, EDIT, STATIC = 0x0080, 0x0081, 0x0082  # predefined class ordinals

# kind: (class ordinal, window style)
KINDS = {
    "number": (EDIT, 0x50810080),  # WS_CHILD WS_VISIBLE WS_BORDER WS_TABSTOP ES_AUTOHSCROLL
    "label": (STATIC, 0x50020000),  # WS_CHILD WS_VISIBLE WS_GROUP SS_LEFT
    "default": (BUTTON, 0x50010001),  # WS_CHILD WS_VISIBLE WS_TABSTOP BS_DEFPUSHBUTTON
    "push": (BUTTON, 0x50010000),  # WS_CHILD WS_VISIBLE WS_TABSTOP BS_PUSHBUTTON
    "group": (BUTTON, 0x50000007),  # WS_CHILD WS_VISIBLE BS_GROUPBOX, no tab stop
}

NEVER_ADDRESSED = 0xFFFFFFFF  # identifier -1

# Controls in template order, which is the tab order. A (en-311, ja-240) pair stands
# where the profiles differ in width. Number fields carry no text.
#  id               kind        x    y   cx        cy  en-311 text            ja-240 text
CONTROLS = [
    (1,               "default",  9, 136, 46,       14, "OK",                  "OK"),
    (2,               "push",    62, 136, 45,       14, "Cancel",              "ｷｬﾝｾﾙ"),
    (1011,            "number",  41,  18, 29,       12, "",                    ""),
    (1012,            "number",  73,  18, 29,       12, "",                    ""),
    (NEVER_ADDRESSED, "label",   12,  19, 23,       11, "Center",              "基準点"),
    (NEVER_ADDRESSED, "label",   12,  67, 20,       11, "Move",                "移動"),
    (1013,            "number",  41,  66, 29,       12, "",                    ""),
    (1014,            "number",  73,  66, 29,       12, "",                    ""),
    (NEVER_ADDRESSED, "label",   41,   5, (28, 32),  8, "U (right)",           "U（右へ）"),
    (NEVER_ADDRESSED, "label",   73,   5, 29,        8, "V (down)",            "V（下へ）"),
    (NEVER_ADDRESSED, "label",   12,  85, 16,       11, "Scale",               "拡大"),
    (1015,            "number",  41,  84, 29,       12, "",                    ""),
    (1016,            "number",  73,  84, 29,       12, "",                    ""),
    (NEVER_ADDRESSED, "label",   12, 103, (22, 17), 11, "Rotate",              "回転"),
    (1017,            "number",  41, 102, 29,       12, "",                    ""),
    (NEVER_ADDRESSED, "group",    6,  52, 103,      70, "",                    "操作"),
    (NEVER_ADDRESSED, "label",   73, 103, 11,       11, "\u00b0",              "度"),
    (1019,            "push",    41,  33, 61,       13, "Gravity of Selects",  "選択点の中心"),
]


def expected_template(profile):
    """The header and the items as dictionaries, in the reader's field names."""
    column = 0 if profile == "en-311" else 1
    header = dict(HEADER, title=PROFILES[profile]["menu"])
    items = []
    for ident, kind, x, y, cx, cy, en_text, ja_text in CONTROLS:
        window_class, style = KINDS[kind]
        items.append({
            "helpID": 0,
            "exStyle": 0,
            "style": style,
            "x": x,
            "y": y,
            "cx": cx[column] if isinstance(cx, tuple) else cx,
            "cy": cy,
            "id": ident,
            "windowClass": window_class,
            "title": (en_text, ja_text)[column],
            "extraCount": 0,  # no creation data
        })
    return header, items


class TemplateError(Exception):
    pass


class Reader:
    """Reads little-endian fields from a template, keeping the offset."""

    def __init__(self, data):
        self.data = data
        self.offset = 0
        self.padding = []  # offsets of non-zero alignment bytes

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.offset + size > len(self.data):
            raise TemplateError(f"template ends at byte {len(self.data)}, "
                                f"a field needs bytes {self.offset}..{self.offset + size - 1}")
        values = struct.unpack_from("<" + fmt, self.data, self.offset)
        self.offset += size
        return values if len(values) > 1 else values[0]

    def text(self):
        units = []
        while True:
            unit = self.take("H")
            if unit == 0:
                return "".join(units).encode("utf-16-le", "surrogatepass").decode("utf-16-le")
            units.append(chr(unit))

    def name_or_ordinal(self):
        first = self.take("H")
        if first == 0xFFFF:
            return self.take("H")
        if first == 0:
            return ""
        self.offset -= 2
        return self.text()

    def align_dword(self):
        while self.offset % 4:
            if self.offset < len(self.data) and self.data[self.offset] != 0:
                self.padding.append(self.offset)
            self.offset += 1


def read_template(data):
    """The header, the items, the offsets of non-zero padding bytes of a template, and
    why reading stopped early (None when it was read to its end)."""
    r = Reader(data)
    header, items = {}, []
    try:
        read_fields(r, header, items)
    except TemplateError as error:
        return header, items, r.padding, str(error)
    return header, items, r.padding, None


def read_fields(r, header, items):
    header["dlgVer"], header["signature"] = r.take("HH")
    header["helpID"], header["exStyle"], header["style"] = r.take("III")
    header["cDlgItems"] = r.take("H")
    header["x"], header["y"], header["cx"], header["cy"] = r.take("hhhh")
    header["menu"] = r.name_or_ordinal()
    header["windowClass"] = r.name_or_ordinal()
    header["title"] = r.text()
    if header["style"] & DS_SETFONT:
        header["pointsize"], header["weight"] = r.take("HH")
        header["italic"], header["charset"] = r.take("BB")
        header["typeface"] = r.text()
    for _ in range(header["cDlgItems"]):
        r.align_dword()
        item = {}
        item["helpID"], item["exStyle"], item["style"] = r.take("III")
        item["x"], item["y"], item["cx"], item["cy"] = r.take("hhhh")
        item["id"] = r.take("I")
        item["windowClass"] = r.name_or_ordinal()
        item["title"] = r.name_or_ordinal()
        item["extraCount"] = r.take("H")
        r.offset += item["extraCount"]
        items.append(item)
    r.align_dword()
    trailing = r.data[r.offset:]
    if trailing.strip(b"\0"):
        raise TemplateError(f"{len(trailing)} bytes after the last item are not padding: {trailing.hex()}")


def show(value):
    if isinstance(value, int):
        return f"{value} (0x{value:X})"
    return repr(value)


def compare_template(data, profile):
    """Every field that differs, as 'where: expected ..., actual ...' lines."""
    header, items, padding, error = read_template(data)
    want_header, want_items = expected_template(profile)
    failures = [f"template not readable to its end: {error}"] if error else []
    failures += [f"alignment byte at offset {o} is not zero" for o in padding]
    for field, want in want_header.items():
        got = header.get(field, "<absent>")
        if got != want:
            failures.append(f"header {field}: expected {show(want)}, actual {show(got)}")
    if len(items) != len(want_items):
        failures.append(f"items: expected {len(want_items)}, actual {len(items)}")
    for number, (item, want_item) in enumerate(zip(items, want_items), start=1):
        for field, want in want_item.items():
            if item[field] != want:
                failures.append(f"control {number} {field}: expected {show(want)}, actual {show(item[field])}")
    return failures
