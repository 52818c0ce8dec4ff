# Host modules that export the names of the host function list, all of them or all but
# one, made from the list itself: one .def file per variant, every name an alias of one stub.
tilvane_expand_list(host_names ${PROJECT_SOURCE_DIR}/src/host/host_function_list.h
  "#define NAME(name, use) name\nHOST_FUNCTION_LIST(NAME, NAME, NAME)")

# The variants the binding tests load: complete, and each lacking one chosen name.
set(TEST_HOST_VARIANTS complete MQXmlElem_Value MQMat_SetBumpName MQDoc_CreateUserData MQObj_GetVertexColor)
# One stub, compiled once; the variants differ only in their export lists.
add_library(testhost_stub OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/host/test_host_module.cpp)
foreach(variant IN LISTS TEST_HOST_VARIANTS)
  set(def "LIBRARY testhost_${variant}.dll\nEXPORTS\n")
  foreach(name IN LISTS host_names)
    if(NOT name STREQUAL variant)
      if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86")
        string(APPEND def "    ${name}=HostStub@0\n")
      else()
        string(APPEND def "    ${name}=HostStub\n")
      endif()
    endif()
  endforeach()
  # Written only when it changes, so that a new configure relinks nothing.
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/testhost_${variant}.def CONTENT "${def}")
  add_library(testhost_${variant} SHARED $<TARGET_OBJECTS:testhost_stub>
              ${CMAKE_CURRENT_BINARY_DIR}/testhost_${variant}.def)
  set_target_properties(testhost_${variant} PROPERTIES PREFIX "" OUTPUT_NAME testhost_${variant}
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endforeach()
