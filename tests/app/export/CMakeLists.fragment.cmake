# The export's suite draws with sample views in place of the real panel and settings window, and
# runs the export's command line as a process of its own through a small probe program.
target_link_libraries(${PELLORA_SUITE} PRIVATE pellora_export pellora_composition)
target_sources(${PELLORA_SUITE} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/probe/SampleViews.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/qt/WidgetTestEnvironment.cpp)
if(NOT TARGET pellora_export_probe)
  add_executable(pellora_export_probe ${CMAKE_CURRENT_LIST_DIR}/probe/ScreenshotExportProbe.cpp
    ${CMAKE_CURRENT_LIST_DIR}/probe/SampleViews.cpp)
  target_include_directories(pellora_export_probe PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(pellora_export_probe PRIVATE pellora_export pellora_composition)
endif()
add_dependencies(${PELLORA_SUITE} pellora_export_probe)
target_compile_definitions(${PELLORA_SUITE} PRIVATE
  PELLORA_EXPORT_PROBE="$<TARGET_FILE:pellora_export_probe>")
