// The application object. It is built before every other global of the program
// (the engine and the block configuration in output/globals.cpp): a priority
// orders construction across translation units, where the language does not.
#include "app/quillet_app.h"

CQuilletApp g_app __attribute__((init_priority(1000)));
