# Installation and the Debian package.
#
# `cmake --install build --prefix DIR` lays out the program directory DIR: zemadm, zemctl,
# zemadm.hlp, USERIDS/ and DLOADS/ (the rules beside the targets). The package installs that
# directory as /opt/zemadm, with the manual pages, zemctl's bash completion and the commands in
# /usr/bin; those are added only while CPack stages the package, so a plain install never
# writes outside DIR. Its maintainer scripts give USERIDS and DLOADS to the group zempral.

# The C++ run time linked in: binding its symbols took a third of the start-up time, and only
# the parts used are loaded, which keeps the resident memory about 1 MiB lower than with the
# shared library (the whole console then needs less than dialog). The sanitizer builds keep
# the shared run time the sanitizers expect.
if(NOT ZEM_SANITIZE)
  target_link_options(zemadm PRIVATE -static-libstdc++ -static-libgcc)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zemadm)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "zemadm maintainers <zemadm@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "administration console and command line for ZEMPRAL client ID and DLOAD files")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "zemadm creates and edits the client ID files (USERIDS/*.ID) and the download\n\
definitions (DLOADS/*.DLD) that the ZEMPRAL file-distribution service reads,\n\
through menus and step-by-step dialogs in a text terminal. zemctl does the same\n\
from a shell, for scripts and for many clients at once.")
# addgroup, in postinst.
set(CPACK_DEBIAN_PACKAGE_DEPENDS adduser)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/debian/postinst ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/zemadm)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_extras.cmake)
set(ZEM_MANPAGE ${CMAKE_SOURCE_DIR}/doc/zemadm.1)
# package_extras.cmake reads these when CPack runs it.
set(CPACK_ZEM_MANPAGES ${ZEM_MANPAGE} ${CMAKE_SOURCE_DIR}/doc/zemctl.1)
set(CPACK_ZEM_COMPLETION ${CMAKE_SOURCE_DIR}/doc/zemctl.bash)
include(CPack)
