// Compiled into every test executable that links tinkertone_sanitizer_defaults (an
// interface source), so no executable may define these hooks itself.
//
// The system libraries are not built with the sanitizers: ThreadSanitizer cannot see
// libpulse's own atomics nor the synchronisation of Qt's image-conversion thread
// pool, and the ALSA plugins that PortAudio probes leak a few allocations when
// loaded. Interceptors called from Qt itself are ignored; our own code stays
// instrumented. Each entry names a system library, never our code. ALSA
// unloads its plugins again, and a leak in an unloaded library can no longer be matched
// by name (ThreadSanitizer even aborts), so those libraries are kept loaded.
#include <dlfcn.h>

#include <initializer_list>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
namespace {
struct KeepSoundLibrariesLoaded {
  KeepSoundLibrariesLoaded() {
    for (const char* name : {"libpulse.so.0", "libgomp.so.1", "libpixman-1.so.0", "libgraphite2.so.3"}) {
      dlopen(name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);  // absent ones do not matter
    }
  }
} s_keepSoundLibrariesLoaded;
}  // namespace
#endif

extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Core.so.6\n"
         "called_from_lib:libQt6Gui.so.6\n"
         "called_from_lib:libpulse.so.0\n"
         "called_from_lib:libpulsecommon-16.1.so\n"
         "race:libpulse.so.0\n"
         "race:libpulsecommon-16.1.so\n";
}

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgomp.so\n"
         "leak:libgraphite2.so\n"
         "leak:libpixman-1.so\n";
}
