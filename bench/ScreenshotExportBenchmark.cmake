# The export runs as a process of its own, the probe program of the export's tests, which draws
# with the sample views of those tests.
if(NOT TARGET pellora_export_probe)
  add_executable(pellora_export_probe
    ${CMAKE_SOURCE_DIR}/tests/app/export/probe/ScreenshotExportProbe.cpp
    ${CMAKE_SOURCE_DIR}/tests/app/export/probe/SampleViews.cpp)
  target_include_directories(pellora_export_probe PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(pellora_export_probe PRIVATE pellora_export)
endif()
target_sources(pellora_${name} PRIVATE
  ${CMAKE_SOURCE_DIR}/tests/support/ChildProcess.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/TemporaryDirectory.cpp)
target_include_directories(pellora_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
add_dependencies(pellora_${name} pellora_export_probe)
target_compile_definitions(pellora_${name} PRIVATE
  PELLORA_EXPORT_PROGRAM="$<TARGET_FILE:pellora_export_probe>")
