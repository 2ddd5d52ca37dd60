# Precompiled headers of Qt for the program's own libraries and programs.
# Most of a source file's compile is parsing the headers of Qt and of the
# standard library that it includes (Qt Widgets alone is some 600 files): they
# are compiled once, into one header of Qt Core and one of Qt Widgets, and
# every library and program reuses the one of the Qt it links. The tests have
# their own (cmake/FilmikortistoTest.cmake). The sanitizer builds have none, so
# that a file that misses an include of its own still fails to compile there.
#
#   FILMIKORTISTO_PCH  on by default; off compiles every file from its headers.
option(FILMIKORTISTO_PCH "Compile the libraries and programs with precompiled headers of Qt" ON)

# The precompiled headers' targets, each compiled from an empty source.
function(filmikortisto_add_precompiled_qt name qt_target header)
  set(source ${CMAKE_BINARY_DIR}/precompiled/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The source of the precompiled header ${name}.\n")
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE ${qt_target})
  target_precompile_headers(${name} PRIVATE ${header} <algorithm> <functional> <memory> <optional> <utility> <variant>
                                                      <vector>)
endfunction()

# Every library and program of the tree, but those of tests/, reuses the
# precompiled header of the Qt it links itself: Qt Widgets, or else Qt Core
# (Qt Gui alone takes Qt Core's). Called once every folder has been added.
function(filmikortisto_precompile_qt)
  if(NOT FILMIKORTISTO_PCH OR FILMIKORTISTO_SANITIZE OR FILMIKORTISTO_FUZZ)
    return()
  endif()
  filmikortisto_add_precompiled_qt(qt_core_precompiled_headers Qt6::Core <QtCore>)
  filmikortisto_add_precompiled_qt(qt_widgets_precompiled_headers Qt6::Widgets <QtWidgets>)
  get_property(folders DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  list(REMOVE_ITEM folders ${CMAKE_SOURCE_DIR}/tests)
  while(folders)
    list(POP_FRONT folders folder)
    get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${below})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      get_target_property(links ${target} LINK_LIBRARIES)
      if("Qt6::Widgets" IN_LIST links)
        target_precompile_headers(${target} REUSE_FROM qt_widgets_precompiled_headers)
      elseif("Qt6::Core" IN_LIST links OR "Qt6::Gui" IN_LIST links)
        target_precompile_headers(${target} REUSE_FROM qt_core_precompiled_headers)
      endif()
    endforeach()
  endwhile()
endfunction()
