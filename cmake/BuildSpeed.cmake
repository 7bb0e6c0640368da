# What keeps the build cheap as the tree grows: a compiler cache, a fast
# linker, and the cost measurement that tells whether they still pay.

# ccache, when installed. Its cache lives outside the checkout (scripts/test
# points it at the user's cache folder), so a fresh clone finds it warm.
find_program(COBRT_CCACHE ccache)
set(compile_launcher)
if(COBRT_CCACHE)
  # Paths relative to the checkout and no build folder in the hash, so that
  # another clone of the same sources hits the same entries. Depend mode
  # takes a source's headers from the compiler's dependency file instead of
  # running the preprocessor first: a miss costs little more than the
  # compile itself. The sloppiness lets it cache the precompiled headers
  # and the compiles that use them (cmake/PrecompiledHeaders.cmake).
  list(APPEND compile_launcher env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
    CCACHE_DEPEND=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    ${COBRT_CCACHE})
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
    if(DEFINED ENV{COBRT_COST_LOG})
      # mold otherwise finishes a link in a child the timing launcher does
      # not wait for.
      add_link_options(-Wl,--no-fork)
    endif()
  endif()
endif()
