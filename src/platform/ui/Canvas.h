#pragma once
// Canvases: the roots of the user interface.
//
// A screen canvas covers the screen. Its rectangle is the screen measured in canvas units
// (see CanvasScaler.h for the rule), and its world is screen pixels: an element's world
// position is where it is on the screen, from the bottom left corner. The canvas follows
// the screen when it changes size or density.
//
// A world canvas is placed in the world like any object (hung under a book, say, and
// scaled with the camera's zoom); the scene gives its rectangle's size and its scale. Its
// elements take pointer events as on a screen canvas, through its camera. A canvas is
// fitted to the screen when it is created as a screen canvas: choose the world mode
// before (in a scene build, where creation waits for the build's end), or place the
// canvas after choosing it.
//
// Drawing order, which is also the order in which elements lie over each other: world
// canvases first, then screen canvases; among canvases of one kind, rising sortingOrder,
// then the order in which they were enabled. Inside a canvas, a parent lies under its
// children and an earlier sibling under a later one. A canvas under another canvas is
// part of it.
//
// Main thread only.

#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"

namespace platform {

class RectTransform;

class Canvas : public Behaviour {
 public:
  TAVIK_COMPONENT(Canvas, Behaviour)
  static void Describe(TypeBuilder<Canvas>& t) {
    t.Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("worldCamera", &Canvas::worldCamera);
  }

  enum class RenderMode { ScreenSpaceOverlay = 0, WorldSpace = 1 };
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  Ref<Camera> worldCamera;  // the camera of a world canvas; the main camera when empty

  bool IsScreenCanvas() const { return renderMode == RenderMode::ScreenSpaceOverlay; }
  // True when no canvas lies above this one.
  bool IsRootCanvas() const;
  // Screen pixels per canvas unit on a root screen canvas; 1 otherwise.
  float ScaleFactor() const { return scaleFactor_; }
  // The canvas's rectangle; nullptr when its object has a plain transform (an error).
  RectTransform* Rect() const;
  // The camera pointer events on this canvas go through: nullptr for a screen canvas,
  // worldCamera or else the main camera for a world canvas (nullptr when there is none).
  Camera* EventCamera() const;

  // The root canvas an element belongs to (the topmost canvas among t and its
  // ancestors), or nullptr when it is on none.
  static Canvas* Of(const Transform& t);

  // Where a screen point falls on a rectangle of this canvas, in the rectangle's local
  // coordinates. False when it does not meet the rectangle's plane (a world canvas seen
  // edge on, behind its camera, or with no camera).
  bool ScreenToLocal(const RectTransform& rect, Vec2 screen, Vec2& local) const;
  // The screen point of a world point of this canvas; false when it cannot be seen (no
  // camera, or behind it).
  bool WorldToScreen(const Vec3& world, Vec2& screen) const;

  // Sizes a root screen canvas to the screen when the screen changed (nothing otherwise).
  // The canvas does it when created and enabled, and again every frame before layout.
  void FitToScreen();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Not copied: fitted to the screen when the copy is created and enabled.
  float scaleFactor_ = 1;
};

// The enabled canvases of one engine, and the user interface's work at the Layout phase
// of every frame: screen canvases follow the screen, then layout groups place their
// children, parents before children.
class CanvasRegistry final : public EngineService {
 public:
  explicit CanvasRegistry(Engine& engine);
  ~CanvasRegistry() override;

  // The enabled root canvases in drawing order: the last one lies on top.
  std::vector<Canvas*> InDrawOrder() const;
  // Fits the screen canvases and lays out every layout group now.
  void LayoutNow();

  void Add(Canvas& c);
  void Remove(Canvas& c);

 private:
  Engine& engine_;
  int phaseId_ = 0;
  std::vector<Ref<Canvas>> canvases_;  // in the order they were enabled
};

}  // namespace platform
