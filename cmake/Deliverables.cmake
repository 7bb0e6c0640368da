# Helpers shared by every folder's CMakeLists.

# A shared library deliverable: lib<name>.so, exporting only its extern "C" entries.
function(cobrt_shared_library name)
  add_library(${name} SHARED ${ARGN})
  target_compile_definitions(${name} PRIVATE COBRT_BUILDING_${name})
endfunction()

# A test program of GoogleTest cases, registered with CTest.
#   cobrt_test(<name> SOURCES <files...> LIBS <targets...>)
function(cobrt_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest GTest::gtest_main pthread)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
