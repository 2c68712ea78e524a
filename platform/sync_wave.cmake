# Threads and locks; the wave-output calls over PortAudio; the virtual wave device for tests.
add_library(tinkertone_platform_sync STATIC ${CMAKE_CURRENT_LIST_DIR}/sync.cpp)
target_link_libraries(tinkertone_platform_sync PUBLIC Threads::Threads)

add_library(tinkertone_platform_wave STATIC
  ${CMAKE_CURRENT_LIST_DIR}/wave_out.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wave_notifier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wave_portaudio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wave_portaudio_device.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wave_resampler.cpp)
target_link_libraries(tinkertone_platform_wave PUBLIC Threads::Threads PRIVATE PkgConfig::PORTAUDIO asound jack)

# Linked only by tests; it carries the PortAudio backend along so that a test can
# switch between the two with VirtualWaveDevice::Install and Uninstall.
add_library(tinkertone_platform_wave_virtual STATIC
  ${CMAKE_CURRENT_LIST_DIR}/wave_virtual.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wave_virtual_clock.cpp)
target_link_libraries(tinkertone_platform_wave_virtual PUBLIC tinkertone_platform_wave)
