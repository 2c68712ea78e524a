# PCM conversion and the line-out device.
add_library(tinkertone_output STATIC
  ${CMAKE_CURRENT_LIST_DIR}/output_line_out.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_source.cpp)
target_link_libraries(tinkertone_output PUBLIC
  tinkertone_diagnostics tinkertone_platform_sync tinkertone_platform_wave)
