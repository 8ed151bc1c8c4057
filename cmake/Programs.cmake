# varejon_program(<target>)
# A program the shops run. It installs into VAREJON_INSTALL_BINDIR, and the
# published NF-e schemas and service addresses it needs at run time sit beside
# it, in the build tree as in an installation: <program folder>/Schemas/ (the
# component's default schema folder), <program folder>/Servicos/ and the IBGE
# municipality list <program folder>/FiscalIBGE.txt (UTF-8, "codigo;nome;UF").
# The embedded engine's root folder sits beside it as <program folder>/firebird/
# (the programs point the client library at it at start; in the build tree a
# link to the build tree's root), and Qt's Portuguese translations as
# <program folder>/translations/ when the build machine has them.
# The packages (varejon_add_package) install into VAREJON_INSTALL_BINDIR/bpl.
set(VAREJON_INSTALL_BINDIR "bin" CACHE STRING "Folder, under the install prefix, of the programs and their data")
set(VAREJON_SCHEMAS_SOURCE ${PROJECT_SOURCE_DIR}/nfe_component/schemas/PL_009_V4)
set(VAREJON_SERVICES_SOURCE ${PROJECT_SOURCE_DIR}/nfe_component/services)
set(VAREJON_MUNICIPIOS_SOURCE ${PROJECT_SOURCE_DIR}/db/ibge/municipios.txt)

install(DIRECTORY ${VAREJON_SCHEMAS_SOURCE}/ DESTINATION ${VAREJON_INSTALL_BINDIR}/Schemas)
install(DIRECTORY ${VAREJON_SERVICES_SOURCE}/ DESTINATION ${VAREJON_INSTALL_BINDIR}/Servicos)
install(FILES ${VAREJON_MUNICIPIOS_SOURCE} DESTINATION ${VAREJON_INSTALL_BINDIR} RENAME FiscalIBGE.txt)
# The programs' engine root (platform/db/firebird/criar_raiz.sh): their
# settings, completed by the engine's own root.
set(VAREJON_MOTOR_SOURCE ${PROJECT_SOURCE_DIR}/platform/db/firebird)
find_path(VAREJON_FIREBIRD_SYSTEM_ROOT plugins/libEngine12.so
  PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/firebird/3.0 /usr/lib/firebird/3.0 /opt/firebird
  NO_DEFAULT_PATH REQUIRED)
# The build tree's root, for the test programs and the built programs, and
# its lock folder, which the built programs take (platform/db/engine_root.h)
# and so the test programs (test_engine_root.cpp) and the databases the build
# makes (db/): nothing of the build tree touches the machine's /tmp/firebird.
set(VAREJON_MOTOR_ROOT ${PROJECT_BINARY_DIR}/firebird)
set(VAREJON_FIREBIRD_LOCK ${VAREJON_MOTOR_ROOT}/travas)
execute_process(COMMAND bash ${VAREJON_MOTOR_SOURCE}/criar_raiz.sh ${VAREJON_MOTOR_ROOT} ${VAREJON_FIREBIRD_SYSTEM_ROOT}
  COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${VAREJON_MOTOR_SOURCE}/firebird.conf ${VAREJON_MOTOR_SOURCE}/criar_raiz.sh)
install(CODE "execute_process(COMMAND bash \"${VAREJON_MOTOR_SOURCE}/criar_raiz.sh\"
  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VAREJON_INSTALL_BINDIR}/firebird\" \"${VAREJON_FIREBIRD_SYSTEM_ROOT}\"
  COMMAND_ERROR_IS_FATAL ANY)")
# Qt's own texts (standard buttons, file dialogs) in Portuguese, carried by the
# installation so that a shop's machine without Qt's translation package has them.
find_file(VAREJON_QT_TRADUCAO qtbase_pt_BR.qm
  PATHS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS} /usr/share/qt6/translations NO_DEFAULT_PATH)
if(VAREJON_QT_TRADUCAO)
  install(FILES ${VAREJON_QT_TRADUCAO} DESTINATION ${VAREJON_INSTALL_BINDIR}/translations)
else()
  message(WARNING "qtbase_pt_BR.qm not found (Debian package qt6-translations-l10n): "
                  "the programs' standard buttons and dialogs will read in English")
endif()

function(varejon_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${VAREJON_INSTALL_BINDIR})
  file(GLOB data CONFIGURE_DEPENDS ${VAREJON_SCHEMAS_SOURCE}/* ${VAREJON_SERVICES_SOURCE}/*)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_data.stamp)
  # The copies are replaced whole, so a file taken out of the tree leaves them too.
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf $<TARGET_FILE_DIR:${target}>/Schemas $<TARGET_FILE_DIR:${target}>/Servicos
            $<TARGET_FILE_DIR:${target}>/firebird
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${VAREJON_SCHEMAS_SOURCE} $<TARGET_FILE_DIR:${target}>/Schemas
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${VAREJON_SERVICES_SOURCE} $<TARGET_FILE_DIR:${target}>/Servicos
    COMMAND ${CMAKE_COMMAND} -E copy ${VAREJON_MUNICIPIOS_SOURCE} $<TARGET_FILE_DIR:${target}>/FiscalIBGE.txt
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${VAREJON_MOTOR_ROOT} $<TARGET_FILE_DIR:${target}>/firebird
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${data} ${VAREJON_MUNICIPIOS_SOURCE}
    VERBATIM)
  add_custom_target(${target}_data DEPENDS ${stamp})
  add_dependencies(${target} ${target}_data)
endfunction()
