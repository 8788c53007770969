find_package(Qt6 REQUIRED COMPONENTS Test)
# The views' tests drive a real view model over the fakes, as the view model's own tests do.
target_link_libraries(${PELLORA_SUITE} PRIVATE pellora_app_views pellora_viewmodel_fixture
  pellora_widget_test_environment Qt6::Test)
# The fixture's fakes have members named like Qt's keyword macros.
target_compile_definitions(${PELLORA_SUITE} PRIVATE QT_NO_KEYWORDS)
