# varejon_precompile_headers(<folders...>)
# Most of our translation units read the same heavy headers (the standard
# library, GoogleTest and Qt's widgets) and, at -O0 with the sanitizers, reading
# them is a good part of compiling a small test file. Each target of the given
# folders reuses one of a few shared precompiled headers instead of a copy of
# its own: one per kind of target, as GCC accepts a precompiled header only in
# a compilation with the same -fPIC/-fPIE setting and the same definitions of
# the macros the header reads (GTEST_HAS_PTHREAD, Qt's). A target gets only the
# headers of what it links, so a library that does not link Qt's widgets or
# GoogleTest cannot come to use them unawares. GCC only: the clang tree (the
# fuzz targets) compiles without them.
option(VAREJON_PCH "Compile the common headers once into a few shared precompiled headers (GCC; faster cold builds)" ON)

set(VAREJON_PCH_STD
  <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <exception> <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set>
  <sstream> <stdexcept> <string> <string_view> <thread> <utility> <vector>)
set(VAREJON_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)
set(VAREJON_PCH_QT_WIDGETS
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QFormLayout> <QGridLayout> <QGroupBox>
  <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QPlainTextEdit> <QPushButton>
  <QTabWidget> <QTableView> <QVBoxLayout> <QWidget>)

# The targets whose compile flags a target inherits: what it links and,
# transitively, what those pass on (not what they only link).
function(_varejon_pch_usage_closure target out)
  get_target_property(seed ${target} LINK_LIBRARIES)
  set(queue)
  if(seed)
    list(APPEND queue ${seed})
  endif()
  set(seen)
  while(queue)
    list(POP_FRONT queue item)
    if(item MATCHES "^\\$<" OR NOT TARGET ${item} OR item IN_LIST seen)
      continue()
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      set(item ${aliased})
    endif()
    list(APPEND seen ${item})
    get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
    if(next)
      list(APPEND queue ${next})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_varejon_pch_holder key qt gtest pie)
  set(holder varejon_pch_${key})
  if(TARGET ${holder})
    return()
  endif()
  set(source ${PROJECT_BINARY_DIR}/pch/${key}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles only the shared precompiled header.\n")
  add_library(${holder} OBJECT ${source})
  set_target_properties(${holder} PROPERTIES UNITY_BUILD OFF)
  set(headers ${VAREJON_PCH_STD})
  if(gtest)
    list(APPEND headers ${VAREJON_PCH_GTEST})
    target_link_libraries(${holder} PRIVATE GTest::gtest GTest::gmock)
  endif()
  if(qt STREQUAL "widgets")
    list(APPEND headers ${VAREJON_PCH_QT_WIDGETS})
    target_link_libraries(${holder} PRIVATE Qt6::Widgets)
  endif()
  if(pie)
    # Compiled as an executable's files are.
    set_target_properties(${holder} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${holder} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  endif()
  target_precompile_headers(${holder} PRIVATE ${headers})
endfunction()

function(_varejon_pch_targets_of folder out)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    _varejon_pch_targets_of(${child} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(varejon_precompile_headers)
  if(NOT VAREJON_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  foreach(folder IN LISTS ARGN)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      continue()
    endif()
    _varejon_pch_targets_of(${PROJECT_SOURCE_DIR}/${folder} targets)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        continue()
      endif()
      _varejon_pch_usage_closure(${target} closure)
      # Targets of Qt's core alone are too few to pay for headers of their own.
      set(qt none)
      if(Qt6::Widgets IN_LIST closure)
        set(qt widgets)
      endif()
      set(gtest OFF)
      if(GTest::gtest IN_LIST closure AND GTest::gmock IN_LIST closure)
        set(gtest ON)
      endif()
      # Qt's targets ask for -fPIC, which then wins over an executable's -fPIE.
      set(pie OFF)
      get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
      if(type STREQUAL "EXECUTABLE" AND pic AND NOT Qt6::Core IN_LIST closure)
        set(pie ON)
      endif()
      set(key ${qt})
      if(gtest)
        string(APPEND key _gtest)
      endif()
      if(pie)
        string(APPEND key _pie)
      endif()
      _varejon_pch_holder(${key} ${qt} ${gtest} ${pie})
      set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM varejon_pch_${key})
    endforeach()
  endforeach()
endfunction()
