# The window layer over Qt 6 Widgets, the profile settings, the module path and the
# desktop message box.
add_library(tinkertone_platform_settings STATIC ${CMAKE_CURRENT_LIST_DIR}/settings.cpp)
target_link_libraries(tinkertone_platform_settings PUBLIC Qt6::Core)

add_library(tinkertone_platform_module STATIC ${CMAKE_CURRENT_LIST_DIR}/module.cpp)

file(GLOB _ui_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/ui/*.cpp)
list(REMOVE_ITEM _ui_sources ${CMAKE_CURRENT_LIST_DIR}/ui/ui_test_access.cpp)
add_library(tinkertone_platform_ui STATIC ${_ui_sources} ${CMAKE_CURRENT_LIST_DIR}/message_box_qt.cpp)
target_link_libraries(tinkertone_platform_ui
  PUBLIC Qt6::Widgets tinkertone_platform_settings tinkertone_platform_module
         tinkertone_platform_message_box tinkertone_platform_sync)

# For tests only: the widgets behind windows, iconic painting, timer periods.
add_library(tinkertone_platform_ui_test_access STATIC ${CMAKE_CURRENT_LIST_DIR}/ui/ui_test_access.cpp)
target_link_libraries(tinkertone_platform_ui_test_access PUBLIC tinkertone_platform_ui)
