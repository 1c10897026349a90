# Read by CPack as it makes the package (CPACK_PROJECT_CONFIG_FILE), not when
# the build is configured: the version is that of the commit checked out now.
# From a git clone the upstream version is the project's own, then "+git", the
# commit's date, the number of commits to it and its short name
# (1.0+git20270102.322.c0eae00): it grows with each commit, so installing a
# newer package upgrades an older one. Without git, or outside a clone (a
# source tarball), it is the project's own version alone.
# The project's own clone, not one the source folder happens to lie in.
execute_process(COMMAND git -C ${CPACK_TARVELLA_SOURCE_DIR} rev-parse --show-toplevel
                RESULT_VARIABLE top_status OUTPUT_VARIABLE top ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REAL_PATH ${CPACK_TARVELLA_SOURCE_DIR} source)
if(top_status STREQUAL "0")
  file(REAL_PATH ${top} top)
endif()
execute_process(COMMAND git -C ${CPACK_TARVELLA_SOURCE_DIR} rev-list --count HEAD
                RESULT_VARIABLE count_status OUTPUT_VARIABLE count ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC
                        git -C ${CPACK_TARVELLA_SOURCE_DIR} log -1 --date=format-local:%Y%m%d --format=%cd
                RESULT_VARIABLE date_status OUTPUT_VARIABLE date ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND git -C ${CPACK_TARVELLA_SOURCE_DIR} rev-parse --short=7 HEAD
                RESULT_VARIABLE name_status OUTPUT_VARIABLE name ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
set(version ${CPACK_PACKAGE_VERSION})
if(top_status STREQUAL "0" AND top STREQUAL source AND count_status STREQUAL "0" AND date_status STREQUAL "0" AND name_status STREQUAL "0"
   AND count MATCHES "^[0-9]+$" AND date MATCHES "^2[0-9][0-9][0-9][01][0-9][0-3][0-9]$" AND name MATCHES "^[0-9a-f]+$")
  string(APPEND version "+git${date}.${count}.${name}")
endif()
set(CPACK_DEBIAN_PACKAGE_VERSION ${version})
# The package's full version, as its changelog names it (DebianLayout.cmake).
set(CPACK_TARVELLA_DEBIAN_VERSION ${version}-${CPACK_DEBIAN_PACKAGE_RELEASE})
