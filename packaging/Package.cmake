# `cpack -G DEB` in the build folder makes the Debian package.
set(CPACK_PACKAGE_NAME tarvella)
set(CPACK_PACKAGE_VENDOR "Tarvella")
set(CPACK_PACKAGE_CONTACT "Tarvella developers <tarvella@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "quiz-board game for a host and a room of players")
set(CPACK_PACKAGE_DESCRIPTION "Тарвелла shows a board of categories with question values. \
The host opens a question, reveals its answer, and the board empties as the game goes on. \
A second window edits the question base, an SQLite file. The sample base comes with the game.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the program links come from dpkg-shlibdeps; these are loaded
# or run, not linked: Qt's SQLite driver, the sqlite3 tool that makes the
# sample base, and the fonts the windows fall back to.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "sqlite3, fonts-liberation, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme")
include(CPack)
