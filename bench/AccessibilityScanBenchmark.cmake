# The scan runs against the in-memory accessibility fake of the tests.
target_sources(pellora_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/fakes/FakeAccessibility.cpp)
target_include_directories(pellora_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
