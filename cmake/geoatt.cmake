# geoatt_add_tests(NAME SOURCES... LIBS ...): one GoogleTest executable per folder.
function(geoatt_add_tests name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()

# geoatt_add_fuzzer(NAME SOURCES... LIBS ... CORPUS dir): a libFuzzer target,
# built only with GEOATT_FUZZ (clang), run by the "fuzz" CTest label for
# FUZZ_SECONDS (default 60).
function(geoatt_add_fuzzer name)
  if(NOT GEOATT_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  add_dependencies(fuzz_targets ${name})
  add_test(NAME ${name}
    COMMAND sh -c "mkdir -p \"$1\" && exec \"$0\" -max_total_time=\${FUZZ_SECONDS:-60} -rss_limit_mb=2048 \"$1\" \"$2\""
            $<TARGET_FILE:${name}> ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus ${F_CORPUS})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()
