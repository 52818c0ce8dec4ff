# The deliverables: 32-bit Windows DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TILVANE_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# Nothing 32-bit runs on the build machine's own system; 32-bit programs run only in the guest
# (scripts/guest/), on this processor or in the emulated machine.
