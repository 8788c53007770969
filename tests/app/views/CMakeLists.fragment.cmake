find_package(Qt6 REQUIRED COMPONENTS Test)
# The views' tests drive a real view model over the fakes, as the view model's own tests do.
target_sources(${PELLORA_SUITE} PRIVATE ${dir}/../viewmodel/ViewModelFixture.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/qt/WidgetTestEnvironment.cpp)
target_include_directories(${PELLORA_SUITE} PRIVATE ${dir}/../viewmodel)
target_link_libraries(${PELLORA_SUITE} PRIVATE pellora_views Qt6::Test)
# The fixture's fakes have members named like Qt's keyword macros.
target_compile_definitions(${PELLORA_SUITE} PRIVATE QT_NO_KEYWORDS)
