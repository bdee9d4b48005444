# Helpers shared by every folder's CMakeLists.

# tb_library(NAME DIR [DEPS ...]): a static library of every .cpp in DIR (not
# recursive), with src/ as the include root.
function(tb_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    set(visibility PUBLIC)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    set(visibility INTERFACE)
  endif()
  if(ARGN)
    target_link_libraries(${name} ${visibility} ${ARGN})
  endif()
endfunction()

# tb_test_suite(NAME [DEPS ...]): one GoogleTest executable of every .cpp in the
# calling folder and below; each test is registered with ctest.
function(tb_test_suite name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
endfunction()
