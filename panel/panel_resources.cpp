#include "panel/panel_resources.h"

#include "panel/panel_ids.h"
#include "panel/panel_menu.h"
#include "panel/panel_template.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/icon.h"

#include "panel/tinkertone_icon_16.xpm"
#include "panel/tinkertone_icon_32.xpm"

void RegisterPanelResources() {
  RegisterDialogResource(kPanelDialogResource, &PanelTemplate());
  RegisterMenuResource(kPanelMenuResource, &PanelMenu());
  RegisterIconResource(kPanelIconResource, kTinkertoneIcon32, kTinkertoneIcon16);
}
