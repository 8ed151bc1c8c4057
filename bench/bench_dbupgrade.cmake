# An update's structure part on two generated databases (10 % of the tables
# changed), then its table-data part: first load of a large reference table
# into a new, empty table and a resync after 1 % of its rows changed.
if(TARGET updater_engine AND TARGET updater_testing)
  varejon_add_bench(bench_dbupgrade SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_dbupgrade.cpp
                    ${CMAKE_CURRENT_SOURCE_DIR}/bench_dbupgrade_structure.cpp
                    ${CMAKE_CURRENT_SOURCE_DIR}/bench_dbupgrade_program.cpp
                    ${CMAKE_CURRENT_SOURCE_DIR}/dialect1_db_script.cpp
                    LIBS updater_engine updater_testing)
  target_include_directories(bench_dbupgrade PRIVATE ${PROJECT_SOURCE_DIR})
  if(TARGET dbupgrader)
    target_compile_definitions(bench_dbupgrade PRIVATE DBUPGRADER_EXE="$<TARGET_FILE:dbupgrader>")
    add_dependencies(bench_dbupgrade dbupgrader)
  endif()
  if(VAREJON_TESTS)
    add_test(NAME bench_dbupgrade COMMAND bench_dbupgrade 2000 20)
    set_tests_properties(bench_dbupgrade PROPERTIES LABELS "bench;dbupgrader" TIMEOUT 900
                         ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()
