# The Debian package of Filmikortisto: `cpack -G DEB` in the build folder
# makes filmikortisto_<version>-<release>_<arch>.deb from what cmake --install
# puts under /usr. The shared libraries it needs come from dpkg-shlibdeps;
# what the programs load at run time without linking it (Qt's platform
# plugins, the typefaces that stand in for the window's fonts, Qt's Finnish
# texts of the standard buttons) is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME filmikortisto)
set(CPACK_PACKAGE_VENDOR "Filmikortiston kehittäjät")
set(CPACK_PACKAGE_CONTACT "Filmikortiston kehittäjät <kehittajat@filmikortisto.fi>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of films on home video cassettes")
set(CPACK_PACKAGE_DESCRIPTION
  "Filmikortisto keeps a catalogue of films recorded on home video cassettes.
One window shows one film at a time as a card: title, director, actors,
category, running time, picture quality, cassette number and tape counter,
year, country, who has borrowed the cassette, and notes. Films are browsed,
added and deleted, searched by nine fields and printed as cards; old
catalogues of the Access program are converted when they are opened.
The user interface is in Finnish.
.
The package also holds filmikortisto-tyokalu, a command-line tool that
imports Access and CSV files, exports to CSV, lists the films on loan,
checks a catalogue and backs it up.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# ...and without the compilers' .comment sections, as dh_strip leaves them.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/FilmikortistoPackageSections.cmake)
set(CPACK_FILMIKORTISTO_STRIP ${CMAKE_STRIP})
set(CPACK_FILMIKORTISTO_LINTIAN_OVERRIDES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/lintian-overrides)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${FILMIKORTISTO_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-urw-base35")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
