# What keeps the build cheap as the tree grows: a compiler cache, a fast
# linker, and the cost measurement that tells whether they still pay.

# ccache, when installed. Its cache lives outside the checkout (scripts/test
# points it at the user's cache folder), so a fresh clone finds it warm.
find_program(COBRT_CCACHE ccache)
set(compile_launcher)
if(COBRT_CCACHE)
  # Paths relative to the checkout and no build folder in the hash, so that
  # another clone of the same sources hits the same entries; the two
  # sloppiness settings let it cache compiles that use precompiled headers.
  list(APPEND compile_launcher env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
    CCACHE_SLOPPINESS=pch_defines,time_macros ${COBRT_CCACHE})
endif()

# Build-cost measurement (scripts/cost/measure): with COBRT_COST_LOG set at
# configure time, every compile and link goes through a launcher that
# records its CPU time in that file.
if(DEFINED ENV{COBRT_COST_LOG})
  set(timed ${PROJECT_SOURCE_DIR}/scripts/cost/timed)
  list(PREPEND compile_launcher ${timed} compile)
  set(CMAKE_CXX_LINKER_LAUNCHER ${timed} link)
  set(CMAKE_C_LINKER_LAUNCHER ${timed} link)
endif()
if(compile_launcher)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${compile_launcher})
  set(CMAKE_C_COMPILER_LAUNCHER ${compile_launcher})
endif()

# mold links several times faster than the default linker, link-time
# optimisation included (it runs the compiler's plugin as ld does).
include(CheckLinkerFlag)
find_program(COBRT_MOLD mold)
if(COBRT_MOLD)
  check_linker_flag(CXX -fuse-ld=mold COBRT_LINKER_MOLD)
  if(COBRT_LINKER_MOLD)
    add_link_options(-fuse-ld=mold)
  endif()
endif()

# Precompiled headers: the standard library's headers (and GoogleTest's in
# test programs) took about half the compile time of a source. Every target
# with a few C++ sources gets them precompiled once.
set(COBRT_PRECOMPILED_STD
  <cstdint> <cstring> <cstdio> <cstdlib> <cstddef> <cerrno> <new> <string> <string_view>
  <vector> <array> <map> <optional> <memory> <functional> <algorithm> <utility> <limits>
  <span> <mutex> <atomic> <thread> <chrono> <fstream> <sstream>)
function(cobrt_precompile_headers)
  cobrt_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cc$")
    list(LENGTH sources count)
    if(count LESS 3)
      continue()
    endif()
    set(headers ${COBRT_PRECOMPILED_STD})
    get_target_property(is_test ${target} COBRT_TEST)
    if(is_test)
      list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
    endif()
    list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
    list(TRANSFORM headers APPEND ">")
    target_precompile_headers(${target} PRIVATE ${headers})
  endforeach()
endfunction()
