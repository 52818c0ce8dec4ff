"""The user-visible texts of each build profile, as the user reads them.

The plug-in stores them in the host's ANSI code page: ASCII for en-311, code page 932
(Shift_JIS) for ja-240. The dialog template holds them as UTF-16 instead.
"""

PROFILES = {
    "en-311": {
        "codec": "ascii",
        "menu": "Tilvane",  # menu entry, title of the warning boxes, dialog caption
        "name_head": "Tilvane ver.1.00 (en 1.1)",  # name text up to its separators
        "name_separator": " ",  # four of them between the head and the notice
        "no_current_object": "No select",
        "no_object": "No object",
        "empty_object": "Empty object",
        # the version resource: its description, language and code page
        "description": "Moves, scales and rotates selected UV corners by exact numbers",
        "language": 0x0409,  # English (United States)
        "code_page": 1252,
    },
    "ja-240": {
        "codec": "cp932",
        "menu": "数値Tilvane（仮）",
        "name_head": "数値Tilvane（仮）",
        "name_separator": "\u3000",  # ideographic space, 0x81 0x40 in code page 932
        "no_current_object": "オブジェクトが選択されていません。",
        "no_object": "オブジェクトが存在しません。",
        "empty_object": "オブジェクトが空っぽです。",
        "description": "選択した UV 頂点を数値で移動・拡大・回転",
        "language": 0x0411,  # Japanese
        "code_page": 932,  # Shift_JIS, as the texts above
    },
}

# The ja-240 menu string as the host must receive it, written out byte by byte so that
# a codec that maps the full-width brackets differently is caught rather than trusted.
JA_MENU_BYTES = bytes.fromhex(
    "90 94"  # 数
    "92 6c"  # 値
    "54 69 6c 76 61 6e 65"  # Tilvane
    "81 69"  # （ full-width left parenthesis
    "89 bc"  # 仮
    "81 6a"  # ） full-width right parenthesis
)
JA_SEPARATOR_BYTES = bytes.fromhex("81 40")  # U+3000 ideographic space
