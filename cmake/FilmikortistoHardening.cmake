# The release builds (and with them the Debian package) are hardened as
# Debian's own packages are: the compiler and linker flags of dpkg-buildflags
# with every hardening feature on (fortified glibc calls, the strong stack
# protector, format checks, read-only relocations, immediate binding), on top
# of the position-independent executables the compilers make by default.
#
#   FILMIKORTISTO_HARDENING  on by default; takes effect in every build type
#                            but Debug, and never in the sanitizer builds,
#                            whose instrumentation does the checking there.
#
# The optimisation and debug flags dpkg-buildflags also gives are left to the
# build type, and its file-prefix maps too, so that a debugger finds the
# sources of a build tree.
option(FILMIKORTISTO_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
set(FILMIKORTISTO_HARDENED OFF) # whether this build is

if(FILMIKORTISTO_HARDENING AND NOT FILMIKORTISTO_SANITIZE AND NOT FILMIKORTISTO_FUZZ
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT DPKG_BUILDFLAGS)
    message(WARNING "dpkg-buildflags is not installed (package dpkg-dev): the build is not hardened")
  else()
    set(hardening_compile)
    set(hardening_link)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(FILTER flags EXCLUDE REGEX "^-(g.*|O.*|f(file|debug|macro)-prefix-map=.*)$")
      if(kind STREQUAL "LDFLAGS")
        list(APPEND hardening_link ${flags})
      else()
        list(APPEND hardening_compile ${flags})
      endif()
    endforeach()
    add_compile_options(${hardening_compile})
    add_link_options(${hardening_link})
    set(FILMIKORTISTO_HARDENED ON)
    message(STATUS "Hardened build: ${hardening_compile} ${hardening_link}")
  endif()
endif()
