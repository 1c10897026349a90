# `cpack -G DEB` in the build folder makes the Debian package.
set(CPACK_PACKAGE_NAME tarvella)
set(CPACK_PACKAGE_VENDOR "Tarvella")
# Who answers for the package: its Maintainer field and its changelog's signature.
set(TARVELLA_MAINTAINER "Tarvella developers <tarvella@tarvella.example.org>" CACHE STRING
    "The Debian package's maintainer, as \"Name <address>\"")
set(CPACK_PACKAGE_CONTACT "${TARVELLA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TARVELLA_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "quiz-board game for a host and a room of players")
# Lines of at most 80 characters, as Debian's descriptions have them.
set(CPACK_PACKAGE_DESCRIPTION "Тарвелла shows a board of categories with question values.
The host opens a question, reveals its answer, and the board empties as the
game goes on. A second window edits the question base, an SQLite file. The
sample base comes with the game.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the program links come from dpkg-shlibdeps; these are loaded
# or run, not linked: the sqlite3 tool that makes the
# sample base, and the fonts the windows fall back to.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "sqlite3, fonts-liberation, fonts-dejavu-core")
# Qt's own dialogs and buttons in Russian.
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", qt6-translations-l10n")
# libpq, loaded when a base on a PostgreSQL server is opened, and libzip,
# when a question pack is read or written.
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libpq5, libzip4")
# The media module's player plays through GStreamer, whose plugins decide what
# plays: MP3, Ogg/Opus, WAV and FLAC, MP4 with H.264 and AAC, WebM.
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-libav")
# The system's words within libpq's Russian messages ("В соединении отказано").
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, libc-l10n")

# The programs in /usr/games, the desktop entry's full path and the changelog:
# what only the Debian package has (DebianLayout.cmake).
# The version and the changelog are made as the package is (PackageVersion.cmake).
string(TIMESTAMP CPACK_TARVELLA_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(CPACK_TARVELLA_MAINTAINER "${TARVELLA_MAINTAINER}")
set(CPACK_TARVELLA_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/changelog.Debian.in)
set(CPACK_TARVELLA_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageVersion.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianLayout.cmake)
include(CPack)
