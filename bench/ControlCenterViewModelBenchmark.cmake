# The view model runs over the in-memory fakes of the tests, with its files in a temporary folder.
target_sources(pellora_${name} PRIVATE
  ${CMAKE_SOURCE_DIR}/tests/fakes/FakeAccessibility.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/TemporaryDirectory.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/MenuBarAgentPlistWriter.cpp)
target_include_directories(pellora_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(pellora_${name} PRIVATE pellora_app_model PkgConfig::PLIST)
