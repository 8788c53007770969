# Resolution runs against the in-memory fakes of the tests.
target_link_libraries(pellora_${name} PRIVATE pellora_fakes)
