# Helpers shared by every folder's CMakeLists.txt.
#
#   tx_library(<name> SOURCES ... [LINKS ...])
#       A shared library in lib/, with platform/ and include/ on its include path.
#   tx_test(<folder> SOURCES ... [LINKS ...])
#       The folder's one GoogleTest executable <folder>_test, registered with
#       CTest and labelled with the folder's name.
#   tx_module(<name> SOURCES ... [LINKS ...])
#       A dlopen-able module (shared library without a soname link).

function(tx_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/include
                             ${CMAKE_SOURCE_DIR})
  if(A_LINKS)
    target_link_libraries(${name} PUBLIC ${A_LINKS})
  endif()
endfunction()

function(tx_module name)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/include
                             ${CMAKE_SOURCE_DIR})
  if(A_LINKS)
    target_link_libraries(${name} PRIVATE ${A_LINKS})
  endif()
endfunction()

function(tx_test folder)
  if(NOT TX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
  set(t ${folder}_test)
  add_executable(${t} ${A_SOURCES})
  target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/include
                             ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(${t} PRIVATE ${A_LINKS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${t} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${folder}
                       ENVIRONMENT "TX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
