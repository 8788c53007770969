# The scan runs against the in-memory accessibility fake of the tests.
target_link_libraries(pellora_${name} PRIVATE pellora_fakes)
