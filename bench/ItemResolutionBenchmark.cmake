# Resolution runs against the in-memory fakes of the tests.
target_include_directories(pellora_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
