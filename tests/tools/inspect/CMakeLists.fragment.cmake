# The commands run in-process; the built tool runs once end to end for the default locations.
target_link_libraries(${PELLORA_SUITE} PRIVATE pellora_tools_inspect)
add_dependencies(${PELLORA_SUITE} pellora-inspect)
target_compile_definitions(${PELLORA_SUITE} PRIVATE
  PELLORA_INSPECT_PROGRAM="$<TARGET_FILE:pellora-inspect>")
# Starts programs from bundles or reads which ones run (see tests/CMakeLists.txt).
set(PELLORA_SUITE_TEST_PROPERTIES RESOURCE_LOCK running-bundles)
