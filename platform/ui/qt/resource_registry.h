#pragma once
// Resources a dialog or its menu names by number, registered once at start and
// looked up when a window is made. One registry per kind of resource.
#include <map>
#include <mutex>

#include "platform/ui/win_defs.h"

template <typename Resource>
class ResourceRegistry {
 public:
  BOOL Register(UINT resourceId, const Resource* resource) {
    if (resource == nullptr) return FALSE;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_resources[resourceId] = resource;
    return TRUE;
  }

  const Resource* Find(UINT resourceId) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_resources.find(resourceId);
    return found == m_resources.end() ? nullptr : found->second;
  }

 private:
  std::mutex m_mutex;
  std::map<UINT, const Resource*> m_resources;
};
