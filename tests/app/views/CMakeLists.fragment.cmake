find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(${PELLORA_SUITE} PRIVATE pellora_views Qt6::Test)
# The settings window tests drive the real view model over the fakes of the view model suite,
# whose fixture has a member named like one of Qt's keyword macros.
target_sources(${PELLORA_SUITE} PRIVATE ${dir}/../viewmodel/ViewModelFixture.cpp)
target_include_directories(${PELLORA_SUITE} PRIVATE ${dir}/../viewmodel)
target_compile_definitions(${PELLORA_SUITE} PRIVATE QT_NO_KEYWORDS)
