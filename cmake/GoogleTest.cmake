# GoogleTest for every target: the system's build natively, and built from Debian's
# sources (package googletest) for the mingw targets.
if(WIN32)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # The framework's own code is not under test: -O1 compiles it in half the time.
  target_compile_options(gtest PRIVATE -O1)
  target_compile_options(gtest_main PRIVATE -O1)
  set(TILVANE_GTEST gtest_main)
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  set(TILVANE_GTEST GTest::gtest_main)
  find_program(VALGRIND valgrind REQUIRED)
endif()

# The framework's header takes about two seconds of every test source's compile. Each
# tree compiles it once; the test programs built with the tree's own flags reuse it
# (target_precompile_headers REUSE_FROM tilvane_gtest_pch), the sanitized ones parse it.
# CMake adds -Winvalid-pch, so with -Werror a header that does not fit fails the build.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/gtest_pch.cpp CONTENT "")
add_library(tilvane_gtest_pch OBJECT ${CMAKE_BINARY_DIR}/gtest_pch.cpp)
target_link_libraries(tilvane_gtest_pch PRIVATE ${TILVANE_GTEST})
target_precompile_headers(tilvane_gtest_pch PRIVATE <gtest/gtest.h>)

# AddressSanitizer and UBSan, every finding fatal: the sanitized unit tests, the
# sanitized command (tests/native_command) and the fuzz programs (tests/fuzz) use these.
set(TILVANE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

# ${library}_sanitized: one of our libraries with our libraries that it links, compiled
# under the sanitizers once for every program that tests it so; whatever links it is
# compiled and linked under them too.
function(tilvane_sanitized_library library)
  if(TARGET ${library}_sanitized)
    return()
  endif()
  tilvane_library_sources(sources includes ${library})
  add_library(${library}_sanitized STATIC ${sources})
  target_include_directories(${library}_sanitized PUBLIC ${includes})
  target_compile_options(${library}_sanitized PUBLIC ${TILVANE_SANITIZER_FLAGS})
  target_link_options(${library}_sanitized PUBLIC ${TILVANE_SANITIZER_FLAGS})
endfunction()

# One test program from one source against one library. Natively it is registered
# case by case, and again as a whole under valgrind and as a sanitizer build; under
# Wine each program is one test (every Wine start costs a second).
function(tilvane_add_unit_test name source library)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "DEFINITIONS;VALGRIND_SKIP")
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${library} ${TILVANE_GTEST})
  target_precompile_headers(${name} REUSE_FROM tilvane_gtest_pch)
  target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
  if(WIN32)
    if(CMAKE_CROSSCOMPILING_EMULATOR)
      add_test(NAME wine.${name} COMMAND ${name})
      set_tests_properties(wine.${name} PROPERTIES LABELS wine ${TILVANE_WINE_TEST}
                           FIXTURES_REQUIRED wine_prefix)
    endif()
    return()
  endif()
  gtest_discover_tests(${name} TEST_PREFIX native.${name}. PROPERTIES LABELS native ENVIRONMENT LOCPATH=${TILVANE_LOCPATH})
  # valgrind models neither the x87 precision control nor the SSE flush modes, and it
  # carries x87 values as doubles: the tests that depend on those (and those named in
  # VALGRIND_SKIP) are left to the plain and sanitized runs.
  list(JOIN arg_VALGRIND_SKIP ":" skipped)
  add_test(NAME valgrind.${name}
           COMMAND ${VALGRIND} --error-exitcode=9 --leak-check=full --quiet
                   $<TARGET_FILE:${name}> --gtest_filter=-ExactArithmetic.*:SineProduct.*:${skipped})
  set_tests_properties(valgrind.${name} PROPERTIES LABELS valgrind ENVIRONMENT LOCPATH=${TILVANE_LOCPATH})

  # The same source again under AddressSanitizer and UBSan, against its library built
  # once under them. The test's own code is not under test: -O1 compiles it in half the
  # time, and the sanitizers check at least as much there as at -O3.
  tilvane_sanitized_library(${library})
  add_executable(${name}_sanitized ${source})
  target_compile_definitions(${name}_sanitized PRIVATE ${arg_DEFINITIONS})
  target_compile_options(${name}_sanitized PRIVATE -O1)
  target_link_libraries(${name}_sanitized PRIVATE ${library}_sanitized ${TILVANE_GTEST})
  add_test(NAME sanitized.${name} COMMAND ${name}_sanitized)
  set_tests_properties(sanitized.${name} PROPERTIES LABELS sanitized ENVIRONMENT LOCPATH=${TILVANE_LOCPATH})
endfunction()
