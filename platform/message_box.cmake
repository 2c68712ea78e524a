# The application's message box, headless by default.
add_library(tinkertone_platform_message_box STATIC ${CMAKE_CURRENT_LIST_DIR}/message_box.cpp)
target_link_libraries(tinkertone_platform_message_box PUBLIC tinkertone_platform_sync)
