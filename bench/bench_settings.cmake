# The settings editor on a shop with many customers: show and OK.
if(TARGET packages_configuracoes_static AND TARGET packages_common_testing)
  varejon_add_bench(bench_settings SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_settings.cpp
                    LIBS packages_configuracoes_static packages_common_testing)
  if(VAREJON_TESTS)
    add_test(NAME bench_settings COMMAND bench_settings --rapido)
    set_tests_properties(bench_settings PROPERTIES LABELS bench TIMEOUT 900
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()
