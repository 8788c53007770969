# The panel runs over a view model on the in-memory fakes of the tests.
target_link_libraries(pellora_${name} PRIVATE pellora_fakes pellora_test_helpers
  pellora_app_views_panel)
