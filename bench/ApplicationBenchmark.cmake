# The whole program, built as its bundle, runs under a private Xvfb; the benchmark presses keys
# and reads the screen through Xlib and the XTest extension.
find_package(X11 REQUIRED)
add_dependencies(pellora_${name} pellora_main)
target_link_libraries(pellora_${name} PRIVATE pellora_test_helpers X11::X11 X11::Xtst)
target_compile_definitions(pellora_${name} PRIVATE
  PELLORA_BUNDLE_EXECUTABLE="$<TARGET_FILE:pellora_main>")
