# Label printing: 20,000 products listed, all marked, 1,000 labels to PDF.
if(TARGET packages_labels_productlabelreport)
  varejon_add_bench(bench_labels SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_labels.cpp
                    LIBS packages_labels_productlabelreport packages_labels_testing platform_db_testing)
  if(VAREJON_TESTS)
    add_test(NAME bench_labels COMMAND bench_labels)
    set_tests_properties(bench_labels PROPERTIES LABELS "bench;labels" TIMEOUT 900
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()
