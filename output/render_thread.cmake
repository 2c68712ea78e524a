# The render thread and the block length it is started with.
add_library(tinkertone_transport STATIC ${CMAKE_CURRENT_LIST_DIR}/render_thread.cpp)
target_link_libraries(tinkertone_transport PUBLIC
  tinkertone_output tinkertone_engine tinkertone_diagnostics tinkertone_platform_sync)
