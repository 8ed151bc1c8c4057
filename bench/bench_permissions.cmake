# The permission tab on a large menu: show it and tick a large module.
if(TARGET packages_usuarios_static AND TARGET packages_common_testing)
  varejon_add_bench(bench_permissions SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_permissions.cpp
                    LIBS packages_usuarios_static packages_common_testing)
  if(VAREJON_TESTS)
    add_test(NAME bench_permissions COMMAND bench_permissions)
    set_tests_properties(bench_permissions PROPERTIES LABELS "bench;users" TIMEOUT 900
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()
