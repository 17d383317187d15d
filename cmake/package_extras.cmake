# Run by CPack while it stages the package (never by a plain install): the manual page,
# compressed the Debian way, and /usr/bin/zemadm pointing at the program in its directory.
# The program finds its directory through the kernel, so the link works from anywhere.
set(root "${CPACK_TEMPORARY_DIRECTORY}")
if(NOT IS_DIRECTORY "${root}")
  message(FATAL_ERROR "no staging directory")
endif()
file(MAKE_DIRECTORY ${root}/usr/share/man/man1 ${root}/usr/bin)
execute_process(
  COMMAND gzip -9 -n -c ${CPACK_ZEM_MANPAGE}
  OUTPUT_FILE ${root}/usr/share/man/man1/zemadm.1.gz
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip of the manual page failed")
endif()
file(CREATE_LINK /opt/zemadm/zemadm ${root}/usr/bin/zemadm SYMBOLIC)
