// The globals the program defines beside its application object, without it.
#include "engine/synth_engine.h"
#include "output/render_thread.h"

CSynthEngine g_synth;
CBlockConfig g_blockConfig;
