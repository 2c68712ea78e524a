#pragma once
// The whole window layer.
#include "platform/ui/button.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/icon.h"
#include "platform/ui/slider_ctrl.h"
#include "platform/ui/static_ctrl.h"
#include "platform/ui/win_app.h"
#include "platform/ui/win_defs.h"
#include "platform/ui/wnd.h"
