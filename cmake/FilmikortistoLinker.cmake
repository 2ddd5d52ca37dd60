# The linker. The tree links over a hundred executables (the programs, every
# test and benchmark), each with the debug information of all the libraries
# it uses; LLVM's lld links them three to four times faster than GNU ld, to
# the same effect (hardening flags included). It is used wherever it is
# installed (Debian's package lld, in the build's package list); elsewhere the
# compiler's own linker links, as before.
#
#   FILMIKORTISTO_LLD  on by default; off links with the compiler's default.
option(FILMIKORTISTO_LLD "Link with LLVM's lld where it is installed" ON)
if(FILMIKORTISTO_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld FILMIKORTISTO_HAVE_LLD)
  if(FILMIKORTISTO_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
