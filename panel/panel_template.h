#pragma once
// The front panel's dialog template (resource 102).
#include "platform/ui/dialog_template.h"

const DialogTemplate& PanelTemplate();
