# The program is run from the bundle the build assembles.
add_dependencies(${PELLORA_SUITE} pellora_main)
target_compile_definitions(${PELLORA_SUITE} PRIVATE
  PELLORA_BUNDLE_EXECUTABLE="$<TARGET_FILE:pellora_main>")
# The export's images are read back with Qt's image decoders.
target_link_libraries(${PELLORA_SUITE} PRIVATE Qt6::Gui)
