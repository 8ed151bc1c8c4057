# The daily movement run: 500 sessions of 20 payments over 200,000 titles.
if(TARGET packages_dailycashrun_static AND TARGET packages_common_testing)
  varejon_add_bench(bench_dailycashrun SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_dailycashrun.cpp
                    LIBS packages_dailycashrun_static packages_common_testing)
  if(VAREJON_TESTS)
    add_test(NAME bench_dailycashrun COMMAND bench_dailycashrun)
    set_tests_properties(bench_dailycashrun PROPERTIES LABELS "bench;till" TIMEOUT 1800
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()
