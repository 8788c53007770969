target_link_libraries(pellora_${name} PRIVATE pellora_test_helpers)
