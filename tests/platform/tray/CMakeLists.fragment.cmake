# Items are published by helper programs on a private session bus the tests start; the support
# tool tells the running instance by its session name.
target_link_libraries(${PELLORA_SUITE} PRIVATE pellora_platform_tray pellora_platform_session)
add_executable(pellora_test_tray_item ${CMAKE_CURRENT_LIST_DIR}/programs/TestTrayItemProgram.cpp)
target_link_libraries(pellora_test_tray_item PRIVATE pellora_platform_tray)
add_executable(pellora_test_qt_tray_icon ${CMAKE_CURRENT_LIST_DIR}/programs/TestQtTrayIconProgram.cpp)
target_link_libraries(pellora_test_qt_tray_icon PRIVATE Qt6::Widgets)
add_dependencies(${PELLORA_SUITE} pellora_test_tray_item pellora_test_qt_tray_icon pellora-inspect)
target_compile_definitions(${PELLORA_SUITE} PRIVATE
  PELLORA_TEST_TRAY_ITEM="$<TARGET_FILE:pellora_test_tray_item>"
  PELLORA_TEST_QT_TRAY_ICON="$<TARGET_FILE:pellora_test_qt_tray_icon>"
  PELLORA_INSPECT_PROGRAM="$<TARGET_FILE:pellora-inspect>"
  PELLORA_TEST_AYATANA_ITEM="${CMAKE_CURRENT_LIST_DIR}/programs/ayatana_tray_item.py")
