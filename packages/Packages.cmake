# varejon_add_package(<name> [TEST_ONLY] SOURCES <files...> [OBJECTS_FROM <targets...>]
#                     [INCLUDES_FROM <targets...>] [LIBS <targets...>])
# A package is a shared object "lib<name>.so" in <build>/bpl/, the folder the
# host looks in. It links none of our static libraries: what it uses of the
# host layer is resolved against the host program, which exports it (see
# varejon_host_program), so host and package share one copy of every class,
# Qt meta-object and helper object. LIBS adds libraries only the package uses.
# OBJECTS_FROM takes the compiled objects of the package's own static
# libraries (the ones its tests link), so each source is compiled once.
# Every package but a TEST_ONLY one (the tests' stand-ins) is installed into
# VAREJON_INSTALL_BINDIR/bpl, the folder the installed host looks in, and
# listed in the global property VAREJON_PACKAGES (the forms check opens them all).
# Every package carries the build's version mark (versao_pacote.cpp.in), so
# its message boxes name the same version as the host's.
configure_file(${CMAKE_CURRENT_LIST_DIR}/versao_pacote.cpp.in ${PROJECT_BINARY_DIR}/packages/versao_pacote.cpp @ONLY)
function(varejon_add_package name)
  cmake_parse_arguments(P "TEST_ONLY" "" "SOURCES;OBJECTS_FROM;INCLUDES_FROM;LIBS" ${ARGN})
  if(NOT P_TEST_ONLY)
    set_property(GLOBAL APPEND PROPERTY VAREJON_PACKAGES ${name})
  endif()
  add_library(${name} MODULE ${P_SOURCES} ${PROJECT_BINARY_DIR}/packages/versao_pacote.cpp)
  foreach(objects IN LISTS P_OBJECTS_FROM)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:${objects}>)
  endforeach()
  target_link_libraries(${name} PRIVATE Qt6::Widgets ${P_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  foreach(dep IN LISTS P_INCLUDES_FROM)
    target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${dep},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  set_target_properties(${name} PROPERTIES
    PREFIX "lib"
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bpl)
  if(NOT P_TEST_ONLY)
    install(TARGETS ${name} LIBRARY DESTINATION ${VAREJON_INSTALL_BINDIR}/bpl)
  endif()
endfunction()

# varejon_host_program(<target>)
# Makes <target> a host of packages: it exports its symbols and carries the
# whole host layer (platform, shared helper, package host and base forms), so
# a package finds every member of them, used by the host itself or not.
function(varejon_host_program target)
  set(host_libs packages_common_ui packages_common shared_funcoes platform_ui platform_db platform_core)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  # Raw flags rather than CMake's WHOLE_ARCHIVE feature: the same libraries
  # also arrive as ordinary (transitive) dependencies, which the feature refuses.
  set(archives)
  foreach(lib IN LISTS host_libs)
    list(APPEND archives "$<TARGET_FILE:${lib}>")
  endforeach()
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
  add_dependencies(${target} ${host_libs})
  target_link_libraries(${target} PRIVATE packages_common_ui)
endfunction()
