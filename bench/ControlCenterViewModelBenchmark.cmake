# The view model runs over the in-memory fakes of the tests, with its files in a temporary folder.
target_link_libraries(pellora_${name} PRIVATE pellora_app_viewmodel pellora_fakes
  pellora_test_helpers)
