# The install folders of Filmikortisto (GNUInstallDirs) and their places in
# the build tree. The programs find their helpers and files relative to their
# own folder, so the build tree is laid out as an installation:
#   bin/                      the user commands (program, tool, help viewer)
#   libexec/filmikortisto/    programs only the program runs (the Access reader)
#   share/filmikortisto/      the help file
include(GNUInstallDirs)

set(FILMIKORTISTO_HELPER_DIR ${CMAKE_INSTALL_LIBEXECDIR}/filmikortisto)
set(FILMIKORTISTO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/filmikortisto)
set(FILMIKORTISTO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/filmikortisto)

# Each folder as the programs see it, relative to their own.
file(RELATIVE_PATH FILMIKORTISTO_HELPERS_FROM_PROGRAMS
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/filmikortisto)
file(RELATIVE_PATH FILMIKORTISTO_DATA_FROM_PROGRAMS
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/filmikortisto)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
get_filename_component(FILMIKORTISTO_BUILD_HELPER_DIR
  ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${FILMIKORTISTO_HELPERS_FROM_PROGRAMS} ABSOLUTE)
get_filename_component(FILMIKORTISTO_BUILD_DATA_DIR
  ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${FILMIKORTISTO_DATA_FROM_PROGRAMS} ABSOLUTE)
