# The fixture is a library of its own: the views' suites build their view models with it too.
target_link_libraries(${PELLORA_SUITE} PRIVATE pellora_viewmodel_fixture)
