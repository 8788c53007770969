# The panel's tests drive a real view model over the fakes, as the view model's own tests do.
target_link_libraries(${PELLORA_SUITE} PRIVATE pellora_app_views_panel pellora_panel_fixture
  pellora_widget_test_environment)
