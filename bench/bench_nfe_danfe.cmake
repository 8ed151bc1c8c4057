# DANFE and DANFCE printing: timings of the fixed notes, and a command-line
# printer of given note files.
if(TARGET nfe_component_danfe)
  varejon_add_bench(bench_nfe_danfe
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_nfe_danfe.cpp ${CMAKE_CURRENT_SOURCE_DIR}/arquivo_nota.cpp
    LIBS nfe_component_danfe nfe_component_reader nfe_component_writer nfe_component_testing_notas)
endif()
