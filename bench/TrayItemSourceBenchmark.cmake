# Items are served by a helper process on a private session bus the benchmark starts.
target_sources(pellora_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/PrivateSessionBus.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/ChildProcess.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/TemporaryDirectory.cpp)
target_include_directories(pellora_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(pellora_${name} PRIVATE pellora_platform_tray)
add_executable(pellora_bench_tray_items_helper ${CMAKE_CURRENT_SOURCE_DIR}/TrayItemsHelper.cpp)
target_link_libraries(pellora_bench_tray_items_helper PRIVATE Qt6::DBus)
add_dependencies(pellora_${name} pellora_bench_tray_items_helper)
target_compile_definitions(pellora_${name} PRIVATE
  PELLORA_BENCH_TRAY_ITEMS_HELPER="$<TARGET_FILE:pellora_bench_tray_items_helper>")
