# Host modules that export every name of the host function list but one, made from the
# list itself: one .def file per variant, every name an alias of one stub.
file(READ ${PROJECT_SOURCE_DIR}/src/host/host_function_list.h list_text)
string(REGEX MATCHALL "(BOTH|EN_ONLY|JA_ONLY)\\([A-Za-z_]+, (CALLED|BOUND)\\)" entries "${list_text}")
set(host_names "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^[A-Z_]+\\(([A-Za-z_]+), [A-Z]+\\)$" "\\1" name "${entry}")
  list(APPEND host_names ${name})
endforeach()
list(LENGTH host_names host_name_count)
if(NOT host_name_count EQUAL 171)
  message(FATAL_ERROR "read ${host_name_count} names from host_function_list.h, expected 171")
endif()

# The variants the binding tests load: complete, and each lacking one chosen name.
set(TEST_HOST_VARIANTS complete MQXmlElem_Value MQMat_SetBumpName MQDoc_CreateUserData MQObj_GetVertexColor)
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
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/testhost_${variant}.def "${def}")
  add_library(testhost_${variant} SHARED ${CMAKE_CURRENT_SOURCE_DIR}/host/test_host_module.cpp
              ${CMAKE_CURRENT_BINARY_DIR}/testhost_${variant}.def)
  set_target_properties(testhost_${variant} PROPERTIES PREFIX "" OUTPUT_NAME testhost_${variant}
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endforeach()
