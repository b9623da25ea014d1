/*
 * Keeps root screen canvases matched to the screen, converts points between screen and canvas, and
 * lists the enabled canvases in drawing order. A canvas joins the engine's registry when enabled
 * and leaves it when disabled. In the Layout phase the registry takes the root canvases in drawing
 * order, fits each one, then runs the layout groups of its branch. Fitting comes first because the
 * groups divide up the size it sets.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UIGeometry.h"

namespace platform {

namespace {
// The tolerance is relative to b above 1 and absolute below it: about 0.036 for a width of 360,
// 0.0001 for a scale of 0.5.
bool Near(float a, float b) { return std::abs(a - b) <= 1e-4f * std::max(1.0f, std::abs(b)); }

// Layout groups of one branch, parents first, so that a group sees the sizes its parent gave.
void LayOutBranch(Transform& t) {
  // An inactive object ends the walk for its whole branch, while a disabled group is merely passed
  // over and its children are still visited.
  if (!t.GetObject()->ActiveInHierarchy()) return;
  for (LayoutGroup* g : t.GetObject()->GetComponents<LayoutGroup>())
    if (g->IsActiveAndEnabled()) g->SetLayout();
  for (int i = 0; i < t.ChildCount(); ++i) LayOutBranch(*t.GetChild(i));
}
}  // namespace

RectTransform* Canvas::Rect() const { return dynamic_cast<RectTransform*>(GetTransform()); }

bool Canvas::IsRootCanvas() const {
  for (const Transform* t = GetTransform()->Parent(); t; t = t->Parent())
    if (t->GetObject()->GetComponent<Canvas>()) return false;
  return true;
}

Camera* Canvas::EventCamera() const {
  if (IsScreenCanvas()) return nullptr;
  if (Camera* c = worldCamera.Get()) return c;
  return Camera::Main();
}

// Each canvas met on the way up replaces the one before, so the topmost wins and a nested canvas
// is never the answer if another lies above it.
Canvas* Canvas::Of(const Transform& t) {
  Canvas* found = nullptr;
  for (const Transform* at = &t; at; at = at->Parent())
    if (Canvas* c = at->GetObject()->GetComponent<Canvas>()) found = c;
  return found;
}

bool Canvas::ScreenToLocal(const RectTransform& rect, Vec2 screen, Vec2& local) const {
  if (IsScreenCanvas()) return RayToLocalPoint(rect, CanvasRay(screen, nullptr), false, local);
  const Camera* cam = EventCamera();
  return cam && RayToLocalPoint(rect, CanvasRay(screen, cam), true, local);
}

bool Canvas::WorldToScreen(const Vec3& world, Vec2& screen) const {
  if (IsScreenCanvas()) {
    screen = Vec2(world.x, world.y);
    return true;
  }
  const Camera* cam = EventCamera();
  if (!cam) return false;
  // For a point behind the camera the result is false but screen has still been written; with no
  // camera it is left untouched.
  const Vec3 s = cam->WorldToScreenPoint(world);
  screen = Vec2(s.x, s.y);
  return s.z > 0;
}

void Canvas::FitToScreen() {
  RectTransform* rt = Rect();
  if (!rt || !IsScreenCanvas() || !IsRootCanvas()) {
    // A canvas that was a fitted root before and is now nested or in the world must not keep its
    // old factor.
    scaleFactor_ = 1;
    return;
  }
  const Device& d = GetEngine().GetDevice();
  const CanvasScale s = CanvasScaler::Compute(d.ScreenWidth(), d.ScreenHeight(), d.Dpi());
  scaleFactor_ = s.pixelsPerUnit;
  // The world of a screen canvas is screen pixels: its pivot at the middle of the screen,
  // one unit as wide as pixelsPerUnit pixels, whatever its parent's placement.
  const Vec3 centre(static_cast<float>(d.ScreenWidth()) / 2, static_cast<float>(d.ScreenHeight()) / 2, 0);
  const Vec3 scale = rt->LossyScale();
  // This runs every frame, so a canvas already in place returns here and its transform is not
  // written again.
  const bool placed = Near(rt->GetRect().width, s.width) && Near(rt->GetRect().height, s.height) &&
                      Near(scale.x, s.pixelsPerUnit) && Near(scale.y, s.pixelsPerUnit) &&
                      glm::length(rt->Position() - centre) < 1e-3f && rt->Pivot() == Vec2(0.5f, 0.5f);
  if (placed) return;
  if (rt->Pivot() != Vec2(0.5f, 0.5f)) rt->SetPivot({0.5f, 0.5f});
  // Both sides at once, so that one change of the screen is one change of size.
  const Transform* parent = rt->Parent();
  Vec2 span(0, 0);
  // A size delta is measured on top of the span between the anchors. Under a parent 400 wide with
  // anchors at 0 and 1, the span is 400, so a canvas of 360 needs a delta of -40.
  if (const auto* parentRect = dynamic_cast<const RectTransform*>(parent))
    span = parentRect->GetRect().Size() * (rt->AnchorMax() - rt->AnchorMin());
  rt->SetSizeDelta(Vec2(s.width, s.height) - span);
  const Vec3 ps = parent ? parent->LossyScale() : Vec3(1);
  // Dividing by the parent's scale cancels it in the world; a parent scale of 0 cannot be
  // cancelled, so the value is then used as it is.
  auto over = [](float a, float b) { return b != 0 ? a / b : a; };
  rt->SetRotation(Quat(1, 0, 0, 0));
  rt->SetLocalScale({over(s.pixelsPerUnit, ps.x), over(s.pixelsPerUnit, ps.y), over(1, ps.z)});
  rt->SetPosition(centre);
}

void Canvas::OnCreate() {
  if (!Rect()) GetEngine().GetLog().Error("<ui> the canvas '" + Name() + "' needs a rect transform");
  GetEngine().GetService<CanvasRegistry>();
  GetEngine().GetService<EventSystem>();
  FitToScreen();
}

void Canvas::OnEnable() {
  GetEngine().GetService<CanvasRegistry>().Add(*this);
  FitToScreen();
}

void Canvas::OnDisable() {
  // Looks the registry up without relying on it being there, so disabling a canvas when there is
  // none does nothing.
  if (auto* r = GetEngine().FindService<CanvasRegistry>()) r->Remove(*this);
}

// ---- CanvasRegistry -------------------------------------------------------------------

CanvasRegistry::CanvasRegistry(Engine& engine) : engine_(engine) {
  phaseId_ = engine_.AddFramePhase(FramePhase::Layout, [this] { LayoutNow(); });
}

// The phase callback holds this registry's address, so it has to be withdrawn before the registry
// goes.
CanvasRegistry::~CanvasRegistry() { engine_.RemoveFramePhase(phaseId_); }

void CanvasRegistry::Add(Canvas& c) {
  // Removing first keeps a canvas from being listed twice and moves one enabled again to the end,
  // the place its latest enabling gives it.
  Remove(c);
  canvases_.push_back(&c);
}

void CanvasRegistry::Remove(Canvas& c) {
  // Entries whose canvas no longer exists are swept out on the same pass.
  std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.Get() == &c; });
}

std::vector<Canvas*> CanvasRegistry::InDrawOrder() const {
  std::vector<Canvas*> out;
  for (const Ref<Canvas>& r : canvases_)
    if (Canvas* c = r.Get(); c && c->IsActiveAndEnabled() && c->Rect() && c->IsRootCanvas()) out.push_back(c);
  // The sort must be stable, since equal canvases keep their enabling order. A world canvas of
  // order 5 still comes before screen canvases of orders -1 and 0.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->IsScreenCanvas() != b->IsScreenCanvas()) return !a->IsScreenCanvas();
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

void CanvasRegistry::LayoutNow() {
  for (Canvas* c : InDrawOrder()) {
    c->FitToScreen();
    LayOutBranch(*c->GetTransform());
  }
}

}  // namespace platform
