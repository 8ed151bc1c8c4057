# The emission module's send pass against the fake authority (time per note
# and stage) and the main form's "Todas" list painted over many notes.
if(TARGET packages_nfe_ui AND TARGET packages_common_testing AND TARGET nfe_component_testing)
  varejon_add_bench(bench_nfe_module_send SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_nfe_module_send.cpp
                    LIBS packages_nfe_ui packages_common_testing nfe_component_testing)
  if(VAREJON_TESTS)
    add_test(NAME bench_nfe_module_send COMMAND bench_nfe_module_send --rapido)
    set_tests_properties(bench_nfe_module_send PROPERTIES LABELS "bench;nfe-module-emission" TIMEOUT 900
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()
