#pragma once
// What a frame draws: the cameras in drawing order and, for each camera, the renderers it
// sees in the order they are drawn. The drawing backend walks these; touch picking asks
// the cameras topmost first.

#include <vector>

namespace platform {

class Camera;
class Engine;
class Renderer;

// Enabled cameras on active objects by rising depth (equal depths in hierarchy order), so
// the last one draws on top.
std::vector<Camera*> CamerasByDepth(const Engine& engine);

// The enabled renderers on active objects whose layer the camera draws, by rising render
// queue, then rising sorting order, then hierarchy order.
std::vector<Renderer*> VisibleRenderers(const Engine& engine, const Camera& camera);

}  // namespace platform
