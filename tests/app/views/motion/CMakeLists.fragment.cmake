target_link_libraries(${PELLORA_SUITE} PRIVATE pellora_app_views_motion
  pellora_widget_test_environment)
