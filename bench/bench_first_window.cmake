# frontdesk's start and every menu form on the demo installation, the real programs.
if(TARGET frontdesk AND TARGET uplinker)
  varejon_add_bench(bench_first_window SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_first_window.cpp LIBS)
  target_compile_definitions(bench_first_window PRIVATE UPLINKER_EXE="$<TARGET_FILE:uplinker>"
                             FRONTDESK_EXE="$<TARGET_FILE:frontdesk>" VAREJON_BPL_DIR="${PROJECT_BINARY_DIR}/bpl")
  add_dependencies(bench_first_window uplinker frontdesk configuracoes nfe tillopen tillclose dailycashrun
                   serviceorders usuarios customerslips productlabelreport etiquetas statefcp stateicms paymentterms pos)
  if(VAREJON_TESTS)
    add_test(NAME bench_first_window COMMAND bench_first_window --rapido)
    set_tests_properties(bench_first_window PROPERTIES LABELS "bench;first-day;mends-5" TIMEOUT 900)
  endif()
endif()
