# The board is tested as the settings window shows it, over a view model on the fakes.
target_link_libraries(${PELLORA_SUITE} PRIVATE pellora_app_views_board pellora_settings_view_fixture
  pellora_widget_test_environment Qt6::Test)
