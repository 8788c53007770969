target_link_libraries(${PELLORA_SUITE} PRIVATE pellora_app)
