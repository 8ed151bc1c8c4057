# The NFC-e main road end to end: pending notes in an embedded database sent
# by the NFC-e worker to the fake tax authority and written back authorised.
if(TARGET transmitter_nfce AND TARGET platform_db_testing AND TARGET nfe_component_testing)
  varejon_add_bench(bench_nfce_road SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_nfce_road.cpp
                    LIBS transmitter_nfce nfe_component_testing nfe_component_testing_notas
                         platform_db_testing OpenSSL::Crypto)
  target_compile_definitions(bench_nfce_road PRIVATE
    BENCH_SCHEMAS="${PROJECT_SOURCE_DIR}/nfe_component/schemas/PL_009_V4/")
  if(VAREJON_TESTS)
    add_test(NAME bench_nfce_road COMMAND bench_nfce_road --rapido)
    set_tests_properties(bench_nfce_road PROPERTIES LABELS "bench;nfce-worker;transmitter" TIMEOUT 900
                         ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()
