// The program's engine and the block length its render thread is started with.
// One translation unit defines both, so the engine is built before the block
// configuration and destroyed after it; the application object is built before
// either (see app/globals.cpp).
#include "engine/synth_engine.h"
#include "output/render_thread.h"

CSynthEngine g_synth;
CBlockConfig g_blockConfig;
