# Run by CPack while it stages the package (never by a plain install): the manual pages,
# compressed the Debian way, zemctl's bash completion, and /usr/bin/zemadm and /usr/bin/zemctl
# pointing at the programs in their directory. Both find their directory through the kernel,
# so the links work from anywhere.
set(root "${CPACK_TEMPORARY_DIRECTORY}")
if(NOT IS_DIRECTORY "${root}")
  message(FATAL_ERROR "no staging directory")
endif()
set(completions ${root}/usr/share/bash-completion/completions)
file(MAKE_DIRECTORY ${root}/usr/share/man/man1 ${root}/usr/bin ${completions})
foreach(page ${CPACK_ZEM_MANPAGES})
  get_filename_component(name ${page} NAME)
  execute_process(
    COMMAND gzip -9 -n -c ${page}
    OUTPUT_FILE ${root}/usr/share/man/man1/${name}.gz
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip of the manual page ${name} failed")
  endif()
endforeach()
file(COPY_FILE ${CPACK_ZEM_COMPLETION} ${completions}/zemctl)
file(CREATE_LINK /opt/zemadm/zemadm ${root}/usr/bin/zemadm SYMBOLIC)
file(CREATE_LINK /opt/zemadm/zemctl ${root}/usr/bin/zemctl SYMBOLIC)
