# Batched compilation (VAREJON_UNITY): each target's files are compiled a few
# at a time as one unit, so the headers they share (the standard library, Qt,
# GoogleTest, the code they call) are read once per batch rather than once per
# file.
#
# A file batched with others shares their unnamed namespace and file-scope
# names. The files below define a helper, constant or type of the same name
# as another file of their target (or read a name that another file's
# using-declaration makes ambiguous): they are compiled alone. A file leaves
# the list once its names are its own.
set(VAREJON_COMPILED_ALONE
  checks/forms/exame_lugar.cpp
  nfe_component/codes/layout_txt_nfe.cpp
  nfe_component/component/dfe_report.cpp
  nfe_component/component/notas_fiscais.cpp
  nfe_component/danfe/danfe_nfe.cpp
  nfe_component/reader/nfe_r_det.cpp
  nfe_component/security/dfe_open_ssl.cpp
  nfe_component/security/dfe_ssl_xml_sign_libxml2.cpp
  nfe_component/security/texto_serializado.cpp
  nfe_component/security/token_pkcs11.cpp
  nfe_component/webservices/distribuicao_dfe.cpp
  nfe_component/writer/nfe_w_det.cpp
  nfe_component/writer/nfe_w_transp.cpp
  nfe_component/xml/texto_campo.cpp
  packages/common/ui/frm_filtro.cpp
  packages/configuracoes/arquivos_nfe.cpp
  packages/configuracoes/dm_fast_food.cpp
  packages/configuracoes/emitente_nfe.cpp
  packages/configuracoes/emitente_sefaz.cpp
  packages/configuracoes/integracao_conf.cpp
  packages/configuracoes/omie_etapas.cpp
  packages/dailycashrun/tfgerar_movto.cpp
  packages/nfe/cancelamento_nfe.cpp
  packages/nfe/carta_correcao.cpp
  packages/nfe/contingencia_nfe.cpp
  packages/nfe/email_nfe.cpp
  packages/nfe/emissao_nfe.cpp
  packages/nfe/exclusao_nfe.cpp
  packages/nfe/inutilizacao_numeros.cpp
  packages/nfe/lista_notas.cpp
  packages/nfe/processador_comandos_nfe.cpp
  packages/serviceorders/linhas_os.cpp
  packages/serviceorders/nota_fiscal_os.cpp
  packages/serviceorders/supervisor_os.cpp
  packages/tillclose/tftillclose.cpp
  packages/tillopen/tftillopen.cpp
  packages/usuarios/permissoes_os.cpp
  packages/usuarios/ui/tfcopy_permissoes.cpp
  transmitter/workers/nfce/cancelamento_nfce.cpp
  transmitter/workers/nfce/envio_nfce.cpp
  transmitter/workers/nfce/inutilizacao_nfce.cpp
  transmitter/workers/nfce/reconstrucao_nfce.cpp
  updater/app/identity_continuation.cpp
  updater/comparer/column_alteration.cpp
  updater/comparer/column_alteration_servers.cpp
  updater/engine/ib_parser.cpp
)

# varejon_compile_alone_listed()
# Marks the listed files, in every target that compiles them, as compiled
# alone. Called once, after every folder is added.
function(varejon_compile_alone_listed)
  if(NOT VAREJON_UNITY)
    return()
  endif()
  set(alone)
  foreach(file IN LISTS VAREJON_COMPILED_ALONE)
    list(APPEND alone ${PROJECT_SOURCE_DIR}/${file})
  endforeach()
  set(found)
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      foreach(source IN LISTS sources)
        if(source MATCHES "^\\$<")
          continue()
        endif()
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${folder})
        if(path IN_LIST alone)
          set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
          list(APPEND found ${path})
        endif()
      endforeach()
    endforeach()
  endwhile()
  # A file no target compiles (moved or renamed) is dropped from the list.
  if(found)
    list(REMOVE_ITEM alone ${found})
  endif()
  if(alone)
    list(JOIN alone "\n  " shown)
    message(FATAL_ERROR "cmake/Unity.cmake lists files that no target compiles:\n  ${shown}")
  endif()
endfunction()
