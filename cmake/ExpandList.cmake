# tilvane_expand_list(<var> <header> <expansion>): the compiler's preprocessor reads
# <header> for its macros and expands <expansion> (one of the header's X-macro lists
# with small macros of its own), at configure time; <var> gets the words it wrote, as a
# CMake list. Build files read a list this way instead of keeping a copy of it. The
# header is a configure dependency, so an edit of the list configures again.
function(tilvane_expand_list var header expansion)
  set(probe ${CMAKE_CURRENT_BINARY_DIR}/${var}.probe.cpp)
  # The headers the list header includes may leave pragmas in the output: the list
  # is what stands between the two markers.
  file(CONFIGURE OUTPUT ${probe} CONTENT "tilvane_list_begin\n${expansion}\ntilvane_list_end\n")
  get_filename_component(header_dir ${header} DIRECTORY)
  execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} -E -P -imacros ${header}
            -I${header_dir} -I${PROJECT_SOURCE_DIR}/src/shared ${probe}
    OUTPUT_VARIABLE words ERROR_VARIABLE errors RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot expand the list in ${header}: ${errors}")
  endif()
  string(REGEX REPLACE ".*tilvane_list_begin(.*)tilvane_list_end.*" "\\1" words "${words}")
  string(STRIP "${words}" words)
  string(REGEX REPLACE "[ \t\r\n]+" ";" words "${words}")
  if(words STREQUAL "")
    message(FATAL_ERROR "the list in ${header} expanded to nothing")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  set(${var} ${words} PARENT_SCOPE)
endfunction()
