# The bank-slip browse form over many slip receivables and a service holding all their slips.
if(TARGET packages_customerslips_static AND TARGET packages_customerslips_testing AND TARGET packages_common_testing)
  varejon_add_bench(bench_customerslips SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_customerslips.cpp
                    LIBS packages_customerslips_static packages_customerslips_testing packages_common_testing)
  if(VAREJON_TESTS)
    add_test(NAME bench_customerslips COMMAND bench_customerslips --rapido)
    set_tests_properties(bench_customerslips PROPERTIES LABELS "bench;bank-slips" TIMEOUT 900
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()
