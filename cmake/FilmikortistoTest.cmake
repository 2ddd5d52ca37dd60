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
function(filmikortisto_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS;LABELS;TIME_ZONES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  set(env "LANG=fi_FI.UTF-8" "FILMIKORTISTO_FIXTURES=${FILMIKORTISTO_FIXTURES}"
          "FILMIKORTISTO_ARTEFACTS=${CMAKE_BINARY_DIR}/test-artefacts")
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
    set_tests_properties(${run} PROPERTIES ENVIRONMENT "${runEnv}" TIMEOUT 300)
    if(T_LABELS)
      set_tests_properties(${run} PROPERTIES LABELS "${T_LABELS}")
    endif()
  endforeach()
endfunction()

# The legacy Access files used by the import tests lie beside the project.
get_filename_component(FILMIKORTISTO_FIXTURES
  "${CMAKE_SOURCE_DIR}/../shared/fixtures" ABSOLUTE)
