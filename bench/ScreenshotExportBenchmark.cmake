# The export runs as a whole process of the program, as a user starts it.
target_link_libraries(pellora_${name} PRIVATE pellora_test_helpers)
add_dependencies(pellora_${name} pellora_main)
target_compile_definitions(pellora_${name} PRIVATE
  PELLORA_EXPORT_PROGRAM="$<TARGET_FILE:pellora_main>")
