// Profile en-311: English texts for host interface level 0x311. The values of the
// handshake, the binding list and the texts are here, the dialog template beside it in
// Tilvane.rc; the arithmetic that differs (narrowing points, degree constant, sine) is
// in src/uv/en-311/.
#pragma once

// Which names of the host function list this build binds: the shared ones and en-311's own.
#define TILVANE_BINDING_LIST(BIND, SKIP) HOST_FUNCTION_LIST(BIND, BIND, SKIP)

// Version handshake: a host of version 0x3101 or later speaks interface level 0x311.
inline constexpr unsigned kLowestHostVersion = 0x3101;
inline constexpr unsigned kInterfaceLevel = 0x311;

// The menu string is also the title of the warning boxes. Texts are ASCII.
inline constexpr char kMenuString[] = "Tilvane";
inline constexpr char kNameText[] = "Tilvane ver.1.00 (en 1.1)    (C) 2026 the Tilvane developers";

inline constexpr char kNoCurrentObjectText[] = "No select";
inline constexpr char kNoObjectText[] = "No object";
inline constexpr char kEmptyObjectText[] = "Empty object";
