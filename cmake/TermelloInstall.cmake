# The installed layout (cmake --install, and the Debian package made from it):
#   bin/                 TERMELLO, the launcher termello, TMLTitel and termello-ics
#   share/termello/      the shipped files the launcher puts into a working directory
#   share/man/man1/      the manual pages
# The title viewer, the calendar export and the title picture are installed once the build has
# them; a build without them installs the rest.
include(GNUInstallDirs)

set(TERMELLO_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/termello)

install(TARGETS TERMELLO RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(_program TMLTitel termello-ics)
  if(TARGET ${_program})
    install(TARGETS ${_program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

set(_data ${PROJECT_BINARY_DIR}/data)
install(FILES ${_data}/Termello.hlp ${_data}/Start.dat ${_data}/Termello.doc ${_data}/ReadMe.Txt
              ${_data}/Termello.loc
        DESTINATION ${TERMELLO_SHARE_DIR})
install(FILES ${_data}/TMLTitel.PCX DESTINATION ${TERMELLO_SHARE_DIR} OPTIONAL)

# The launcher finds the shipped files from where it lies, so that one build serves every prefix,
# a DESTDIR staging area and an unpacked package alike.
file(RELATIVE_PATH TERMELLO_SHARE_FROM_BIN
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/termello)
configure_file(${PROJECT_SOURCE_DIR}/packaging/termello.in ${PROJECT_BINARY_DIR}/packaging/termello @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/termello DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages of the installed programs, compressed as Debian keeps them. TERMELLO(1) and termello-ics(1) lead to the page
# of the launcher, which describes all three.
set(_man_sources termello.1 TERMELLO.1)
if(TARGET TMLTitel)
  list(APPEND _man_sources TMLTitel.1)
endif()
if(TARGET termello-ics)
  list(APPEND _man_sources termello-ics.1)
endif()
find_program(TERMELLO_GZIP gzip)
set(_man_pages)
foreach(_page ${_man_sources})
  set(_src ${PROJECT_SOURCE_DIR}/packaging/man/${_page})
  if(TERMELLO_GZIP)
    set(_out ${PROJECT_BINARY_DIR}/man/${_page}.gz)
    add_custom_command(OUTPUT ${_out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" ${TERMELLO_GZIP} ${_src} ${_out}
      DEPENDS ${_src} VERBATIM)
    list(APPEND _man_pages ${_out})
  else()
    list(APPEND _man_pages ${_src})
  endif()
endforeach()
add_custom_target(man_pages ALL DEPENDS ${_man_pages})
install(FILES ${_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
