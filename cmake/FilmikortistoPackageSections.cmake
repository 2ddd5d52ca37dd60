# Run by cpack once it has installed and stripped the package's files into its
# staging folder: takes out of every program the sections Debian's own
# dh_strip takes out too, the compilers' .comment (their names and versions)
# and the bare .note, as lintian expects of a package, and adds the package's
# lintian overrides where dh_lintian would put them.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46") # "\x7fELF"
    continue()
  endif()
  execute_process(COMMAND "${CPACK_FILMIKORTISTO_STRIP}" --remove-section=.comment --remove-section=.note "${file}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Could not take the .comment and .note sections out of ${file}")
  endif()
endforeach()

set(overrides "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides}")
file(COPY_FILE "${CPACK_FILMIKORTISTO_LINTIAN_OVERRIDES}" "${overrides}/filmikortisto")
file(CHMOD "${overrides}/filmikortisto" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
