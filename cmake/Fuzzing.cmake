# libFuzzer targets of the parsers of outside input. They exist in the fuzz
# preset only (clang, COBRT_FUZZ): there every object is built with the
# fuzzer's coverage and the sanitizers (top CMakeLists.txt), and each target
# is a CTest test labelled "fuzz" that replays its seed corpus and then
# fuzzes for COBRT_FUZZ_SECONDS (scripts/fuzz/run_target).
#
#   cobrt_fuzz_target(<name> SOURCES <files...> [LIBS <targets...>]
#                     [MAX_LEN <bytes>] [DICT <file>] [ENVIRONMENT <VAR=value...>]
#                     [WRAPPER <command...>])
# The seeds are the files of corpus/<name>/ beside the harness (committed,
# real samples of the input kind). WRAPPER runs the whole test under a
# command of its own, for targets that need a service set up around them.

set(COBRT_FUZZ_SECONDS 10 CACHE STRING "Seconds each fuzz target runs after replaying its corpus")

function(cobrt_fuzz_target name)
  if(NOT COBRT_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "MAX_LEN;DICT" "SOURCES;LIBS;ENVIRONMENT;WRAPPER" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(TARGET ${name} PROPERTY COBRT_TEST ON)
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  if(NOT IS_DIRECTORY ${corpus})
    message(FATAL_ERROR "fuzz target ${name} has no seed corpus in ${corpus}")
  endif()
  if(NOT F_MAX_LEN)
    set(F_MAX_LEN 4096)
  endif()
  set(options -max_len=${F_MAX_LEN})
  if(F_DICT)
    get_filename_component(dict ${F_DICT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND options -dict=${dict})
  endif()
  add_test(NAME fuzz.${name}
    COMMAND ${F_WRAPPER} ${PROJECT_SOURCE_DIR}/scripts/fuzz/run_target $<TARGET_FILE:${name}> ${corpus}
      ${CMAKE_BINARY_DIR}/fuzz-work/${name} ${COBRT_FUZZ_SECONDS} ${options})
  math(EXPR limit "${COBRT_FUZZ_SECONDS} * 3 + 120")
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT ${limit}
    ENVIRONMENT "${F_ENVIRONMENT}")
  set_property(GLOBAL APPEND PROPERTY COBRT_FUZZ_TARGETS ${name})
endfunction()

# `fuzzers`: every fuzz target (the fuzz preset's build target).
function(cobrt_fuzzers_target)
  if(COBRT_FUZZ)
    get_property(targets GLOBAL PROPERTY COBRT_FUZZ_TARGETS)
    add_custom_target(fuzzers DEPENDS ${targets})
  endif()
endfunction()
