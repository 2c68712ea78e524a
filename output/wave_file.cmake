# The WAVE file output: a second COutputSource, used by the offline renderer.
add_library(tinkertone_output_wave_file STATIC
  ${CMAKE_CURRENT_LIST_DIR}/output_wave_file.cpp)
target_link_libraries(tinkertone_output_wave_file PUBLIC tinkertone_output tinkertone_diagnostics)
set_target_properties(tinkertone_output_wave_file PROPERTIES AUTOMOC OFF)
