# A cross build has no GoogleTest for its target: it is built here with the same compiler, from
# the sources Debian installs (package googletest), which name it as find_package(GTest) does.
set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(library IN ITEMS gtest gtest_main)
  # The project's warning flags are not GoogleTest's.
  target_compile_options(${library} PRIVATE -w)
endforeach()
