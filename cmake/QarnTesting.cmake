# Test helpers shared by every folder.
include(GoogleTest)

# GoogleTest from Debian's source package, the same for both configurations.
macro(qarn_add_googletest)
  set(QARN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${QARN_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(t gtest gtest_main gmock gmock_main)
    if(TARGET ${t})
      target_compile_options(${t} PRIVATE -w)
    endif()
  endforeach()
endmacro()

# A path of the build tree as a Win32 program under Wine sees it (Z: is /),
# written with forward slashes so that it can stand in a C string literal.
function(qarn_wine_path out unix_path)
  set(${out} "Z:${unix_path}" PARENT_SCOPE)
endfunction()

# qarn_add_test(<name> SOURCES ... [LIBS ...] [LOCK name] [TIMEOUT s] [FULL_DISK])
# One GoogleTest program; every TEST in it becomes a ctest test, and ctest runs
# them side by side. In the win configuration ctest runs it under Wine (the
# toolchain's emulator). LOCK names the one thing that the program's tests
# share, so that ctest never runs two holders at once:
#   registry  the product's, MicroStation's and perl's keys and HKCU\Environment:
#             under Wine each test program runs alone in a slot of the bench
#             (scripts/wine-exec), whose prefix is its own, so the slot is the lock
#   printers  the Wine print queues
# FULL_DISK gives the program a disk of its own that its tests fill: a 64 KiB
# tmpfs that the tests <name>.mount and <name>.unmount (scripts/full-disk.sh, as
# root) mount before and unmount after its tests, which take it one at a time.
# The program finds it at QARN_FULL_DISK_ROOT, as Wine sees it.
function(qarn_add_test name)
  cmake_parse_arguments(T "FULL_DISK" "TIMEOUT;LOCK" "SOURCES;LIBS" ${ARGN})
  if(NOT QARN_TESTS)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gmock gtest_main)
  set(props TIMEOUT ${T_TIMEOUT})
  set(locks)
  if(T_LOCK AND NOT (QARN_WIN AND T_LOCK STREQUAL "registry"))
    list(APPEND locks ${T_LOCK})
  endif()
  if(T_FULL_DISK)
    set(disk ${CMAKE_BINARY_DIR}/testfixtures/fulldisk/${name})
    set(script ${CMAKE_SOURCE_DIR}/scripts/full-disk.sh)
    add_test(NAME ${name}.mount COMMAND sh ${script} mount ${disk})
    add_test(NAME ${name}.unmount COMMAND sh ${script} unmount ${disk})
    set_tests_properties(${name}.mount PROPERTIES FIXTURES_SETUP ${name}_disk)
    set_tests_properties(${name}.unmount PROPERTIES FIXTURES_CLEANUP ${name}_disk)
    qarn_wine_path(disk_wine ${disk})
    target_compile_definitions(${name} PRIVATE QARN_FULL_DISK_ROOT="${disk_wine}")
    list(APPEND props FIXTURES_REQUIRED ${name}_disk)
    list(APPEND locks ${name}_disk)
  endif()
  if(locks)
    list(APPEND props RESOURCE_LOCK "${locks}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()
