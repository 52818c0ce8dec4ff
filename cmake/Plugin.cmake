# The plug-in of each profile: Tilvane.dll in <build>/<profile>/, from the shared
# sources plus the profile's folder res/<profile>/ (its profile.h and Tilvane.rc) and
# its arithmetic file src/uv/<profile>/.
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

foreach(profile IN LISTS TILVANE_PROFILES)
  # Everything of the plug-in but its module entry glue, also linked into tests that
  # look at its state directly.
  add_library(tilvane_core_${profile} STATIC ${TILVANE_CORE_SOURCES})
  target_include_directories(tilvane_core_${profile} PUBLIC
    ${PROJECT_SOURCE_DIR}/res/${profile} ${PROJECT_SOURCE_DIR}/src/host ${PROJECT_SOURCE_DIR}/src/dialog)
  target_link_libraries(tilvane_core_${profile} PUBLIC tilvane_uv_${profile} tilvane_text user32)
  target_compile_options(tilvane_core_${profile} PRIVATE -fno-exceptions -fno-rtti)

  add_library(tilvane_${profile} SHARED
    ${PROJECT_SOURCE_DIR}/res/${profile}/Tilvane.rc
    ${TILVANE_DEF})
  target_link_libraries(tilvane_${profile} PRIVATE tilvane_core_${profile})
  target_include_directories(tilvane_${profile} PRIVATE
    ${PROJECT_SOURCE_DIR}/res/${profile} ${PROJECT_SOURCE_DIR}/src/dialog)
  set_target_properties(tilvane_${profile} PROPERTIES
    OUTPUT_NAME Tilvane PREFIX "" SUFFIX ".dll"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${profile}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${profile}
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${profile}/lib)
  # The whole core goes in; the .def file alone decides what is exported.
  target_link_options(tilvane_${profile} PRIVATE -Wl,--no-undefined -Wl,--no-insert-timestamp -Wl,--subsystem,windows -s)
endforeach()

# Two throwaway plug-ins that get a calling convention wrong, to prove that the tests
# which run the 32-bit files for real can fail: exports that remove their own arguments
# though exported under the plain names, and host function pointers that expect the
# caller to remove them. On x86-64 there is one convention and nothing to prove.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86")
  set(wrong_conventions_exports PLUGIN_EXPORT_CALL=__stdcall)
  set(wrong_conventions_host_calls HOST_CALL=__cdecl)
  foreach(kind exports host_calls)
    add_library(tilvane_core_wrong_${kind} STATIC ${TILVANE_CORE_SOURCES})
    target_compile_definitions(tilvane_core_wrong_${kind} PRIVATE ${wrong_conventions_${kind}})
    target_include_directories(tilvane_core_wrong_${kind} PUBLIC
      ${PROJECT_SOURCE_DIR}/res/en-311 ${PROJECT_SOURCE_DIR}/src/host ${PROJECT_SOURCE_DIR}/src/dialog)
    target_link_libraries(tilvane_core_wrong_${kind} PUBLIC tilvane_uv_en-311 tilvane_text user32)
    add_library(tilvane_wrong_${kind} SHARED
      ${PROJECT_SOURCE_DIR}/res/en-311/Tilvane.rc ${TILVANE_DEF})
    target_link_libraries(tilvane_wrong_${kind} PRIVATE tilvane_core_wrong_${kind})
    target_include_directories(tilvane_wrong_${kind} PRIVATE
      ${PROJECT_SOURCE_DIR}/res/en-311 ${PROJECT_SOURCE_DIR}/src/dialog)
    set_target_properties(tilvane_wrong_${kind} PROPERTIES
      OUTPUT_NAME Tilvane PREFIX "" SUFFIX ".dll"
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/wrong-${kind}
      ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/wrong-${kind}/lib)
    target_link_options(tilvane_wrong_${kind} PRIVATE -Wl,--enable-stdcall-fixup)
  endforeach()
endif()
