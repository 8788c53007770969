# The whole program, built as its bundle, runs under a private Xvfb; the benchmark drives it
# through the desktop helper of tests/support.
add_dependencies(pellora_${name} pellora_main)
target_link_libraries(pellora_${name} PRIVATE pellora_test_helpers)
target_compile_definitions(pellora_${name} PRIVATE
  PELLORA_BUNDLE_EXECUTABLE="$<TARGET_FILE:pellora_main>")
# The tray's benchmark helper serves the ticking item (see TrayItemSourceBenchmark.cmake).
add_dependencies(pellora_${name} pellora_bench_tray_items_helper)
target_compile_definitions(pellora_${name} PRIVATE
  PELLORA_BENCH_TRAY_ITEMS_HELPER="$<TARGET_FILE:pellora_bench_tray_items_helper>")
