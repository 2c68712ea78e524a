# The front panel: the dialog, its template and icon, and its transport members.
if(NOT TARGET tinkertone_platform_ui OR NOT TARGET tinkertone_transport)
  message(STATUS "tinkertone_panel: waiting for the window layer and the transport")
  return()
endif()
add_library(tinkertone_panel STATIC
  ${CMAKE_CURRENT_LIST_DIR}/panel_resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panel_template.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quillet_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quillet_dlg_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quillet_dlg_lifecycle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quillet_dlg_transport.cpp
)
target_link_libraries(tinkertone_panel PUBLIC
  tinkertone_platform_ui tinkertone_transport tinkertone_engine tinkertone_platform_sync)
