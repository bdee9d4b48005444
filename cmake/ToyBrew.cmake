# Helpers shared by every folder's CMakeLists.

# tb_build_sources(OUT FILE...): the sources this build compiles out of FILE...
# A part that differs in the browser has a sibling named NameWeb.cpp beside its
# Name.cpp: the browser build takes the Web one in its place, every other build
# leaves it out.
function(tb_build_sources out)
  set(kept "")
  foreach(source ${ARGN})
    if(source MATCHES "Web\\.cpp$")
      if(EMSCRIPTEN)
        list(APPEND kept ${source})
      endif()
    else()
      string(REGEX REPLACE "\\.cpp$" "Web.cpp" web ${source})
      if(NOT (EMSCRIPTEN AND EXISTS ${web}))
        list(APPEND kept ${source})
      endif()
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# tb_library(NAME DIR [DEPS ...]): a static library of every .cpp in DIR (not
# recursive, web variants as tb_build_sources picks them), with src/ as the
# include root. A folder with no sources yet makes no target: it becomes one
# when its first source lands.
function(tb_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  tb_build_sources(sources ${sources})
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  if(ARGN)
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()

# Appends to `out` the targets of `dir` and of every folder added below it.
function(tb_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    tb_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# tb_check_sources(ROOT): stops the configuration when a .cpp anywhere under
# ROOT is compiled by no target, so a new subfolder cannot drop out of the
# build without a word. Call it after every folder of ROOT has been added.
function(tb_check_sources root)
  tb_targets_below(${root} targets)
  set(claimed "")
  foreach(target ${targets})
    get_target_property(sources ${target} SOURCES)
    get_target_property(base ${target} SOURCE_DIR)
    foreach(source ${sources})
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${base})
      list(APPEND claimed ${path})
    endforeach()
  endforeach()
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${root}/*.cpp)
  tb_build_sources(all ${all})
  set(missing "")
  foreach(source ${all})
    if(NOT source IN_LIST claimed)
      file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${source})
      list(APPEND missing ${shown})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing "\n  " lines)
    message(FATAL_ERROR "Sources that no target builds (give their folder a target or add them to one):\n  ${lines}")
  endif()
endfunction()

# tb_test_suite(NAME [DEPS ...]): one GoogleTest executable of every .cpp in the
# calling folder and below; each test is registered with ctest.
function(tb_test_suite name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    message(STATUS "Test suite ${name} has no sources yet")
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
endfunction()
