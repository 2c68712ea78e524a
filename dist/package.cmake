# The Debian package, built by scripts/package.sh: everything the install rules
# install, under /usr, with the shared-library dependencies dpkg-shlibdeps finds.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tinkertone)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tinkertone developers")
set(CPACK_PACKAGE_CONTACT "${TINKERTONE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TINKERTONE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# ALSA's bridge to PulseAudio, or PipeWire's ALSA plugin, is how the sound reaches
# a desktop's sound server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libasound2-plugins | pipewire-alsa")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small software synthesizer with two oscillators and an LFO")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tinkertone plays a continuous tone from two oscillators, each with six
waveforms (sine, triangle, sawtooth, pulse, PWM and noise), a mix level and a
stereo pan, and a low-frequency oscillator with five shapes that moves the
pitch or the amplitude of both. Its front panel shapes the sound live.

The package also holds tinkertone-render, which renders the same sound to a
WAVE file faster than real time, and tinkertone.lv2, the same engine as an LV2
instrument plugin played by MIDI in a host.")
include(CPack)
