# The tiles are shown with the panel's sample icons and pointer events.
target_link_libraries(${PELLORA_SUITE} PRIVATE pellora_app_views_tiles pellora_panel_fixture
  pellora_widget_test_environment)
