#pragma once
// Makes the panel's dialog template (102), menu (103) and icon (128) available to the window
// layer. Idempotent; the panel's constructor calls it, since a static initialiser
// in a static library may be dropped by the linker.
void RegisterPanelResources();
