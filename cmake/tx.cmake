# Helpers shared by every folder's CMakeLists.txt.
#
#   tx_library(<name> SOURCES ... [LINKS ...])
#       A shared library in lib/, with platform/ and include/ on its include path.
#   tx_test(<folder> SOURCES ... [LINKS ...] [DEPENDS ...])
#       The folder's one GoogleTest executable <folder>_test, registered with
#       CTest and labelled with the folder's name. DEPENDS names the modules
#       and libraries the tests load at run time (built before the tests).
#   tx_module(<name> SOURCES ... [LINKS ...])
#       A dlopen-able module (shared library without a soname link).
#   tx_fuzz_target(<name> SOURCES ... [LINKS ...] [DRIVER file])
#       A program around LLVMFuzzerTestOneInput: a libFuzzer program in the
#       fuzz build (TX_FUZZ), otherwise linked with DRIVER (default: the
#       runner that feeds it each file named on its command line).
#
# Tests are registered at the end of the top-level CMakeLists.txt
# (tx_register_tests), once the tree knows which targets it builds.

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
  cmake_parse_arguments(A "" "" "SOURCES;LINKS;DEPENDS" ${ARGN})
  set(t ${folder}_test)
  add_executable(${t} ${A_SOURCES})
  target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/include
                             ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(${t} PRIVATE ${A_LINKS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(A_DEPENDS)
    add_dependencies(${t} ${A_DEPENDS})
  endif()
  set_property(GLOBAL APPEND PROPERTY TX_TESTS "${t}=${folder}")
endfunction()

# Every target defined in `dir` and the folders below it.
function(tx_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    tx_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The targets `roots` need to build: themselves and, followed until nothing
# new comes, what they link (privately or publicly) and, unless LINKED_ONLY
# is given, what they depend on otherwise (modules they load, say).
function(tx_target_closure roots out)
  set(properties LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
  if(NOT "LINKED_ONLY" IN_LIST ARGN)
    list(APPEND properties MANUALLY_ADDED_DEPENDENCIES)
  endif()
  set(todo ${roots})
  set(all "")
  while(todo)
    list(POP_FRONT todo t)
    if(NOT TARGET ${t} OR t IN_LIST all)
      continue()
    endif()
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(aliased)
      list(APPEND todo ${aliased})
      continue()
    endif()
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    list(APPEND all ${t})
    foreach(p IN LISTS properties)
      get_target_property(next ${t} ${p})
      if(next)
        list(APPEND todo ${next})
      endif()
    endforeach()
  endwhile()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# With TX_ONLY set, builds only the targets of the folders it names and what
# they need (CMake's own link graph decides); the others stay defined but
# out of the default build, and only the kept folders' tests are
# registered. Then registers the tests.
function(tx_register_tests)
  tx_targets_below(${CMAKE_SOURCE_DIR} every)
  if(TX_ONLY STREQUAL "")
    set(kept ${every})
  else()
    set(roots fndkit textpool)
    foreach(folder IN LISTS TX_ONLY)
      foreach(dir ${CMAKE_SOURCE_DIR}/platform/${folder} ${CMAKE_SOURCE_DIR}/${folder} ${CMAKE_SOURCE_DIR}/include/${folder})
        if(EXISTS ${dir}/CMakeLists.txt)
          tx_targets_below(${dir} mine)
          list(APPEND roots ${mine})
        endif()
      endforeach()
    endforeach()
    tx_target_closure("${roots}" kept)
    foreach(t IN LISTS every)
      if(NOT t IN_LIST kept)
        set_target_properties(${t} PROPERTIES EXCLUDE_FROM_ALL TRUE)
      endif()
    endforeach()
  endif()
  get_property(tests GLOBAL PROPERTY TX_TESTS)
  foreach(entry IN LISTS tests)
    string(REPLACE "=" ";" entry "${entry}")
    list(GET entry 0 t)
    list(GET entry 1 folder)
    if(t IN_LIST kept)
      gtest_discover_tests(${t} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${folder}
                           ENVIRONMENT "TX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    endif()
  endforeach()
  # What the layer check reads: each kept target's folder, sources and the
  # targets it links.
  set(text "")
  foreach(t IN LISTS kept)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "UTILITY" OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(sources ${t} SOURCES)
    tx_target_closure(${t} links LINKED_ONLY)
    string(APPEND text "target ${t}\ntype ${type}\ndir ${dir}\nsources ${sources}\nlinks ${links}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/tx_targets.txt "${text}")
endfunction()

function(tx_fuzz_target name)
  cmake_parse_arguments(A "" "DRIVER" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/include
                             ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests/support)
  if(A_LINKS)
    target_link_libraries(${name} PRIVATE ${A_LINKS})
  endif()
  if(TX_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  elseif(A_DRIVER)
    target_sources(${name} PRIVATE ${A_DRIVER})
  else()
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/fuzz_driver.cpp)
  endif()
endfunction()
