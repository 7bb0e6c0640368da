# Precompiled standard headers. Parsing the standard library's headers is
# most of what a source of this tree costs to compile (its code generation
# is small beside it), and nearly every source includes the same few. Each
# set of compile flags that must agree for a precompiled header to be
# usable (position-independent code for libraries or programs, visibility,
# link-time optimisation, a target's own options such as -O0 or
# -ffp-contract=off) gets one header, compiled once by a small host target;
# every target with those flags reuses it. Test programs get GoogleTest's
# headers in theirs as well.
#
# Clang only: GCC 12 generates different code for a source whose headers
# come precompiled, enough to raise flow warnings (-Wstringop-overread,
# -Warray-bounds) on libstdc++'s inlined string code that the same source
# compiled from its headers does not raise.
#
# Every source is then compiled as if it began with these includes, so a
# source that forgets one of them still compiles here: configure with
# COBRT_PRECOMPILED_HEADERS=OFF to find such a source.

option(COBRT_PRECOMPILED_HEADERS "Compile the common standard headers once per set of compile flags" ON)

set(COBRT_COMMON_HEADERS
  <algorithm> <array> <cerrno> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib>
  <cstring> <functional> <map> <memory> <mutex> <optional> <string>
  <string_view> <vector>)
set(COBRT_TEST_HEADERS <gmock/gmock.h> <gtest/gtest.h>)

# The target properties whose compile flags a precompiled header must share
# with the sources that use it; a host takes them over from its first user.
set(COBRT_PRECOMPILED_HEADER_PROPERTIES
  CXX_VISIBILITY_PRESET VISIBILITY_INLINES_HIDDEN INTERPROCEDURAL_OPTIMIZATION COMPILE_OPTIONS)

# Whether `target` is a GoogleTest program (its header adds GoogleTest's).
function(cobrt_is_test_program target out)
  get_target_property(links ${target} LINK_LIBRARIES)
  if("GTest::gtest" IN_LIST links)
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

# What a target's precompiled header must agree with, as one string, or
# empty when the target takes none (no C++ source, or an imported target).
function(cobrt_precompiled_header_flags target out)
  set(${out} "" PARENT_SCOPE)
  get_target_property(type ${target} TYPE)
  get_target_property(imported ${target} IMPORTED)
  if(imported OR NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY)$")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cc$")
  if(NOT sources)
    return()
  endif()
  if(type STREQUAL "EXECUTABLE")
    set(flags program)
  else()
    set(flags library)
  endif()
  foreach(property ${COBRT_PRECOMPILED_HEADER_PROPERTIES})
    get_target_property(value ${target} ${property})
    string(REPLACE ";" " " value "${value}")
    string(APPEND flags "|${value}")
  endforeach()
  cobrt_is_test_program(${target} is_test)
  if(is_test)
    string(APPEND flags "|test")
  endif()
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

# The host target that compiles the precompiled header of one set of flags.
function(cobrt_precompiled_header_host index model out)
  set(host cobrt_precompiled_headers_${index})
  set(source ${CMAKE_BINARY_DIR}/precompiled_headers/host_${index}.cc)
  get_target_property(type ${model} TYPE)
  if(type STREQUAL "EXECUTABLE")
    file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
    add_executable(${host} ${source})
  else()
    file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the precompiled header only.\n")
    add_library(${host} OBJECT ${source})
  endif()
  foreach(property ${COBRT_PRECOMPILED_HEADER_PROPERTIES})
    get_target_property(value ${model} ${property})
    if(NOT value STREQUAL "value-NOTFOUND")
      set_property(TARGET ${host} PROPERTY ${property} ${value})
    endif()
  endforeach()
  set(headers ${COBRT_COMMON_HEADERS})
  cobrt_is_test_program(${model} is_test)
  if(is_test)
    target_link_libraries(${host} PRIVATE GTest::gmock GTest::gtest)
    list(APPEND headers ${COBRT_TEST_HEADERS})
  endif()
  target_precompile_headers(${host} PRIVATE ${headers})
  # No time stamps of its inputs in the header, so that the compiler cache
  # can hand it to another clone, whose generated inputs are newer.
  target_compile_options(${host} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  set(${out} ${host} PARENT_SCOPE)
endfunction()

# Gives every C++ target of the tree the precompiled header of its flags.
# C sources and sources with compile options of their own keep none.
function(cobrt_precompile_common_headers)
  if(NOT COBRT_PRECOMPILED_HEADERS OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  cobrt_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(known_flags)
  set(hosts)
  foreach(target ${targets})
    cobrt_precompiled_header_flags(${target} flags)
    if(NOT flags)
      continue()
    endif()
    list(FIND known_flags "${flags}" index)
    if(index EQUAL -1)
      list(LENGTH known_flags index)
      list(APPEND known_flags "${flags}")
      cobrt_precompiled_header_host(${index} ${target} host)
      list(APPEND hosts ${host})
    endif()
    list(GET hosts ${index} host)
    set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${host})
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
      if(source MATCHES "^\\$<")
        continue()
      endif()
      get_source_file_property(options ${source} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
      if(NOT source MATCHES "\\.cc$" OR options)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target}
          PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endforeach()
endfunction()
