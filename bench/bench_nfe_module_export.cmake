# The emission module's XML export by number over many stored notes: time,
# and peak memory that must not grow with the number of notes.
if(TARGET packages_nfe AND TARGET packages_common_testing AND TARGET nfe_component_testing_xml)
  varejon_add_bench(bench_nfe_module_export SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_nfe_module_export.cpp
                    LIBS packages_nfe packages_common_testing nfe_component_testing_xml)
  if(VAREJON_TESTS)
    add_test(NAME bench_nfe_module_export COMMAND bench_nfe_module_export --rapido)
    set_tests_properties(bench_nfe_module_export PROPERTIES LABELS "bench;nfe-module-dialogs" TIMEOUT 900
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()
