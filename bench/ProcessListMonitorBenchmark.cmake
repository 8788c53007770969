target_sources(pellora_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/TemporaryDirectory.cpp)
target_include_directories(pellora_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
