/*
 * Destroys g_synth and builds it anew at the same address.
 */
#include "tests/support/engine_reset.h"

#include <new>

#include "engine/synth_engine.h"

void ResetEngine() {
  g_synth.~CSynthEngine();
  new (&g_synth) CSynthEngine();
}
