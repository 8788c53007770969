# The suite starts bundles through the program that scripts use to open them.
add_dependencies(${PELLORA_SUITE} pellora-open)
target_compile_definitions(${PELLORA_SUITE} PRIVATE
  PELLORA_OPEN_PROGRAM="$<TARGET_FILE:pellora-open>")
