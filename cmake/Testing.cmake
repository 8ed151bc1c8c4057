# varejon_add_test(<name> SOURCES <files...> LIBS <targets...> LABELS <labels...>)
# One GoogleTest program per folder. Each test suite in it is one ctest test,
# so a suite's fixture (often a freshly built database) is set up once per run
# of the suite rather than once per test, and suites still run in parallel.
enable_testing()

option(VAREJON_UNITY_TESTS "Compile each test program's files in batches (faster cold builds)" ON)

function(varejon_add_test name)
  if(NOT VAREJON_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES} $<TARGET_OBJECTS:varejon_test_program_objects>)
  # A test program's files read the same headers (GoogleTest, Qt, the code
  # under test): compiled a few at a time as one unit (VAREJON_UNITY_TESTS), the
  # build reads them once per batch.
  if(VAREJON_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  else()
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # The source tree's files are found through platform/testing/source_tree.h:
  # no path on the test files' command lines, so the compiler cache serves
  # them to any clone.
  target_link_libraries(${name} PRIVATE platform_testing)

  set(suites)
  foreach(src IN LISTS T_SOURCES)
    get_filename_component(path ${src} ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY VAREJON_TEST_SOURCES ${path})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    file(STRINGS ${path} lines REGEX "^[ \t]*(TYPED_)?TEST(_F|_P)?[ \t]*\\(")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*(TYPED_)?TEST(_F|_P)?[ \t]*\\([ \t]*([A-Za-z0-9_]+).*" "\\3" suite "${line}")
      list(APPEND suites ${suite})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)

  foreach(suite IN LISTS suites)
    # Plain, parameterised (Prefix/Suite) and typed (Suite/N) forms of the suite.
    add_test(NAME ${name}.${suite}
             COMMAND ${name} "--gtest_filter=${suite}.*:*/${suite}.*:${suite}/*:*/${suite}/*")
    # The limit catches a hang. A loaded machine (the whole suite side by
    # side with other work) slows the longest suites several fold, so it is
    # generous.
    set_tests_properties(${name}.${suite} PROPERTIES
      LABELS "${T_LABELS}"
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0"
      TIMEOUT 3600)
  endforeach()
endfunction()

# varejon_check_test_sources(<folders...>)
# A test file that no test program lists compiles nowhere and its tests never
# run, silently: every *_test.cpp under the given folders must belong to a
# program made with varejon_add_test.
function(varejon_check_test_sources)
  if(NOT VAREJON_TESTS)
    return()
  endif()
  get_property(registered GLOBAL PROPERTY VAREJON_TEST_SOURCES)
  set(missing)
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*_test.cpp)
    foreach(file IN LISTS files)
      if(NOT file IN_LIST registered)
        file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${file})
        list(APPEND missing ${shown})
      endif()
    endforeach()
  endforeach()
  if(missing)
    list(JOIN missing "\n  " shown)
    message(FATAL_ERROR "Test files that no test program builds (add each to a varejon_add_test's SOURCES):\n  ${shown}")
  endif()
endfunction()

# varejon_label_suites(<program> LABELS <labels...> SUITES <suites...>)
# Adds labels to some suites of a test program on top of the program's own.
function(varejon_label_suites program)
  cmake_parse_arguments(L "" "" "LABELS;SUITES" ${ARGN})
  foreach(suite IN LISTS L_SUITES)
    if(TEST ${program}.${suite})
      set_property(TEST ${program}.${suite} APPEND PROPERTY LABELS ${L_LABELS})
    endif()
  endforeach()
endfunction()

# varejon_add_bench(<name> SOURCES <files...> LIBS <targets...>)
# Benchmarks build into build/bench/ and stay out of the default test run.
function(varejon_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()

# varejon_add_folders(<folders...>)
# Adds the given folders of the current layer, lowest first, skipping those not
# yet written. Each folder defines its own libraries, and callers link exactly
# the ones they use.
function(varejon_add_folders)
  foreach(folder IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      add_subdirectory(${folder})
    endif()
  endforeach()
endfunction()
