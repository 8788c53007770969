# The program is run from the bundle the build assembles.
add_dependencies(${PELLORA_SUITE} pellora_main)
target_compile_definitions(${PELLORA_SUITE} PRIVATE
  PELLORA_BUNDLE_EXECUTABLE="$<TARGET_FILE:pellora_main>")
# The export's images are read back with Qt's image decoders.
target_link_libraries(${PELLORA_SUITE} PRIVATE Qt6::Gui)
# The tray item end-to-end test publishes the tray suite's raw item on a private bus and reads
# the screen through Xlib.
pkg_check_modules(PELLORA_ENDTOEND_X11 REQUIRED IMPORTED_TARGET x11)
target_link_libraries(${PELLORA_SUITE} PRIVATE PkgConfig::PELLORA_ENDTOEND_X11)
add_dependencies(${PELLORA_SUITE} pellora_test_tray_item)
target_compile_definitions(${PELLORA_SUITE} PRIVATE
  PELLORA_TEST_TRAY_ITEM="$<TARGET_FILE:pellora_test_tray_item>")
# A tray host that a test starts after the program, as a desktop panel that starts later, and
# the desktop's settings portal with a light or dark preference.
target_compile_definitions(${PELLORA_SUITE} PRIVATE
  PELLORA_TEST_STATUS_NOTIFIER_HOST="${CMAKE_CURRENT_LIST_DIR}/programs/status_notifier_host.py"
  PELLORA_TEST_SETTINGS_PORTAL="${CMAKE_CURRENT_LIST_DIR}/programs/settings_portal.py")
# Starts programs from bundles or reads which ones run (see tests/CMakeLists.txt).
set(PELLORA_SUITE_TEST_PROPERTIES RESOURCE_LOCK running-bundles)
