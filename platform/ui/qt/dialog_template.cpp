#include "platform/ui/dialog_template.h"

#include "platform/ui/qt/resource_registry.h"

namespace {

ResourceRegistry<DialogTemplate>& Registry() {
  static ResourceRegistry<DialogTemplate> registry;
  return registry;
}

}  // namespace

BOOL RegisterDialogResource(UINT resourceId, const DialogTemplate* dialogTemplate) {
  return Registry().Register(resourceId, dialogTemplate);
}

const DialogTemplate* FindDialogResource(UINT resourceId) { return Registry().Find(resourceId); }
