# The settings window over a view model whose ports are the in-memory fakes of the tests.
target_link_libraries(pellora_${name} PRIVATE pellora_fakes pellora_test_helpers
  pellora_app_views_settings)
target_compile_definitions(pellora_${name} PRIVATE QT_NO_KEYWORDS)
