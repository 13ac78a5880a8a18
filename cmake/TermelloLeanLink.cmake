# How the shipped programs are linked. A program's start is mostly the dynamic loader's work
# (binding the C++ run time's and the terminal library's symbols takes longer than a login
# script's Info run itself), so what can be linked into the program is:
#   termello_lean_link(TARGET ALL)      the C++ run time, libgcc, and ncursesw and tinfo when their
#                                       archives are there (libncurses-dev); only the C library
#                                       stays shared
#   termello_lean_link(TARGET RUNTIME)  the C++ run time and libgcc only
# The programs stay position-independent: linked with -no-pie the loader would have none of their
# own relocations to apply (about 4 000 in the planner, a few tenths of a millisecond at the
# start of an Info run), but their code and tables would then lie at the same address in every
# run, and termello-ics reads calendars from outside and the planner databases that other
# stations write. Binding at the start (-z now) was measured slower: it looks up all of the C
# library's symbols the program names, where a run calls only some.
# The C library stays shared on purpose: a wholly static program takes no preloaded library, and
# the end-to-end tests (and anyone who runs the planner at another date) set its clock by one.
# With TERMELLO_LEAN_LINK=OFF, and in a build with the sanitizers (they need the shared run
# time), the programs are linked as every other executable. The package's dependencies follow
# from what is left shared (cmake/TermelloPackage.cmake).
option(TERMELLO_LEAN_LINK "Link the C++ run time and the terminal library into the shipped programs" ON)

find_library(TERMELLO_NCURSESW_ARCHIVE NAMES libncursesw.a)
find_library(TERMELLO_TINFO_ARCHIVE NAMES libtinfo.a)

function(termello_lean_link target how)
  if(NOT TERMELLO_LEAN_LINK OR TERMELLO_SANITIZE)
    return()
  endif()
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  if(how STREQUAL "ALL")
    set_property(TARGET ${target} PROPERTY TERMELLO_STATIC_NCURSES ON)
  endif()
endfunction()

# For the imported ncursesw target (in the folder that made it): a program marked by
# termello_lean_link(... ALL) links the archives, every other the shared libraries.
function(termello_lean_ncurses imported)
  get_target_property(_shared ${imported} INTERFACE_LINK_LIBRARIES)
  if(NOT TERMELLO_NCURSESW_ARCHIVE OR NOT TERMELLO_TINFO_ARCHIVE)
    return()
  endif()
  set(_static "$<BOOL:$<TARGET_PROPERTY:TERMELLO_STATIC_NCURSES>>")
  set_property(TARGET ${imported} PROPERTY INTERFACE_LINK_LIBRARIES
    "$<${_static}:${TERMELLO_NCURSESW_ARCHIVE};${TERMELLO_TINFO_ARCHIVE}>"
    "$<$<NOT:${_static}>:${_shared}>")
endfunction()
