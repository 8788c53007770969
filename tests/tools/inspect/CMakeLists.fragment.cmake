# The commands run in-process.
target_link_libraries(${PELLORA_SUITE} PRIVATE pellora_inspect_commands)
