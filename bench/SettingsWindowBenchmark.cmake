# The settings window over a view model whose ports are the in-memory fakes of the tests.
target_sources(pellora_${name} PRIVATE
  ${CMAKE_SOURCE_DIR}/tests/fakes/FakeAccessibility.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/TemporaryDirectory.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/MenuBarAgentPlistWriter.cpp)
target_include_directories(pellora_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(pellora_${name} PRIVATE pellora_views PkgConfig::PLIST)
target_compile_definitions(pellora_${name} PRIVATE QT_NO_KEYWORDS)
