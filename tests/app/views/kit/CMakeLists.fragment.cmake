target_link_libraries(${PELLORA_SUITE} PRIVATE pellora_app_views_kit
  pellora_widget_test_environment)
