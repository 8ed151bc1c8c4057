# Signing and schema validation of NF-e documents, beside OpenSSL's raw RSA
# rate; also a command-line signer for comparing with other signers' output.
if(TARGET nfe_component_security)
  varejon_add_bench(bench_dfe_sign SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_dfe_sign.cpp
                    LIBS nfe_component_security nfe_component_testing_pki)
  target_compile_definitions(bench_dfe_sign PRIVATE
    BENCH_DFE_SIGN_FIXTURE="${PROJECT_SOURCE_DIR}/nfe_component/security/testdata/nfce_sem_assinatura.xml"
    BENCH_DFE_SIGN_SCHEMAS="${PROJECT_SOURCE_DIR}/nfe_component/schemas/PL_009_V4/")
  if(VAREJON_TESTS)
    add_test(NAME bench_dfe_sign COMMAND bench_dfe_sign --rapido)
    set_tests_properties(bench_dfe_sign PROPERTIES LABELS bench TIMEOUT 600)
    # The command-line signature check agrees with xmlsec1; part of the normal run.
    add_test(NAME bench_dfe_sign_validar
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/bench_dfe_sign_validar_test.sh $<TARGET_FILE:bench_dfe_sign>
                     ${PROJECT_SOURCE_DIR}/nfe_component/security/testdata/nfce_sem_assinatura.xml)
    set_tests_properties(bench_dfe_sign_validar PROPERTIES LABELS "dfe-security;nfe_component;mends" TIMEOUT 600
                         ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()
