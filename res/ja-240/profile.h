// Profile ja-240: Japanese texts for host interface level 0x240. The values of the
// handshake, the binding list and the texts are here, the dialog template beside it in
// Tilvane.rc; the arithmetic that differs (narrowing points, degree constant, sine) is
// in src/uv/ja-240/.
#pragma once

// Which names of the host function list this build binds: the shared ones and ja-240's own.
#define TILVANE_BINDING_LIST(BIND, SKIP) HOST_FUNCTION_LIST(BIND, SKIP, BIND)

// Version handshake: a host of version 0x2400 or later speaks interface level 0x240.
inline constexpr unsigned kLowestHostVersion = 0x2400;
inline constexpr unsigned kInterfaceLevel = 0x240;

// Texts are Shift_JIS (code page 932) bytes, written out so that no compiler's source
// or execution character set can change them. The menu string is also the title of
// the warning boxes.

// 数値Tilvane（仮）
inline constexpr char kMenuString[] = "\x90\x94\x92\x6cTilvane\x81\x69\x89\xbc\x81\x6a";
// 数値Tilvane（仮）, four ideographic spaces (U+3000, 0x81 0x40 each), the notice
inline constexpr char kNameText[] =
    "\x90\x94\x92\x6cTilvane\x81\x69\x89\xbc\x81\x6a\x81\x40\x81\x40\x81\x40\x81\x40"
    "(C) 2026 the Tilvane developers";

// オブジェクトが選択されていません。
inline constexpr char kNoCurrentObjectText[] =
    "\x83\x49\x83\x75\x83\x57\x83\x46\x83\x4e\x83\x67\x82\xaa\x91\x49\x91\xf0\x82\xb3\x82\xea"
    "\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81\x42";
// オブジェクトが存在しません。
inline constexpr char kNoObjectText[] =
    "\x83\x49\x83\x75\x83\x57\x83\x46\x83\x4e\x83\x67\x82\xaa\x91\xb6\x8d\xdd\x82\xb5\x82\xdc"
    "\x82\xb9\x82\xf1\x81\x42";
// オブジェクトが空っぽです。
inline constexpr char kEmptyObjectText[] =
    "\x83\x49\x83\x75\x83\x57\x83\x46\x83\x4e\x83\x67\x82\xaa\x8b\xf3\x82\xc1\x82\xdb\x82\xc5"
    "\x82\xb7\x81\x42";
