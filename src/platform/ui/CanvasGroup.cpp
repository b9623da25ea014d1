/*
 * Works out the combined effect of the canvas groups above an element, walking from its object
 * towards the root.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

#include "platform/engine/Object.h"

namespace platform {

CanvasGroup::Effect CanvasGroup::Of(const Transform& t) {
  Effect e;
  for (const Transform* at = &t; at; at = at->Parent()) {
    bool stop = false;
    for (const CanvasGroup* g : at->GetObject()->GetComponents<CanvasGroup>()) {
      if (!g->Enabled()) continue;
      e.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
      e.interactable = e.interactable && g->interactable;
      e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
      stop = stop || g->ignoreParentGroups;
    }
    // Tested after the object's other groups are counted, so ignoreParentGroups cuts off ancestors
    // but not groups beside it.
    if (stop) break;
  }
  return e;
}

}  // namespace platform
