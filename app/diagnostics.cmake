# The debug log, the string table and the message box by string id.
add_library(tinkertone_diagnostics STATIC
  ${CMAKE_CURRENT_LIST_DIR}/debug_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exe_directory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show_message.cpp
  ${CMAKE_CURRENT_LIST_DIR}/string_table.cpp)
target_link_libraries(tinkertone_diagnostics PUBLIC tinkertone_platform_message_box)
