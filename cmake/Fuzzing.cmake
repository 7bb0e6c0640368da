# libFuzzer targets of the parsers of outside input. They live in the
# sanitizer build (the sanitize preset sets COBRT_FUZZ) and link the objects
# the suite uses; only the code a fuzz target links, its harness included,
# carries the fuzzer's coverage as well (cobrt_instrument_fuzzed_code), so
# the fuzzer is guided through the parsers while the rest of the suite's
# objects stay as they are. Each target is a CTest test labelled "fuzz" (the
# fuzz test preset; the sanitize test preset leaves them out) that replays
# its seed corpus and then fuzzes for COBRT_FUZZ_SECONDS
# (scripts/fuzz/run_target). The fuzz build preset builds them alone.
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
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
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

# The targets of this tree that `target` is built from: the libraries it
# links, directly or through others, and the object libraries whose objects
# it takes among its sources.
function(cobrt_targets_built_into target out)
  set(found)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    get_target_property(links ${current} LINK_LIBRARIES)
    get_target_property(sources ${current} SOURCES)
    set(parts)
    foreach(link ${links})
      if(TARGET ${link})
        list(APPEND parts ${link})
      endif()
    endforeach()
    foreach(source ${sources})
      if(source MATCHES "^\\$<TARGET_OBJECTS:([^>]+)>$")
        list(APPEND parts ${CMAKE_MATCH_1})
      endif()
    endforeach()
    foreach(part ${parts})
      get_target_property(imported ${part} IMPORTED)
      if(NOT imported AND NOT part IN_LIST found)
        list(APPEND found ${part})
        list(APPEND pending ${part})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Gives the fuzzer's coverage to every target a fuzz target is built from.
function(cobrt_instrument_fuzzed_code)
  if(NOT COBRT_FUZZ)
    return()
  endif()
  get_property(fuzz_targets GLOBAL PROPERTY COBRT_FUZZ_TARGETS)
  set(instrumented)
  foreach(target ${fuzz_targets})
    cobrt_targets_built_into(${target} parts)
    list(APPEND instrumented ${parts})
  endforeach()
  list(REMOVE_DUPLICATES instrumented)
  foreach(part ${instrumented})
    get_target_property(type ${part} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      set_property(TARGET ${part} APPEND PROPERTY COMPILE_OPTIONS -fsanitize=fuzzer-no-link)
    endif()
  endforeach()
endfunction()
