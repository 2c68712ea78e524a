# The program. panel/ is configured after this folder, so test for what the panel
# library itself waits for instead of for the panel target.
if(NOT TARGET tinkertone_platform_ui OR NOT TARGET tinkertone_transport
   OR NOT EXISTS "${PROJECT_SOURCE_DIR}/panel/panel.cmake")
  message(STATUS "tinkertone: waiting for the window layer and the front panel")
  return()
endif()
add_executable(tinkertone
  ${CMAKE_CURRENT_LIST_DIR}/globals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quillet_app.cpp)
target_link_libraries(tinkertone PRIVATE
  tinkertone_panel tinkertone_platform_ui tinkertone_transport tinkertone_diagnostics)
