# pf_library(NAME DIRS... [LINKS ...]): a static library of every .cpp in the
# given folders (relative to the calling CMakeLists), or an interface
# library while a folder has no sources yet.
function(pf_library name)
  cmake_parse_arguments(A "" "" "DIRS;LINKS" ${ARGN})
  set(sources)
  foreach(d ${A_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${A_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${A_LINKS})
  endif()
endfunction()

# pf_gtest(NAME LINKS...): one test program of every *_test.cpp in the
# calling folder, each case its own CTest test.
function(pf_gtest name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    PF_SOURCE_DIR="${CMAKE_SOURCE_DIR}" PF_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
