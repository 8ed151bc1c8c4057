# Tax-authority round trips against the fake authority on loopback, and a
# command-line reader of reply files (--ler-retorno).
if(TARGET nfe_component_testing)
  varejon_add_bench(bench_nfe_ws SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_nfe_ws.cpp
                    LIBS nfe_component_testing nfe_component_testing_notas)
  target_compile_definitions(bench_nfe_ws PRIVATE
    BENCH_NFE_WS_SCHEMAS="${PROJECT_SOURCE_DIR}/nfe_component/schemas/PL_009_V4/")
  if(VAREJON_TESTS)
    add_test(NAME bench_nfe_ws COMMAND bench_nfe_ws --rapido)
    set_tests_properties(bench_nfe_ws PROPERTIES LABELS bench TIMEOUT 600)
  endif()
endif()
