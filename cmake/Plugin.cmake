# The plug-in of each profile: Tilvane.dll in <build>/<profile>/, from the shared
# sources plus the profile's folder res/<profile>/ (its profile.h and Tilvane.rc) and
# its arithmetic, the library tilvane_uv_<profile> of src/uv/<profile>/.
enable_language(RC)
# The templates are UTF-8 sources; windres must turn their texts into UTF-16.
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")

# The export table: every name of the plug-in's export list, undecorated.
tilvane_expand_list(TILVANE_EXPORTS ${PROJECT_SOURCE_DIR}/src/shared/plugin_exports.h
  "#define NAME(result, name, parameters) name\nPLUGIN_EXPORT_LIST(NAME, NAME)")
list(JOIN TILVANE_EXPORTS "\n    " def_names)
set(TILVANE_DEF ${CMAKE_BINARY_DIR}/Tilvane.def)
file(CONFIGURE OUTPUT ${TILVANE_DEF} CONTENT "LIBRARY Tilvane.dll\nEXPORTS\n    ${def_names}\n")

set(TILVANE_CORE_SOURCES
  ${PROJECT_SOURCE_DIR}/src/entry/entry.cpp
  ${PROJECT_SOURCE_DIR}/src/host/host_table.cpp
  ${PROJECT_SOURCE_DIR}/src/uv/modify_command.cpp
  ${PROJECT_SOURCE_DIR}/src/uv/face_corners.cpp
  ${PROJECT_SOURCE_DIR}/src/dialog/param_dialog.cpp)

# Each plug-in is optimised as one program: its core and its arithmetic are compiled
# for link-time optimisation, so that the per-corner work is inlined into the passes
# between the host's calls instead of called across files for every corner. The
# rotation terms stay ordinary objects, linked in as compiled: the sweep of every angle
# vouches for exactly those bytes, and they run once per command. Link-time code
# generation takes the arithmetic's flags from the link line (cmake/Arithmetic.cmake),
# so no operation is fused, reassociated or vectorised there.
# The compiler does not know that rounding reads the floating-point settings, so it may
# move a rounding step across their setting once it can see through it (a host's
# rounding toward zero changed results that way). The settings, the dialog and the text
# conversion therefore stay ordinary objects as well: calls into them keep the roundings
# on their side, as before; the passes hand every result through memory to a host call
# before the settings go back.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/shared/exact_arithmetic.cpp
  ${PROJECT_SOURCE_DIR}/src/dialog/param_dialog.cpp PROPERTIES COMPILE_OPTIONS -fno-lto)
foreach(profile IN LISTS TILVANE_PROFILES)
  set_property(TARGET tilvane_uv_${profile} PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
endforeach()

# Tilvane.dll in DIRECTORY, linked from the plug-in's core; further arguments are link
# options of this DLL.
function(tilvane_link_plugin target name profile directory)
  add_library(${target} SHARED ${PROJECT_SOURCE_DIR}/res/${profile}/Tilvane.rc ${TILVANE_DEF})
  target_link_libraries(${target} PRIVATE tilvane_core_${name})
  target_include_directories(${target} PRIVATE
    ${PROJECT_SOURCE_DIR}/res/${profile} ${PROJECT_SOURCE_DIR}/src/dialog)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME Tilvane PREFIX "" SUFFIX ".dll" INTERPROCEDURAL_OPTIMIZATION ON
    RUNTIME_OUTPUT_DIRECTORY ${directory}
    LIBRARY_OUTPUT_DIRECTORY ${directory}
    ARCHIVE_OUTPUT_DIRECTORY ${directory}/lib)
  # The whole core goes in; the .def file alone decides what is exported.
  target_link_options(${target} PRIVATE
    -Wl,--no-undefined -Wl,--no-insert-timestamp -Wl,--subsystem,windows ${ARGN})
endfunction()

# One plug-in: its core (everything but the module entry glue, a static library that
# tests also link to look at its state directly) and Tilvane.dll in <build>/<folder>/,
# from the profile's folder res/<profile>/ (its profile.h and Tilvane.rc).
# DEFINITIONS go to the core's sources only.
function(tilvane_add_plugin name profile folder)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "DEFINITIONS;LINK_OPTIONS")
  add_library(tilvane_core_${name} STATIC ${TILVANE_CORE_SOURCES})
  target_compile_definitions(tilvane_core_${name} PRIVATE ${arg_DEFINITIONS})
  target_include_directories(tilvane_core_${name} PUBLIC
    ${PROJECT_SOURCE_DIR}/res/${profile} ${PROJECT_SOURCE_DIR}/src/host ${PROJECT_SOURCE_DIR}/src/dialog)
  target_link_libraries(tilvane_core_${name} PUBLIC tilvane_uv_${profile} tilvane_text user32)
  target_compile_options(tilvane_core_${name} PRIVATE -fno-exceptions -fno-rtti)
  set_property(TARGET tilvane_core_${name} PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)

  tilvane_link_plugin(tilvane_${name} ${name} ${profile} ${CMAKE_BINARY_DIR}/${folder} -s ${arg_LINK_OPTIONS})
  # The same link keeping its symbol table, built only on request: the same machine
  # code, in which the inlined per-corner loop can be found by name
  # (scripts/cost-corner.py costs it, after checking that its code is the shipped DLL's).
  tilvane_link_plugin(tilvane_${name}_symbols ${name} ${profile} ${CMAKE_BINARY_DIR}/${folder}/symbols
    ${arg_LINK_OPTIONS})
  set_target_properties(tilvane_${name}_symbols PROPERTIES EXCLUDE_FROM_ALL ON)
endfunction()

# dist/ holds what the trees built: the deliverables (i686) in dist/<profile>/, the x64
# DLLs for Wine in dist/x64/<profile>/. Every build of the tree refreshes its copy, so
# the guest tests and the try command, which take the DLLs from dist/, never meet an
# older one (tests/guest checks that dist/ holds this tree's DLL).
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86")
  set(TILVANE_DIST_DIR ${PROJECT_SOURCE_DIR}/dist)
else()
  set(TILVANE_DIST_DIR ${PROJECT_SOURCE_DIR}/dist/x64)
endif()
foreach(profile IN LISTS TILVANE_PROFILES)
  tilvane_add_plugin(${profile} ${profile} ${profile})
  # Run by every build (a file changed in dist/ by hand is put right too); a copy only
  # when the files differ.
  add_custom_target(dist_${profile} ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TILVANE_DIST_DIR}/${profile}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:tilvane_${profile}>
            ${TILVANE_DIST_DIR}/${profile}/Tilvane.dll
    DEPENDS tilvane_${profile}
    VERBATIM)
endforeach()

# Two throwaway plug-ins that get a calling convention wrong, to prove that the tests
# which run the 32-bit files for real can fail: exports that remove their own arguments
# though exported under the plain names, and host function pointers that expect the
# caller to remove them. On x86-64 there is one convention and nothing to prove.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86")
  tilvane_add_plugin(wrong_exports en-311 wrong-exports DEFINITIONS PLUGIN_EXPORT_CALL=__stdcall
    LINK_OPTIONS -Wl,--enable-stdcall-fixup)
  tilvane_add_plugin(wrong_host_calls en-311 wrong-host-calls DEFINITIONS HOST_CALL=__cdecl
    LINK_OPTIONS -Wl,--enable-stdcall-fixup)
endif()
