include(GNUInstallDirs)
find_program(QELVORA_GZIP gzip REQUIRED)

# qelvora_gzip(<source> <compressed>): compresses at build time, as Debian wants
# its manual pages and changelogs: best compression, no name and no time stamp.
function(qelvora_gzip source compressed)
  get_filename_component(name ${compressed} NAME)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND ${QELVORA_GZIP} -9 -n -c ${source} > ${compressed}
                     DEPENDS ${source} COMMENT "Compressing ${name}")
  string(MAKE_C_IDENTIFIER "gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${compressed})
endfunction()

# qelvora_install_program(<target>): installs the program into bin together with
# its manual page, packaging/man/<target>.1, so that no installed program lacks one.
# Windows has no manual pages: there the program goes into the bundle alone.
function(qelvora_install_program target)
  if(WIN32)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    return()
  endif()
  set(page ${PROJECT_SOURCE_DIR}/packaging/man/${target}.1)
  if(NOT EXISTS ${page})
    message(FATAL_ERROR "${target} is installed but has no manual page: write ${page}")
  endif()
  qelvora_gzip(${page} ${CMAKE_CURRENT_BINARY_DIR}/${target}.1.gz)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
