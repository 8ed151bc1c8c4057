# A large NF-e prepared by the emission module: mapped from the database
# (bar codes looked up among many products), written, signed and validated.
if(TARGET packages_nfe AND TARGET packages_common_testing AND TARGET nfe_component_testing)
  varejon_add_bench(bench_nfe_module_mapping SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_nfe_module_mapping.cpp
                    LIBS packages_nfe packages_common_testing nfe_component_testing)
  if(VAREJON_TESTS)
    add_test(NAME bench_nfe_module_mapping COMMAND bench_nfe_module_mapping --rapido)
    set_tests_properties(bench_nfe_module_mapping PROPERTIES LABELS "bench;nfe-module-data" TIMEOUT 900
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()
