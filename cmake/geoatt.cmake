# geoatt_add_tests(NAME SOURCES... LIBS ...): one GoogleTest executable per folder.
function(geoatt_add_tests name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "GEOATT_SOURCE_DIR=${CMAKE_SOURCE_DIR};GEOATT_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()
