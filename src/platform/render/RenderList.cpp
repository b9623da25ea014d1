/*
 * Builds the lists a frame is drawn from by filtering the engine's objects and then sorting them;
 * the lists hold plain pointers that own nothing.
 */
#include "platform/render/RenderList.h"

#include <algorithm>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/render/Layers.h"
#include "platform/render/Renderer.h"

namespace platform {

std::vector<Camera*> CamerasByDepth(const Engine& engine) {
  std::vector<Camera*> cams;
  for (Camera* c : engine.FindObjectsOfType<Camera>())
    if (c->IsActiveAndEnabled()) cams.push_back(c);
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cams;
}

std::vector<Renderer*> VisibleRenderers(const Engine& engine, const Camera& camera) {
  std::vector<Renderer*> out;
  for (Renderer* r : engine.FindObjectsOfType<Renderer>())
    if (r->IsActiveAndEnabled() && CameraSees(camera, *r->GetObject())) out.push_back(r);
  // The queue decides first: queue 2000 with order 5 draws before queue 3000 with order 0. The
  // sort is stable, so full ties keep the order the engine returned.
  std::stable_sort(out.begin(), out.end(), [](const Renderer* a, const Renderer* b) {
    if (a->RenderQueue() != b->RenderQueue()) return a->RenderQueue() < b->RenderQueue();
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

}  // namespace platform
