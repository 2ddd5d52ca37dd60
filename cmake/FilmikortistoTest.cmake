# filmikortisto_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [GUI] [LABELS <labels...>]
#                        [TIME_ZONES <zone> <zone>...])
#
# Registers one Qt Test executable as a CTest test. Window tests (GUI) run on
# the offscreen platform so that they need no display; every test runs in its
# own working directory under the build tree, because the program opens its
# catalogue from the current directory.
#
# A suite that checks times as the user sees them (local time) runs once in
# each of TIME_ZONES, with TZ set: the first run keeps the test's name, each
# other one is named after its zone (tst_x-Europe_Helsinki), in a working
# directory of its own so that the runs may go at once.
#
# Half of a test's compile used to be parsing Qt Test's and Qt Widgets'
# headers: they are compiled once, into the precompiled header of the target
# test_precompiled_headers, and every test reuses it. Every test therefore
# links Qt Widgets, so that Qt's headers see the same modules in each. The
# sanitizer builds have no precompiled header, so that a test that misses an
# include of its own still fails to compile there.
#
# Qt6::Test defines QT_TESTCASE_BUILDDIR and QT_TESTCASE_SOURCEDIR as each
# target's own folders (for QFINDTESTDATA, which the tests do not use); with
# them no two folders' tests could share a precompiled header. The tests and
# their helpers link Qt Test through filmikortisto_qt_test, which is Qt Test
# without those two.
add_library(filmikortisto_qt_test INTERFACE)
target_link_libraries(filmikortisto_qt_test INTERFACE $<LINK_ONLY:Qt6::Test> Qt6::Core)
target_include_directories(filmikortisto_qt_test SYSTEM INTERFACE
  $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(filmikortisto_qt_test INTERFACE QT_TESTLIB_LIB)

option(FILMIKORTISTO_TEST_PCH "Compile the tests with a precompiled header of Qt Test and Qt Widgets" ON)
if(FILMIKORTISTO_TEST_PCH AND NOT FILMIKORTISTO_SANITIZE AND NOT FILMIKORTISTO_FUZZ)
  set(FILMIKORTISTO_TEST_PCH_TARGET test_precompiled_headers)
endif()

# The write-fault and kill trials repeat a whole import or conversion once per
# failing operation; under the sanitizers they run several times slower. There
# the write-fault tests fail the first call from each place in the code, not
# every call (faulty_vfs::Walk): every path through the error handling still
# runs under the sanitizers, and the release build fails every call.
if(FILMIKORTISTO_SANITIZE)
  set(FILMIKORTISTO_TEST_TIMEOUT 900)
  set(FILMIKORTISTO_FAULT_WALK each-site)
else()
  set(FILMIKORTISTO_TEST_TIMEOUT 300)
  set(FILMIKORTISTO_FAULT_WALK every-call)
endif()
math(EXPR FILMIKORTISTO_TEST_FUNCTION_TIMEOUT_MS "${FILMIKORTISTO_TEST_TIMEOUT} * 1000")

function(filmikortisto_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS;LABELS;TIME_ZONES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON)
  target_link_libraries(${T_NAME} PRIVATE filmikortisto_qt_test Qt6::Widgets ${T_LIBS})
  if(FILMIKORTISTO_TEST_PCH_TARGET)
    target_precompile_headers(${T_NAME} REUSE_FROM ${FILMIKORTISTO_TEST_PCH_TARGET})
    # moc's near-empty file of each test would only load the large header.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_autogen/mocs_compilation.cpp
      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
  set(env "LANG=fi_FI.UTF-8" "FILMIKORTISTO_FIXTURES=${FILMIKORTISTO_FIXTURES}"
          "FILMIKORTISTO_ARTEFACTS=${CMAKE_BINARY_DIR}/test-artefacts"
          "QTEST_FUNCTION_TIMEOUT=${FILMIKORTISTO_TEST_FUNCTION_TIMEOUT_MS}"
          "FILMIKORTISTO_FAULT_WALK=${FILMIKORTISTO_FAULT_WALK}")
  if(T_GUI)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  # One run without a zone of its own, or one per zone.
  set(zones "${T_TIME_ZONES}")
  if(NOT zones)
    set(zones "-")
  endif()
  set(first TRUE)
  foreach(zone IN LISTS zones)
    # Each run after the first is named after its zone.
    set(run ${T_NAME})
    if(NOT first)
      string(REGEX REPLACE "[^A-Za-z0-9_]" "_" suffix "${zone}")
      set(run ${T_NAME}-${suffix})
    endif()
    set(first FALSE)
    set(workdir ${CMAKE_BINARY_DIR}/test-work/${run})
    file(MAKE_DIRECTORY ${workdir})
    add_test(NAME ${run} COMMAND ${T_NAME} WORKING_DIRECTORY ${workdir})
    set(runEnv ${env})
    if(NOT zone STREQUAL "-")
      list(APPEND runEnv "TZ=${zone}")
    endif()
    set_tests_properties(${run} PROPERTIES ENVIRONMENT "${runEnv}" TIMEOUT ${FILMIKORTISTO_TEST_TIMEOUT})
    if(T_LABELS)
      set_tests_properties(${run} PROPERTIES LABELS "${T_LABELS}")
    endif()
  endforeach()
endfunction()

# The legacy Access files the tests read (old catalogues in jet/, damaged and
# hostile files in hostile/) are not part of the tree. They are looked for in
# FILMIKORTISTO_FIXTURES: by default ../shared/fixtures beside the source tree,
# or the folder the environment variable of that name gives when the build
# folder is first configured. Where they are absent, the tests that need them
# skip, and the test legacy_fixtures_present says so (and fails in CI).
if(DEFINED ENV{FILMIKORTISTO_FIXTURES})
  set(fixtures_default "$ENV{FILMIKORTISTO_FIXTURES}")
else()
  get_filename_component(fixtures_default "${CMAKE_SOURCE_DIR}/../shared/fixtures" ABSOLUTE)
endif()
set(FILMIKORTISTO_FIXTURES "${fixtures_default}" CACHE PATH
    "Folder of the legacy Access files the tests read (jet/, hostile/)")
