# Helpers shared by every folder's CMakeLists.

set(COBRT_TEST_BATCH 16 CACHE STRING "Test sources compiled together in one batch")

# The files matching `pattern` in each of the folders `parts` below `base`,
# for deliverables whose sources are grouped into folders by concept.
#   cobrt_glob_parts(<out> <base> <pattern> <parts...>)
function(cobrt_glob_parts out base pattern)
  set(found)
  foreach(part ${ARGN})
    file(GLOB part_files CONFIGURE_DEPENDS ${base}/${part}/${pattern})
    list(APPEND found ${part_files})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A shared library deliverable: lib<name>.so, exporting only its extern "C" entries.
function(cobrt_shared_library name)
  add_library(${name} SHARED ${ARGN})
  target_compile_definitions(${name} PRIVATE COBRT_BUILDING_${name})
endfunction()

# A test program of GoogleTest cases, registered with CTest as one test: its
# cases run in one process, as GoogleTest runs them (a process per case cost
# ten times the suite's own work under the sanitizers).
#   cobrt_test(<name> [SEPARATE_SOURCES] [PROCESS_PER_CASE] [UNPRIVILEGED <filter>]
#              SOURCES <files...> LIBS <targets...>)
# PROCESS_PER_CASE runs every case in a process of its own, for programs
# whose cases start and end process-wide state (the runtime of the process,
# the file manager's shared files) and rely on finding it fresh.
# UNPRIVILEGED names the cases (a GoogleTest filter) that check what the
# system refuses an ordinary user (folders it cannot write, files it cannot
# read), which the superuser is never refused. When the suite is configured
# by root, as in CI, they run as the test user COBRT_TEST_USER in a test of
# their own, <name>.unprivileged, and the program's own test leaves them out.
# Its sources are compiled in batches (a unity build): GoogleTest's templates
# are then generated once per batch instead of once per source, which more
# than halves the cost of compiling tests. SEPARATE_SOURCES compiles them one
# by one, for programs whose sources each define helpers of the same name.
# In the sanitizer build the libraries are optimised and the test programs
# are not: optimising the tests' own code doubled their compile time and
# made the suite no faster.
function(cobrt_test name)
  cmake_parse_arguments(T "SEPARATE_SOURCES;PROCESS_PER_CASE" "UNPRIVILEGED" "SOURCES;LIBS" ${ARGN})
  set(sources ${T_SOURCES})
  if(NOT T_SEPARATE_SOURCES)
    cobrt_test_batches(${name} sources ${T_SOURCES})
  endif()
  # What the program's main needs to run its cases as CTest does when the
  # program is run whole by hand (testing/test_main.cc).
  set(per_case false)
  if(T_PROCESS_PER_CASE)
    set(per_case true)
  endif()
  set(options_source ${CMAKE_CURRENT_BINARY_DIR}/${name}_program_options.cc)
  file(CONFIGURE OUTPUT ${options_source} CONTENT
"#include \"testing/test_program.h\"
const TestProgramOptions cobrt_test_program = {\"${T_UNPRIVILEGED}\", \"${COBRT_TEST_USER}\",
                                               \"${PROJECT_SOURCE_DIR}/testing/run_unprivileged\", ${per_case}};
")
  add_executable(${name} ${sources} ${options_source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest test_main pthread)
  set_property(TARGET ${name} PROPERTY COBRT_TEST ON)
  if(COBRT_SANITIZE)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  set(excluded)
  if(T_UNPRIVILEGED AND COBRT_CONFIGURED_BY_ROOT)
    set(excluded -${T_UNPRIVILEGED})
    add_test(NAME ${name}.unprivileged
      COMMAND ${PROJECT_SOURCE_DIR}/testing/run_unprivileged ${COBRT_TEST_USER} $<TARGET_FILE:${name}>
        --gtest_filter=${T_UNPRIVILEGED})
  endif()
  if(T_PROCESS_PER_CASE)
    # The cases left out are left out of the discovery: a second
    # --gtest_filter behind each case's own would replace it, and every
    # case would run the whole program.
    if(excluded)
      gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER ${excluded})
    else()
      gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
    endif()
  elseif(excluded)
    add_test(NAME ${name} COMMAND ${name} --gtest_filter=${excluded})
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
endfunction()

# Whether root configures the build (the cases of cobrt_test's UNPRIVILEGED
# then run as the test user that scripts/setup creates).
execute_process(COMMAND id -u OUTPUT_VARIABLE configuring_user OUTPUT_STRIP_TRAILING_WHITESPACE)
if(configuring_user STREQUAL "0")
  set(COBRT_CONFIGURED_BY_ROOT ON)
endif()
set(COBRT_TEST_USER cobrt-test CACHE STRING "Ordinary user that runs the cases root would never be refused")

# The batches of a test program: files in the build folder that include
# COBRT_TEST_BATCH sources each, named relative to the top of the tree (found
# through its include path). CMake's own unity build names them by absolute
# path, so a batch compiled in another clone never hit the compiler cache.
function(cobrt_test_batches name out)
  set(batches)
  set(batch)
  set(in_batch 0)
  list(LENGTH ARGN remaining)
  foreach(source ${ARGN})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${source})
    string(APPEND batch "#include \"${source}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    math(EXPR remaining "${remaining} - 1")
    if(in_batch EQUAL COBRT_TEST_BATCH OR remaining EQUAL 0)
      list(LENGTH batches index)
      set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches/batch_${index}.cc)
      file(CONFIGURE OUTPUT ${file} CONTENT "${batch}" @ONLY)
      list(APPEND batches ${file})
      set(batch)
      set(in_batch 0)
    endif()
  endforeach()
  set(${out} ${batches} PARENT_SCOPE)
endfunction()

# The targets defined in `dir` and the folders below it.
function(cobrt_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    cobrt_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# `deliverables`: every library and program of the tree, benchmarks and
# tools built on request included, without the test programs and the
# libraries only they load.
function(cobrt_deliverables_target)
  cobrt_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(wanted)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(is_test ${target} COBRT_TEST)
    get_target_property(source_dir ${target} SOURCE_DIR)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY)$"
        AND NOT is_test AND NOT source_dir MATCHES "/tests$")
      list(APPEND wanted ${target})
    endif()
  endforeach()
  add_custom_target(deliverables DEPENDS ${wanted})
endfunction()

# Clang links the sanitizers' run-time (and the fuzzer's coverage hooks)
# into programs only: a shared library built with them leaves those symbols
# to the program that loads it, so in such a build no library can insist on
# resolving every symbol when it is linked (-Wl,--no-undefined).
function(cobrt_leave_sanitizer_symbols_to_programs)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT (COBRT_SANITIZE OR COBRT_FUZZ))
    return()
  endif()
  cobrt_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(options ${target} LINK_OPTIONS)
    if(options)
      list(REMOVE_ITEM options -Wl,--no-undefined)
      set_property(TARGET ${target} PROPERTY LINK_OPTIONS ${options})
    endif()
  endforeach()
endfunction()
