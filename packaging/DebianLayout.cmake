# Run by CPack on the staged tree, before it makes the .deb (CPACK_PRE_BUILD_SCRIPTS):
# the programs move from bin/ to games/, where Debian's games live, the desktop
# entry names its command by its full path (/usr/games is not on every
# session's PATH), and the package gets its Debian changelog and its lintian
# overrides. An install to a
# prefix keeps its bin/ and its entry as they are.
set(usr ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT IS_DIRECTORY ${usr}/bin)
  message(FATAL_ERROR "DebianLayout: no programs staged in ${usr}/bin")
endif()

file(MAKE_DIRECTORY ${usr}/games)
file(GLOB programs ${usr}/bin/*)
foreach(program IN LISTS programs)
  get_filename_component(name ${program} NAME)
  file(RENAME ${program} ${usr}/games/${name})
endforeach()
file(REMOVE_RECURSE ${usr}/bin)

set(entry ${usr}/share/applications/tarvella.desktop)
file(READ ${entry} text)
foreach(key Exec TryExec)
  string(REPLACE "\n${key}=tarvella-start\n" "\n${key}=${CPACK_PACKAGING_INSTALL_PREFIX}/games/tarvella-start\n"
         text "${text}")
endforeach()
if(NOT text MATCHES "\nExec=/[^\n]*/games/tarvella-start\n" OR NOT text MATCHES "\nTryExec=/[^\n]*/games/tarvella-start\n")
  message(FATAL_ERROR "DebianLayout: the desktop entry's Exec and TryExec lines were not found")
endif()
file(WRITE ${entry} "${text}")

# The changelog names the package's version, found as CPack began (PackageVersion.cmake).
if(NOT CPACK_TARVELLA_DEBIAN_VERSION)
  message(FATAL_ERROR "DebianLayout: the package's version is not known")
endif()
file(READ ${CPACK_TARVELLA_CHANGELOG} changelog)
string(CONFIGURE "${changelog}" changelog @ONLY)
set(changelog_file ${CPACK_TOPLEVEL_DIRECTORY}/changelog.Debian)  # beside the staged tree, not in it
file(WRITE ${changelog_file} "${changelog}")
execute_process(COMMAND gzip -9 -n -c ${changelog_file}
                OUTPUT_FILE ${usr}/share/doc/tarvella/changelog.Debian.gz
                RESULT_VARIABLE status)
file(REMOVE ${changelog_file})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "DebianLayout: could not compress ${changelog_file}")
endif()

file(MAKE_DIRECTORY ${usr}/share/lintian/overrides)
file(COPY_FILE ${CPACK_TARVELLA_SOURCE_DIR}/packaging/lintian-overrides ${usr}/share/lintian/overrides/tarvella)
