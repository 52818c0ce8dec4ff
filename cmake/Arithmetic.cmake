# Every double operation must round to double and nowhere else: no contraction into
# fused multiply-add, and on i686 SSE2 instead of the x87 unit, which would keep
# extra precision between operations. long double stays x87 80-bit on every target.
# GCC 12 at -O2 also lets its SLP vectorizer drop a narrowing to float when the
# narrowed value is widened again in a vector lane (ja-240's offsets du, dv came out
# unrounded; the "center 0.5, u 0.1" row catches it), so no vectorization either.
# These flags hold for every build of the arithmetic: the three trees, the benchmarks
# and the fuzz programs (built by clang++, which takes the same spellings).
set(TILVANE_ARITHMETIC_FLAGS -ffp-contract=off -fno-fast-math -fno-tree-vectorize -fno-tree-slp-vectorize)
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86")
  list(APPEND TILVANE_ARITHMETIC_FLAGS -msse2 -mfpmath=sse)
endif()
add_compile_options(${TILVANE_ARITHMETIC_FLAGS})
# The same flags at every link: objects compiled for link-time optimisation (the
# plug-in's, cmake/Plugin.cmake) get their machine code there, and the target's
# floating-point unit (-mfpmath) is taken from the link line, not from the objects.
add_link_options(${TILVANE_ARITHMETIC_FLAGS})

# Our own code builds without a warning; a new one fails the build.
set(TILVANE_WARNING_FLAGS -Wall -Wextra -Werror)
add_compile_options(${TILVANE_WARNING_FLAGS})

if(WIN32)
  # No compiler runtime DLL may be needed beside the plug-in or the test programs.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

# The sources and include folders of one of our libraries together with our libraries
# that it links (the arithmetic links its rotation terms), as absolute paths: for the
# programs that compile them again with other flags (sanitizers, fuzzing).
function(tilvane_library_sources sources_var includes_var library)
  set(sources "")
  set(includes "")
  set(pending ${library})
  while(pending)
    list(POP_FRONT pending target)
    get_target_property(target_sources ${target} SOURCES)
    get_target_property(target_dir ${target} SOURCE_DIR)
    get_target_property(target_includes ${target} INCLUDE_DIRECTORIES)
    list(TRANSFORM target_sources PREPEND ${target_dir}/)
    list(APPEND sources ${target_sources})
    list(APPEND includes ${target_includes})
    get_target_property(linked ${target} LINK_LIBRARIES)
    foreach(item IN LISTS linked)
      if(TARGET ${item} AND item MATCHES "^tilvane_")
        list(APPEND pending ${item})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES includes)
  set(${sources_var} ${sources} PARENT_SCOPE)
  set(${includes_var} ${includes} PARENT_SCOPE)
endfunction()
