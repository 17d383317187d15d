# Installation.
#
# `cmake --install build --prefix DIR` lays out the program directory DIR as a DOS installation
# was: zemadm, zemctl, zemadm.hlp, USERIDS/ and DLOADS/. With ZEM_DEBIAN_LAYOUT (debian/rules,
# prefix /usr) each file goes where Debian keeps its kind: the programs in lib/zemadm, the help
# file in share/zemadm, the manual pages and zemctl's bash completion; debian/zemadm.links
# makes the program directory whole again with links, and postinst makes the definition
# directories in /var/lib/zemadm, which no package ships.
include(GNUInstallDirs)

# The manual pages carry the version.
foreach(page zemadm.1 zemctl.1)
  configure_file(${PROJECT_SOURCE_DIR}/doc/${page}.in ${PROJECT_BINARY_DIR}/doc/${page} @ONLY)
endforeach()

if(ZEM_DEBIAN_LAYOUT)
  install(TARGETS zemadm zemctl DESTINATION lib/zemadm)
  install(FILES ${ZEM_PROGRAM_DIR}/zemadm.hlp DESTINATION ${CMAKE_INSTALL_DATADIR}/zemadm)
  install(FILES ${PROJECT_BINARY_DIR}/doc/zemadm.1 ${PROJECT_BINARY_DIR}/doc/zemctl.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/doc/zemctl.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME zemctl)
else()
  install(TARGETS zemadm zemctl DESTINATION .)
  install(FILES ${ZEM_PROGRAM_DIR}/zemadm.hlp DESTINATION .)
  install(DIRECTORY DESTINATION USERIDS)
  install(DIRECTORY DESTINATION DLOADS)
endif()
