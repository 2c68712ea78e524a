# The offline renderer: tinkertone-render and the library the tests share with it.
add_library(tinkertone_render_tool STATIC
  ${CMAKE_CURRENT_LIST_DIR}/number_parsing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress_bar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_help.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_loop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_plan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/start_state.cpp)
target_link_libraries(tinkertone_render_tool PUBLIC tinkertone_engine tinkertone_output_wave_file)

add_executable(tinkertone-render ${CMAKE_CURRENT_LIST_DIR}/render_main.cpp)
target_link_libraries(tinkertone-render PRIVATE tinkertone_render_tool tinkertone_diagnostics)
# Plain C++: no Qt here, so no moc pass.
set_target_properties(tinkertone_render_tool tinkertone-render PROPERTIES AUTOMOC OFF)
