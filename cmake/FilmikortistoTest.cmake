# filmikortisto_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [GUI] [LABELS <labels...>])
#
# Registers one Qt Test executable as a CTest test. Window tests (GUI) run on
# the offscreen platform so that they need no display; every test runs in its
# own working directory under the build tree, because the program opens its
# catalogue from the current directory.
function(filmikortisto_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  set(workdir ${CMAKE_BINARY_DIR}/test-work/${T_NAME})
  file(MAKE_DIRECTORY ${workdir})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${workdir})
  set(env "LANG=fi_FI.UTF-8" "FILMIKORTISTO_FIXTURES=${FILMIKORTISTO_FIXTURES}"
          "FILMIKORTISTO_ARTEFACTS=${CMAKE_BINARY_DIR}/test-artefacts")
  if(T_GUI)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# The legacy Access files used by the import tests lie beside the project.
get_filename_component(FILMIKORTISTO_FIXTURES
  "${CMAKE_SOURCE_DIR}/../shared/fixtures" ABSOLUTE)
