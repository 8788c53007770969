# The export's suite draws with sample views in place of the real panel and settings window, and
# runs the export's command line as a process of its own through a small probe program.
target_link_libraries(${PELLORA_SUITE} PRIVATE pellora_app_export pellora_export_sample_views
  pellora_widget_test_environment)
if(NOT TARGET pellora_export_probe)
  add_executable(pellora_export_probe ${CMAKE_CURRENT_LIST_DIR}/probe/ScreenshotExportProbe.cpp)
  target_link_libraries(pellora_export_probe PRIVATE pellora_app_export pellora_export_sample_views)
  pellora_quoted_include_check(pellora_export_probe tests/app/export/probe
    ${CMAKE_CURRENT_LIST_DIR}/probe/ScreenshotExportProbe.cpp)
endif()
add_dependencies(${PELLORA_SUITE} pellora_export_probe)
target_compile_definitions(${PELLORA_SUITE} PRIVATE
  PELLORA_EXPORT_PROBE="$<TARGET_FILE:pellora_export_probe>")
