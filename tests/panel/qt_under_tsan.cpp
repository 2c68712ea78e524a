// Qt's image conversions run on its own thread pool and synchronise inside the
// uninstrumented Qt libraries, where ThreadSanitizer cannot see it. Ignoring the
// interceptors called from Qt itself silences those reports; our own code stays
// instrumented (a stop flag read without the panel lock is still reported).
// Linked into every executable that runs real widgets.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Core.so.6\n"
         "called_from_lib:libQt6Gui.so.6\n";
}
