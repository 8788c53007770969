# Items are served by a helper process on a private session bus the benchmark starts.
target_link_libraries(pellora_${name} PRIVATE pellora_platform_tray pellora_test_helpers)
add_executable(pellora_bench_tray_items_helper ${CMAKE_CURRENT_SOURCE_DIR}/TrayItemsHelper.cpp)
# It sends pictures as Pellora's own status item does.
target_link_libraries(pellora_bench_tray_items_helper PRIVATE pellora_platform_tray)
add_dependencies(pellora_${name} pellora_bench_tray_items_helper)
target_compile_definitions(pellora_${name} PRIVATE
  PELLORA_BENCH_TRAY_ITEMS_HELPER="$<TARGET_FILE:pellora_bench_tray_items_helper>")
