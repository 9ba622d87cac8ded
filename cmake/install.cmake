# Installation in the GNU directory layout: the programs in bin, their manual pages in English in
# man1 and in Russian in ru/man1; and the Debian package that CPack makes from it (cpack -G DEB).
include(GNUInstallDirs)

set(INSTALLED_PROGRAMS "")
foreach(program IN ITEMS testsetup testencode)
  if(TARGET ${program})
    list(APPEND INSTALLED_PROGRAMS ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The pages carry the project's version. Debian keeps them compressed, without a name or time
# stamp in the compressed file, so that the same sources give the same package.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(manual_pages "")
foreach(program IN LISTS INSTALLED_PROGRAMS)
  foreach(language IN ITEMS en ru)
    if(language STREQUAL "en")
      set(source_dir ${PROJECT_SOURCE_DIR}/docs/man)
      set(section_dir man1)
    else()
      set(source_dir ${PROJECT_SOURCE_DIR}/docs/man/${language})
      set(section_dir ${language}/man1)
    endif()
    set(page ${PROJECT_BINARY_DIR}/man/${section_dir}/${program}.1)
    configure_file(${source_dir}/${program}.1 ${page} @ONLY)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${GZIP_EXECUTABLE} -9 -n -k -f ${page}
      DEPENDS ${page}
      COMMENT "Compressing the manual page ${section_dir}/${program}.1")
    list(APPEND manual_pages ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/${section_dir})
  endforeach()
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${manual_pages})

set(CPACK_PACKAGE_NAME physiotest)
set(CPACK_PACKAGE_VENDOR physiotest)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Set-up and question-file encoder of the normal physiology test")
set(CPACK_PACKAGE_DESCRIPTION
    "Two programs for the computer-based test in normal physiology, in Russian,
in the style of the 80x25 colour text mode. testsetup is a full-screen
program in which a teacher chooses the topics, question ranges, question
order, mode and duration of the test and saves them to test.ini.
testencode turns every question file N.txt of the current directory into
its encoded twin N.tst.")
set(CPACK_PACKAGE_CONTACT "physiotest maintainers <maintainers@physiotest.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps names the libraries the programs link (ncursesw, tinfo, the C++ runtime) with the
# versions they need; without it the same libraries are named by hand.
find_program(DPKG_SHLIBDEPS_EXECUTABLE dpkg-shlibdeps)
if(DPKG_SHLIBDEPS_EXECUTABLE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libncursesw6, libtinfo6")
endif()
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/\\\\.cache/")
include(CPack)
