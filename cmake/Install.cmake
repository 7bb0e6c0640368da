# `cmake --install`: every deliverable into one folder of the library
# directory, <prefix>/lib/cobrt (the libraries, the programs and the files
# they find beside themselves: a library loads the others, and starts its
# programs, from its own folder), each program linked into <prefix>/bin,
# the headers under <prefix>/include/cobrt with the paths the sources use
# ("runtime/core/runcore.h"), and the pkg-config file cobrt.pc.
include(GNUInstallDirs)
set(COBRT_INSTALL_FOLDER ${CMAKE_INSTALL_LIBDIR}/cobrt)
set(COBRT_VERSION 1.0 CACHE STRING "The version the installed pkg-config file gives")

# Programs the build runs and no user does.
set(COBRT_BUILD_TOOLS ansi_literals)

# Whether `target` is installed: a program or shared library of the tree
# that lands in the deliverables' folder and is built by default (test
# doubles built into folders of their own, tests, fuzz targets, benchmarks
# and the demo are not).
function(cobrt_installed target out)
  set(${out} OFF PARENT_SCOPE)
  get_target_property(type ${target} TYPE)
  get_target_property(is_test ${target} COBRT_TEST)
  get_target_property(source_dir ${target} SOURCE_DIR)
  # Built only on request (the benchmarks beside the libraries they time).
  get_target_property(on_request ${target} EXCLUDE_FROM_ALL)
  get_property(folder_on_request DIRECTORY ${source_dir} PROPERTY EXCLUDE_FROM_ALL)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${source_dir})
  if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$" OR is_test OR on_request OR folder_on_request
      OR folder MATCHES "(^|/)(tests|fuzz|bench)(/|$)" OR folder MATCHES "^(bench|demo|testing)(/|$)"
      OR target IN_LIST COBRT_BUILD_TOOLS)
    return()
  endif()
  foreach(property LIBRARY_OUTPUT_DIRECTORY RUNTIME_OUTPUT_DIRECTORY)
    get_target_property(output ${target} ${property})
    if(output AND NOT output STREQUAL "${CMAKE_BINARY_DIR}/bin")
      return()
    endif()
  endforeach()
  set(${out} ON PARENT_SCOPE)
endfunction()

function(cobrt_install_deliverables)
  cobrt_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(programs)
  foreach(target ${targets})
    cobrt_installed(${target} installed)
    if(NOT installed)
      continue()
    endif()
    # Installed beside each other, as they are built: their own folder is
    # the one place they look, in the build tree too. Built with the
    # installed path itself, for an installed path the build's would be
    # padded with separators to leave room for it, and the dynamic loader
    # takes the empty entries that leaves as the current folder.
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
    install(TARGETS ${target} LIBRARY DESTINATION ${COBRT_INSTALL_FOLDER} RUNTIME DESTINATION ${COBRT_INSTALL_FOLDER})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND programs ${target})
    endif()
  endforeach()
  # A program run through its link still finds its folder: the system names
  # the file itself.
  foreach(program ${programs})
    install(CODE "
      file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
      file(CREATE_LINK \"../${COBRT_INSTALL_FOLDER}/${program}\"
           \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\" SYMBOLIC)")
  endforeach()
  install(FILES ${CMAKE_BINARY_DIR}/bin/cobrt-fonts.conf DESTINATION ${COBRT_INSTALL_FOLDER})
  foreach(folder ${cobrt_folders})
    if(NOT folder MATCHES "^(bench|demo|testing)$")
      install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/cobrt/${folder}
              FILES_MATCHING PATTERN "*.h" PATTERN "tests" EXCLUDE PATTERN "fuzz" EXCLUDE)
    endif()
  endforeach()
  # Written at install time, so that it names the prefix given then
  # (`cmake --install build --prefix /opt/cobrt`).
  install(CODE "
    set(COBRT_INSTALL_FOLDER \"${COBRT_INSTALL_FOLDER}\")
    set(CMAKE_INSTALL_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
    set(COBRT_VERSION \"${COBRT_VERSION}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/cmake/cobrt.pc.in\"
                   \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/cobrt.pc\" @ONLY)
    message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/cobrt.pc\")")
endfunction()

# The test of the installation: into a fresh prefix (its programs and
# libraries looking only in their own folder), and a program built
# through pkg-config against it (with the build's sanitizers, whose run-time
# the installed libraries of a sanitizer build leave to the program).
function(cobrt_install_test)
  set(flags)
  if(COBRT_SANITIZE)
    set(flags -fsanitize=address,undefined)
  endif()
  add_test(NAME installed_runtime_links_through_pkg_config
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/tests/installed_runtime_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_CXX_COMPILER}
      ${flags})
  # The same for the build's own programs and libraries, which the tests and
  # the demo run where they are built.
  add_test(NAME built_runtime_never_loads_from_the_current_folder
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/tests/runpaths_test.sh ${CMAKE_BINARY_DIR}/bin)
endfunction()

