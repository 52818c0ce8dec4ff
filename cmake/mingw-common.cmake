# Shared by the two mingw toolchain files: the compilers of one triple, and a plain
# error when they are missing instead of CMake silently falling back to the host's g++.
# The posix thread model: GoogleTest needs std::mutex, which the win32 model lacks.
find_program(CMAKE_C_COMPILER ${TILVANE_TRIPLE}-gcc-posix)
find_program(CMAKE_CXX_COMPILER ${TILVANE_TRIPLE}-g++-posix)
find_program(CMAKE_RC_COMPILER ${TILVANE_TRIPLE}-windres)
if(NOT CMAKE_CXX_COMPILER OR NOT CMAKE_RC_COMPILER)
  message(FATAL_ERROR "${TILVANE_TRIPLE} compilers not found: run scripts/setup.sh first")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${TILVANE_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
