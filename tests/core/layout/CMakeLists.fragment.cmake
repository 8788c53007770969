# A program that writes layouts until it is killed, for the test that kills writers mid-write.
add_executable(pellora_layout_writer ${CMAKE_CURRENT_LIST_DIR}/writer/LayoutWriterMain.cpp)
target_include_directories(pellora_layout_writer PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(pellora_layout_writer PRIVATE pellora_core pellora_platform_log)
add_dependencies(${PELLORA_SUITE} pellora_layout_writer)
target_include_directories(${PELLORA_SUITE} PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(${PELLORA_SUITE} PRIVATE
  PELLORA_LAYOUT_WRITER="$<TARGET_FILE:pellora_layout_writer>")
