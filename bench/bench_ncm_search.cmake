# The FCP register's NCM lookup over 10,000 NCM codes.
if(TARGET packages_statefcp_static AND TARGET packages_common_testing)
  varejon_add_bench(bench_ncm_search SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_ncm_search.cpp
                    LIBS packages_statefcp_static packages_common_testing)
  if(VAREJON_TESTS)
    add_test(NAME bench_ncm_search COMMAND bench_ncm_search 2000)
    set_tests_properties(bench_ncm_search PROPERTIES LABELS bench TIMEOUT 900
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()
