# The panel runs over a view model on the in-memory fakes of the tests.
target_sources(pellora_${name} PRIVATE
  ${CMAKE_SOURCE_DIR}/tests/fakes/FakeAccessibility.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/TemporaryDirectory.cpp)
target_include_directories(pellora_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(pellora_${name} PRIVATE pellora_app_model pellora_views)
