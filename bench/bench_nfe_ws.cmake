# Tax-authority round trips against the fake authority on loopback, and a
# command-line reader of reply files (--ler-retorno).
if(TARGET nfe_component_testing)
  varejon_add_bench(bench_nfe_ws SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_nfe_ws.cpp
                                    ${CMAKE_CURRENT_SOURCE_DIR}/leitura_json.cpp
                    LIBS nfe_component_testing nfe_component_testing_notas)
  target_compile_definitions(bench_nfe_ws PRIVATE
    BENCH_NFE_WS_SCHEMAS="${PROJECT_SOURCE_DIR}/nfe_component/schemas/PL_009_V4/")
  if(VAREJON_TESTS)
    add_test(NAME bench_nfe_ws COMMAND bench_nfe_ws --rapido)
    set_tests_properties(bench_nfe_ws PROPERTIES LABELS bench TIMEOUT 600)
    # The reading of a stored EPEC comes out whole: the detail's dest group and
    # amounts, the result's author organ and pending keys.
    add_test(NAME bench_nfe_ws_ler_evento
             COMMAND bench_nfe_ws --ler-retorno ${CMAKE_CURRENT_SOURCE_DIR}/dados/procEventoNFe_epec.xml)
    set_tests_properties(bench_nfe_ws_ler_evento PROPERTIES LABELS "nfe-webservices;fiscal-complete"
      PASS_REGULAR_EXPRESSION "\"cOrgaoAutor\":35,\"dhRegEvento\":\"2024-01-15T10:30:05\",\"nProt\":\"891240000000123\",\"chNFePend\":\\[\"35240112345678000195550010000000021123456785\"\\].*\"dest\":{\"UF\":\"RJ\",\"CNPJCPF\":\"11444777000161\",\"idEstrangeiro\":\"\",\"IE\":\"ISENTO\"},\"vNF\":\"150.25\",\"vICMS\":\"18.03\".*\"lido\":true")
    # A distribution answer: the complete event's reading comes out whole.
    add_test(NAME bench_nfe_ws_ler_distribuicao
             COMMAND bench_nfe_ws --ler-retorno ${PROJECT_SOURCE_DIR}/fuzz/corpus/nfe_ret_dist_dfe/completos.xml)
    set_tests_properties(bench_nfe_ws_ler_distribuicao PROPERTIES LABELS "nfe-webservices;fiscal-complete"
      PASS_REGULAR_EXPRESSION "\"cSitDFe\":\"3\".*\"itensAverbados\":\\[{\"dhEmbarque\":\"\",\"dhAverbacao\":\"\",\"nDue\":\"\",\"nItem\":1.*\"retEvento\":{\"Id\":\"\",\"tpAmb\":\"1\",\"verAplic\":\"\",\"cOrgao\":0,\"cStat\":135")
  endif()
endif()
