#pragma once
// Where a screen point falls on a rectangle of the user interface.

#include "platform/engine/Camera.h"
#include "platform/engine/Math.h"

namespace platform {

class RectTransform;

// The ray of a screen point into the world of a canvas: straight into the screen for a
// screen canvas (camera nullptr; its world is screen pixels), through the camera
// otherwise.
Ray CanvasRay(Vec2 screen, const Camera* camera);

// Where a ray meets the plane of a rectangle, in the rectangle's local coordinates (its
// origin is the pivot). False when the ray runs along the plane, or, for a ray through a
// camera (inFrontOnly), when the plane is behind it.
bool RayToLocalPoint(const RectTransform& rect, const Ray& ray, bool inFrontOnly, Vec2& local);

// True when a local point lies inside the rectangle (edges included).
bool RectContains(const RectTransform& rect, Vec2 local);

}  // namespace platform
