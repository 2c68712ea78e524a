# The in-process harness bench/cost.sh runs: the real panel on the real sound output.
if(NOT TARGET tinkertone_panel)
  return()
endif()
add_executable(cost_harness ${CMAKE_CURRENT_LIST_DIR}/cost_harness.cpp)
target_link_libraries(cost_harness PRIVATE tinkertone_panel tinkertone_transport Qt6::Widgets)
