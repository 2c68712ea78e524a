// The program's globals, in one translation unit so that they are constructed in
// this order (after the window layer's own state, which is built on first use)
// and destroyed in the reverse order.
#include "app/quillet_app.h"
#include "engine/synth_engine.h"
#include "output/render_thread.h"

CQuilletApp g_app;
CSynthEngine g_synth;
CBlockConfig g_blockConfig;
