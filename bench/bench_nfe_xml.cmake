# NF-e XML benchmark: writing (bench_nfe_xml.cpp) and, when its file is
# present, reading (bench_nfe_xml_read.cpp defines nfe::bench::ExecutarLeitura).
set(_bench_nfe_xml_sources ${CMAKE_CURRENT_SOURCE_DIR}/bench_nfe_xml.cpp)
set(_bench_nfe_xml_libs nfe_component_writer nfe_component_testing_notas)
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/bench_nfe_xml_read.cpp AND TARGET nfe_component_reader)
  list(APPEND _bench_nfe_xml_sources ${CMAKE_CURRENT_SOURCE_DIR}/bench_nfe_xml_read.cpp
                                     ${CMAKE_CURRENT_SOURCE_DIR}/arquivo_nota.cpp)
  list(APPEND _bench_nfe_xml_libs nfe_component_reader)
  set(_bench_nfe_xml_leitura ON)
endif()
varejon_add_bench(bench_nfe_xml SOURCES ${_bench_nfe_xml_sources} LIBS ${_bench_nfe_xml_libs})
if(_bench_nfe_xml_leitura)
  target_compile_definitions(bench_nfe_xml PRIVATE BENCH_NFE_XML_LEITURA=1)
endif()
