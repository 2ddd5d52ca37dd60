# Instrumented builds for the project's checks; both are off in a normal build.
#
#   FILMIKORTISTO_SANITIZE  every library, program and test is built with
#                           AddressSanitizer and UndefinedBehaviorSanitizer; a
#                           report ends the process, and every report is written
#                           to <build>/sanitizer-reports/.
#   FILMIKORTISTO_FUZZ      also builds the libFuzzer targets in tests/fuzz/
#                           (clang only); the rest of the code gets the
#                           coverage instrumentation that guides the fuzzer.
#
# scripts/sanitizer-checks.sh configures a clang build folder with both.
option(FILMIKORTISTO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(FILMIKORTISTO_FUZZ "Build the libFuzzer targets (clang)" OFF)

if(FILMIKORTISTO_SANITIZE OR FILMIKORTISTO_FUZZ)
  # No recovery: a report must fail the process that caused it, not scroll by.
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${sanitizers})
  add_link_options(${sanitizers})

  # Every executable carries the sanitizers' default options (where reports
  # go, the leak suppressions), so that they hold in child processes too,
  # whatever environment a caller gives them.
  set(FILMIKORTISTO_SANITIZER_REPORTS ${CMAKE_BINARY_DIR}/sanitizer-reports)
  file(MAKE_DIRECTORY ${FILMIKORTISTO_SANITIZER_REPORTS})
  add_library(filmikortisto_sanitizer_defaults OBJECT tests/sanitizers/sanitizer_defaults.cpp)
  # The sanitizers read these options while they start, before their own
  # memory is set up: the code that gives them must not be instrumented.
  target_compile_options(filmikortisto_sanitizer_defaults PRIVATE -fno-sanitize=all)
  target_compile_definitions(filmikortisto_sanitizer_defaults PRIVATE
    FILMIKORTISTO_SANITIZER_REPORTS="${FILMIKORTISTO_SANITIZER_REPORTS}"
    FILMIKORTISTO_LSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/tests/sanitizers/lsan.supp")
  link_libraries($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:filmikortisto_sanitizer_defaults>)
endif()

if(FILMIKORTISTO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "FILMIKORTISTO_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
