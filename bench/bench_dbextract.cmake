# Metadata extraction of a generated large dialect-1 database against isql-fb -x.
if(TARGET updater_engine AND TARGET updater_testing)
  varejon_add_bench(bench_dbextract SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_dbextract.cpp
                    ${CMAKE_CURRENT_SOURCE_DIR}/dialect1_db_script.cpp
                    LIBS updater_engine updater_testing platform_db_testing)
  target_include_directories(bench_dbextract PRIVATE ${PROJECT_SOURCE_DIR})
  if(VAREJON_TESTS)
    add_test(NAME bench_dbextract COMMAND bench_dbextract --scale 20)
    set_tests_properties(bench_dbextract PROPERTIES LABELS "bench;dbextract;updater" TIMEOUT 900
                         ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()
