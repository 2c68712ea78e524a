#include "platform/ui/dialog_template.h"

#include <map>
#include <mutex>

namespace {

struct TemplateRegistry {
  std::mutex mutex;
  std::map<UINT, const DialogTemplate*> templates;
};

TemplateRegistry& Registry() {
  static TemplateRegistry registry;
  return registry;
}

}  // namespace

BOOL RegisterDialogResource(UINT resourceId, const DialogTemplate* dialogTemplate) {
  if (dialogTemplate == nullptr) return FALSE;
  TemplateRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.templates[resourceId] = dialogTemplate;
  return TRUE;
}

const DialogTemplate* FindDialogResource(UINT resourceId) {
  TemplateRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto found = registry.templates.find(resourceId);
  return found == registry.templates.end() ? nullptr : found->second;
}
