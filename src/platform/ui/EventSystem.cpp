/*
 * Turns polled mouse and touch input into hover, press, click and drag events for interface
 * objects. Process, registered with Input by the constructor, refits the canvases and then takes
 * each pointer through Press, Move, Drag and Release in that order, on the state kept for it in
 * pointers_. Press and Move raycast by collecting hits from the canvas trees and sorting them,
 * then pass the topmost one to Hover, which compares ancestor chains. A handler may destroy
 * objects, so targets stay in Refs and are read again between sends.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventDispatch.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/UIGeometry.h"

namespace platform {

namespace {

// A raycast result with its sort keys: the canvas's place in the draw order, then the element's
// place within that canvas. Larger keys were drawn later and lie nearer the top.
struct Hit {
  RaycastResult result;
  size_t canvasRank, drawIndex;
};

// Inside every rect mask between the element and its canvas (the element's own mask
// does not clip it).
bool InsideMasks(const Transform& element, const Canvas& canvas, const Ray& ray, bool inFront) {
  for (const Transform* t = element.Parent(); t; t = t->Parent()) {
    const RectMask* mask = t->GetObject()->GetComponent<RectMask>();
    if (mask && mask->Enabled()) {
      const auto* rect = dynamic_cast<const RectTransform*>(t);
      Vec2 local;
      // A failed RayToLocalPoint counts as outside the mask. A mask on a transform that is not a
      // RectTransform clips nothing.
      if (rect && !(RayToLocalPoint(*rect, ray, inFront, local) && RectContains(*rect, local))) return false;
    }
    // The canvas's own mask has been tested by now; masks above the canvas do not clip.
    if (t == canvas.GetTransform()) break;
  }
  return true;
}

// Visits a parent before its children and siblings in order, so index grows as elements are drawn.
// An inactive object ends the walk for its whole subtree, while one that is merely missed does
// not, since children may reach outside its rectangle.
void Collect(Transform& t, const Canvas& canvas, size_t rank, const Ray& ray, bool inFront, size_t& index,
             std::vector<Hit>& out) {
  Object& o = *t.GetObject();
  if (!o.ActiveInHierarchy()) return;
  ++index;
  for (Graphic* g : o.GetComponents<Graphic>()) {
    if (!g->raycastTarget || !g->IsActiveAndEnabled()) continue;
    const auto* rect = dynamic_cast<const RectTransform*>(&t);
    Vec2 local;
    if (!rect || !RayToLocalPoint(*rect, ray, inFront, local) || !RectContains(*rect, local)) continue;
    if (!CanvasGroup::Of(t).blocksRaycasts || !InsideMasks(t, canvas, ray, inFront)) continue;
    Hit h;
    h.result.graphic = g;
    h.result.canvas = const_cast<Canvas*>(&canvas);
    h.result.worldPosition = t.TransformPoint({local.x, local.y, 0});
    h.canvasRank = rank;
    h.drawIndex = index;
    out.push_back(h);
    break;  // one hit per element
  }
  for (int i = 0; i < t.ChildCount(); ++i) Collect(*t.GetChild(i), canvas, rank, ray, inFront, index, out);
}

Object* ObjectOf(const Ref<Graphic>& g) { return g ? g->GetObject() : nullptr; }

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine) {
  // The service lives as long as the engine's services; Input calls no handler after that.
  engine_.GetService<Input>().AddHandler(0, [this] { Process(); });
}

EventSystem::~EventSystem() = default;

// ---- raycasts ----------------------------------------------------------------------------

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screen) const {
  std::vector<Hit> hits;
  const CanvasRegistry* registry = engine_.FindService<CanvasRegistry>();
  if (!registry) return {};
  const std::vector<Canvas*> canvases = registry->InDrawOrder();
  for (size_t rank = 0; rank < canvases.size(); ++rank) {
    const Canvas& c = *canvases[rank];
    const Camera* cam = c.EventCamera();
    // A canvas that is not a screen canvas needs a camera to make the ray; without one it takes no
    // hits.
    if (!c.IsScreenCanvas() && !cam) continue;
    const Ray ray = CanvasRay(screen, cam);
    size_t index = 0;
    Collect(*c.GetTransform(), c, rank, ray, !c.IsScreenCanvas(), index, hits);
  }
  // Hits with (rank, index) of (0, 5), (1, 2) and (1, 4) come out as (1, 4), (1, 2), (0, 5): index
  // restarts on each canvas, so rank must decide first.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    return a.canvasRank != b.canvasRank ? a.canvasRank > b.canvasRank : a.drawIndex > b.drawIndex;
  });
  std::vector<RaycastResult> out;
  out.reserve(hits.size());
  for (const Hit& h : hits) out.push_back(h.result);
  return out;
}

RaycastResult EventSystem::Raycast(Vec2 screen) const {
  std::vector<RaycastResult> all = RaycastAll(screen);
  return all.empty() ? RaycastResult{} : all.front();
}

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
  const PointerEventData* p = GetPointer(pointerId);
  return p && p->pointerCurrentRaycast;
}

float EventSystem::DragThreshold() const {
  float dpi = engine_.GetDevice().Dpi();
  // Written as a negation so that NaN takes the fallback as well as zero and negative values.
  if (!(dpi > 0)) dpi = CanvasScaler::kFallbackDpi;
  // At 320 dpi this gives 10 * 320 / 160 = 20 pixels.
  return kDragThresholdAt160Dpi * dpi / 160;
}

// ---- the frame ---------------------------------------------------------------------------

void EventSystem::Process() {
  // Comes before the pointers, so that their raycasts test the rectangles as fitted for this
  // frame.
  if (auto* registry = engine_.FindService<CanvasRegistry>())
    for (Canvas* c : registry->InDrawOrder()) c->FitToScreen();
  Input& in = engine_.GetService<Input>();
  ProcessMouse(in);
  ProcessFingers(in);
}

void EventSystem::ProcessMouse(Input& in) {
  if (in.PointerIsFinger()) {
    Forget(kMousePointerId);  // a touch screen's pointer is its fingers
    return;
  }
  const Vec2 at = in.PointerPosition();
  if (!pointers_.contains(kMousePointerId)) {
    // A mouse that has neither moved nor pressed is not there (a touch screen before its
    // first touch): it must not hover over the corner of the screen.
    const bool used = in.PointerDownThisFrame() || (mouseSeen_ && at != lastMouse_);
    // The first sight of the mouse just records where it is. Seen first at (0, 0) and later at (5,
    // 3), it differs from lastMouse_ and gets its pointer then.
    mouseSeen_ = true;
    lastMouse_ = at;
    if (!used) return;
  }
  auto [it, added] = pointers_.try_emplace(kMousePointerId);
  PointerEventData& p = it->second;
  p.pointerId = kMousePointerId;
  p.isFinger = false;
  // A new pointer starts where it is, otherwise its first delta would be a jump from (0, 0).
  if (added) p.position = at;
  p.delta = at - p.position;
  p.position = at;
  // If pressed stayed set here, the next press would be ignored by the check below.
  if (p.pressed && !in.PointerHeld() && !in.PointerUpThisFrame()) Release(p, false);  // a lost release
  if (in.PointerDownThisFrame() && !p.pressed) Press(p, true);
  Move(p);
  Drag(p);
  // Comes last, so that a press and release within one frame still send Down before Up and Click.
  if (in.PointerUpThisFrame() && p.pressed) Release(p, true);
}

void EventSystem::ProcessFingers(Input& in) {
  bool primaryTaken = false;
  std::vector<int> seen;
  for (const Touch& t : in.Touches()) {
    seen.push_back(t.fingerId);
    auto [it, added] = pointers_.try_emplace(t.fingerId);
    PointerEventData& p = it->second;
    if (added) {
      p.pointerId = t.fingerId;
      p.isFinger = true;
      // A finger seen for the first time went down this frame, maybe moved and lifted too.
      p.position = t.position - t.deltaPosition;
      // The finger whose position equals Input's pointer position is taken as the primary one.
      // primaryTaken limits this to one finger when two new ones share the spot.
      const bool primary = !primaryTaken && in.PointerDownThisFrame() && in.PointerIsFinger() &&
                           t.position == in.PointerPosition();
      primaryTaken = primaryTaken || primary;
      Press(p, primary);
    }
    // Press cleared delta, so it is worked out again from the press point. A new finger at (100,
    // 50) that moved by (0, 12) is pressed at (100, 38) and then gets delta (0, 12).
    p.delta = t.position - p.position;
    p.position = t.position;
    Move(p);
    Drag(p);
    const bool lifted = t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled;
    if (lifted) {
      Release(p, t.phase == Touch::Phase::Ended);
      // p refers into the map and must not be used after this.
      pointers_.erase(t.fingerId);
    }
  }
  // Fingers that vanished without lifting (a backend that lost them) let go without a click.
  std::vector<int> gone;
  // The ids are gathered first because Forget erases from pointers_, which would break this loop's
  // iterator.
  for (const auto& [id, p] : pointers_)
    if (id != kMousePointerId && std::find(seen.begin(), seen.end(), id) == seen.end()) gone.push_back(id);
  for (int id : gone) Forget(id);
}

void EventSystem::Forget(int pointerId) {
  if (pointerId == kMousePointerId) mouseSeen_ = false;
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  PointerEventData& p = it->second;
  if (p.pressed) Release(p, false);
  // Sends the remaining Exits. For a finger that was pressed, Release has already emptied the
  // chain and this sends nothing.
  Hover(p, nullptr);
  pointers_.erase(pointerId);
}

void EventSystem::Press(PointerEventData& p, bool primary) {
  p.pressed = true;
  p.pressPosition = p.position;
  p.delta = {0, 0};
  p.eligibleForClick = true;
  p.useDragThreshold = true;
  p.dragging = false;
  p.used = false;
  const RaycastResult hit = Raycast(p.position);
  p.pointerCurrentRaycast = hit.graphic;
  p.pointerPressRaycast = hit.graphic;
  p.worldPosition = hit.worldPosition;
  const Ref<Object> target = ObjectOf(hit.graphic);
  if (target && primary) engine_.GetService<Input>().ClaimPress();
  // Enter must reach the element before Down does.
  Hover(p, target.Get());

  // Down handlers run before the press and drag targets are stored below, so they find those
  // fields as the last Release left them. target is read from its Ref each time because the
  // handlers may have destroyed it.
  Ref<Object> press = SendEventUpwards(target.Get(), PointerEventKind::Down, p);
  if (!press) press = FindEventHandler(target.Get(), PointerEventKind::Click);
  p.pointerPress = press;
  p.rawPointerPress = target;
  p.pointerDrag = FindEventHandler(target.Get(), PointerEventKind::Drag);
  if (Object* drag = p.pointerDrag.Get()) SendEvent(*drag, PointerEventKind::InitializePotentialDrag, p);
}

void EventSystem::Move(PointerEventData& p) {
  const RaycastResult hit = Raycast(p.position);
  p.pointerCurrentRaycast = hit.graphic;
  // Off every element, worldPosition keeps the last point that was hit.
  if (hit) p.worldPosition = hit.worldPosition;
  Hover(p, ObjectOf(hit.graphic));
}

void EventSystem::Drag(PointerEventData& p) {
  if (!p.pressed || !p.pointerDrag) return;
  const bool moving = p.delta != Vec2(0, 0);
  const Vec2 moved = p.position - p.pressPosition;
  const float threshold = DragThreshold();
  // With a threshold of 10, a press at (100, 100) that jumps to (130, 140) has moved 50 pixels, so
  // the drag starts at (100, 100) + (30, 40) * 10 / 50 = (106, 108).
  if (!p.dragging && moving && (!p.useDragThreshold || glm::length(moved) >= threshold)) {
    // The drag begins where the pointer passed the threshold, however far it went in one
    // frame; with no threshold, where it was pressed.
    p.dragStartPosition = p.useDragThreshold ? p.pressPosition + moved * (threshold / glm::length(moved))
                                             : p.pressPosition;
    p.dragging = true;
    p.eligibleForClick = false;  // a drag is never a click
    SendEvent(*p.pointerDrag, PointerEventKind::BeginDrag, p);
    if (!p.pointerDrag) return;  // the target ended the drag at once
  }
  // The frame that sends BeginDrag goes on to send the first Drag too.
  if (!p.dragging || !moving) return;
  if (p.pointerPress && p.pointerPress != p.pointerDrag) {
    // The drag took the press: the pressed element lets go.
    if (Object* press = p.pointerPress.Get()) SendEvent(*press, PointerEventKind::Up, p);
    // With pointerPress empty, Release sends this object no second Up.
    p.pointerPress.Reset();
    p.rawPointerPress.Reset();
  }
  if (Object* drag = p.pointerDrag.Get()) SendEvent(*drag, PointerEventKind::Drag, p);
}

void EventSystem::Release(PointerEventData& p, bool mayClick) {
  const Ref<Object> press = p.pointerPress;
  if (Object* o = press.Get()) SendEvent(*o, PointerEventKind::Up, p);
  // Looked up after Up, so it reflects what that handler changed. A press on a button and a
  // release over its label still match, since the search climbs from the label to the button.
  const Ref<Object> clickTaker = FindEventHandler(ObjectOf(p.pointerCurrentRaycast), PointerEventKind::Click);
  if (mayClick && p.eligibleForClick && press && press == clickTaker)
    if (Object* o = press.Get()) SendEvent(*o, PointerEventKind::Click, p);
  // Sent before the fields are cleared, so the handler can still read dragging and pointerDrag.
  if (Object* drag = p.pointerDrag.Get(); drag && p.dragging) SendEvent(*drag, PointerEventKind::EndDrag, p);
  p.pressed = false;
  p.dragging = false;
  p.eligibleForClick = false;
  p.pointerPress.Reset();
  p.rawPointerPress.Reset();
  p.pointerDrag.Reset();
  if (p.isFinger) Hover(p, nullptr);
}

void EventSystem::Hover(PointerEventData& p, Object* target) {
  std::vector<Ref<Object>> chain;
  for (Transform* t = target ? target->GetTransform() : nullptr; t; t = t->Parent()) chain.emplace_back(t->GetObject());
  auto contains = [](const std::vector<Ref<Object>>& list, const Ref<Object>& o) {
    return std::find(list.begin(), list.end(), o) != list.end();
  };
  // The pointer's state changes before anything is sent: handlers see the new chain, and the loops
  // walk local copies that a handler cannot alter. Going from A under P to B under P sends Exit to
  // A and Enter to B, and nothing to P.
  const std::vector<Ref<Object>> old = p.hovered;
  p.pointerEnter = target;
  p.hovered = chain;
  for (const Ref<Object>& o : old)
    if (Object* obj = o.Get(); obj && !contains(chain, o)) SendEvent(*obj, PointerEventKind::Exit, p);
  for (const Ref<Object>& o : chain)
    if (Object* obj = o.Get(); obj && !contains(old, o)) SendEvent(*obj, PointerEventKind::Enter, p);
}

}  // namespace platform
