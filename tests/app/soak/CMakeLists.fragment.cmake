# The soak plays two minutes of a person's use against the program from its bundle. It runs with
# no other test beside it: its steps wait as long as a person would, not as long as a machine
# shared with the whole suite may take.
add_dependencies(${PELLORA_SUITE} pellora_main)
target_compile_definitions(${PELLORA_SUITE} PRIVATE
  PELLORA_BUNDLE_EXECUTABLE="$<TARGET_FILE:pellora_main>")
set(PELLORA_SUITE_TEST_PROPERTIES RESOURCE_LOCK running-bundles RUN_SERIAL TRUE LABELS soak)
