add_library(tinkertone_engine STATIC
  ${CMAKE_CURRENT_LIST_DIR}/synth_engine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/random_generator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/voices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/block_renderer.cpp
)
# Plain C++: no Qt here, so no moc pass.
set_target_properties(tinkertone_engine PROPERTIES AUTOMOC OFF)
