# The instance is reached by the desktop's own bus tool (busctl) on a private session bus.
target_link_libraries(${PELLORA_SUITE} PRIVATE pellora_platform_session)
target_link_libraries(${PELLORA_SUITE} PRIVATE Qt6::Test)
