# One full Omie master-data cycle against a fake Omie on the loopback address
# and an embedded database: its time, the requests made, and the shares of
# the answers, the script and our own processing.
if(TARGET transmitter_workers_omie_sync AND TARGET platform_db_testing)
  varejon_add_bench(bench_omie_sync SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_omie_sync.cpp
                    LIBS transmitter_workers_omie_sync shared_omie_client_testing platform_db_testing)
  if(VAREJON_TESTS)
    add_test(NAME bench_omie_sync COMMAND bench_omie_sync --rapido)
    set_tests_properties(bench_omie_sync PROPERTIES LABELS "bench;omie-sync" TIMEOUT 900
                         ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()
