# The Debian package, made by CPack from the installed layout (cmake/TermelloInstall.cmake):
#   cpack -G DEB    (scripts/package.sh builds a release tree of its own and runs it)
# The package installs under /usr whatever prefix the build was configured with, so that a
# developer's build can be packaged as it is.
file(STRINGS ${PROJECT_SOURCE_DIR}/src/shell/shell_globals.hpp _version_line REGEX "Version [0-9]")
string(REGEX MATCH "Version ([0-9]+(\\.[0-9]+)*)" _version_match "${_version_line}")
if(NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "TermelloPackage: no version number in src/shell/shell_globals.hpp")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME termello)
set(CPACK_PACKAGE_VERSION ${CMAKE_MATCH_1})
set(CPACK_PACKAGE_VENDOR "Termello")
set(CPACK_PACKAGE_CONTACT "Termello developers <termello@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The default printer is the spooler's lp: installed with the package unless the user declines
# recommended packages (without it a printout finds the printer not ready).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client")

# The synopsis, then the long description: a paragraph in English and one in German (CPack
# indents the lines and marks the empty one as Debian wants).
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "planner for a pupil's exams and appointments")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Termello keeps a pupil's exams and appointments in databases of its own
and shows them sorted by date, subject or grade, with weighted averages,
a grade diagram, an annual overview of the test days and printed lists.
The tests whose preparation time has begun can be shown from a login
script. Several stations can share one database on a network drive.
The program runs in a Linux terminal; its screens are German.

Termello ist ein Terminplaner für Schüler: Klausuren und Termine werden
nach Datum, Fach oder Note sortiert angezeigt, mit gewichteten
Durchschnitten, einem Notendiagramm, einer Jahresübersicht der Testtage
und gedruckten Listen. Die Tests, deren Vorbereitungszeit begonnen hat,
zeigt es auch aus einem Anmeldeskript heraus an. Mehrere Arbeitsplätze
können eine Datenbank auf einem Netzlaufwerk gemeinsam benutzen.")

# The run-time dependencies come from the linked libraries when dpkg-shlibdeps is there (the C
# library, libtinfo6, libchafa0 for the title viewer, libical3 for termello-ics; libncursesw6 and the C++ run time only
# where they are not linked into the programs, cmake/TermelloLeanLink.cmake); otherwise the same
# list is given by hand. The terminal library linked in reads the terminal descriptions of
# ncurses-base, which every system has.
find_program(TERMELLO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TERMELLO_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(_depends "libc6, libtinfo6, libical3")
  if(NOT TERMELLO_LEAN_LINK OR TERMELLO_SANITIZE)
    string(APPEND _depends ", libncursesw6, libgcc-s1, libstdc++6")
  elseif(NOT TERMELLO_NCURSESW_ARCHIVE OR NOT TERMELLO_TINFO_ARCHIVE)
    string(APPEND _depends ", libncursesw6")
  endif()
  if(TARGET TMLTitel)
    string(APPEND _depends ", libchafa0, libglib2.0-0")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${_depends}")
endif()

include(CPack)
