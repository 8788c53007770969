# The program's graph runs in the suite's process with a widget application; the support tool and
# a raw tray item run beside it as processes of their own.
target_link_libraries(${PELLORA_SUITE} PRIVATE pellora_app_composition
  pellora_widget_test_environment)
add_dependencies(${PELLORA_SUITE} pellora-inspect pellora_test_tray_item)
target_compile_definitions(${PELLORA_SUITE} PRIVATE
  PELLORA_INSPECT_PROGRAM="$<TARGET_FILE:pellora-inspect>"
  PELLORA_TEST_TRAY_ITEM="$<TARGET_FILE:pellora_test_tray_item>")
# Reads which programs run from bundles (see tests/CMakeLists.txt).
set(PELLORA_SUITE_TEST_PROPERTIES RESOURCE_LOCK running-bundles)
