# The Windows programs: a version resource in each .exe, and the zip a teacher unpacks into the
# course folder (cpack -G ZIP): both programs, three batch files, a Russian text file on how to use
# them, and the sample course in a folder of its own.
enable_language(RC)

set(WINDOWS_PROGRAMS "")
foreach(entry IN ITEMS "testsetup|Normal physiology test: set-up of the test"
                       "testencode|Normal physiology test: encoder of the question files")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 RESOURCE_PROGRAM)
  list(GET entry 1 RESOURCE_DESCRIPTION)
  if(TARGET ${RESOURCE_PROGRAM})
    set(resource ${PROJECT_BINARY_DIR}/${RESOURCE_PROGRAM}_version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in ${resource} @ONLY)
    target_sources(${RESOURCE_PROGRAM} PRIVATE ${resource})
    list(APPEND WINDOWS_PROGRAMS ${RESOURCE_PROGRAM})
    install(TARGETS ${RESOURCE_PROGRAM} RUNTIME DESTINATION .)
  endif()
endforeach()

# README-RU.txt is UTF-8 with a byte-order mark and CR LF line ends, which every Notepad reads.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/README-RU.txt DESTINATION .)
# What a teacher double-clicks to check the course and to encode converting, and onto what the
# folder for the students' computers is dropped: ASCII names and contents with CR LF line ends,
# which cmd runs whatever the code page.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/check-course.cmd
              ${PROJECT_SOURCE_DIR}/packaging/windows/encode-converting.cmd
              ${PROJECT_SOURCE_DIR}/packaging/windows/course-for-students.cmd DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/course/ DESTINATION sample-course FILES_MATCHING PATTERN "*.txt")

set(CPACK_PACKAGE_NAME physiotest)
set(CPACK_PACKAGE_VENDOR physiotest)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Set-up and question-file encoder of the normal physiology test")
set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_FILE_NAME physiotest-${PROJECT_VERSION}-win64)
# The programs at the zip's top, so that the zip unpacked into the course folder puts them beside
# the question files they work on.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
