# The stand-in visibility service in its variants, each a library of its own that the tests
# load by path, and a program that holds an assertion until a signal ends it.
target_link_libraries(${PELLORA_SUITE} PRIVATE pellora_bridge)
set(PELLORA_STANDIN_SOURCE ${CMAKE_SOURCE_DIR}/tests/visibility-service/VisibilityServiceStandIn.cpp)
foreach(variant IN ITEMS FULL WITHOUT_INVALIDATE RETURNS_NOTHING FAILS_ACTIVATION)
  string(TOLOWER "pellora_visibility_standin_${variant}" standin)
  add_library(${standin} SHARED ${PELLORA_STANDIN_SOURCE})
  # It speaks the library's interface only: the bridge's header of it, none of our code.
  target_include_directories(${standin} PRIVATE
    $<TARGET_PROPERTY:pellora_bridge,INTERFACE_INCLUDE_DIRECTORIES>)
  set_target_properties(${standin} PROPERTIES CXX_VISIBILITY_PRESET hidden)
  target_link_libraries(${standin} PRIVATE Threads::Threads)
  if(NOT variant STREQUAL "FULL")
    target_compile_definitions(${standin} PRIVATE PVS_STANDIN_${variant})
  endif()
  add_dependencies(${PELLORA_SUITE} ${standin})
  target_compile_definitions(${PELLORA_SUITE} PRIVATE
    PELLORA_STANDIN_${variant}="$<TARGET_FILE:${standin}>")
endforeach()

add_executable(pellora_visibility_holder ${CMAKE_CURRENT_LIST_DIR}/holder/VisibilityHolder.cpp)
target_link_libraries(pellora_visibility_holder PRIVATE pellora_core pellora_platform
  pellora_bridge)
add_dependencies(${PELLORA_SUITE} pellora_visibility_holder)
target_compile_definitions(${PELLORA_SUITE} PRIVATE
  PELLORA_VISIBILITY_HOLDER="$<TARGET_FILE:pellora_visibility_holder>")
