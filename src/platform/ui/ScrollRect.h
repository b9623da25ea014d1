#pragma once
// Scroll views: content larger than its viewport, moved by dragging inside the view.
//
// A drag that starts anywhere inside the view (on a button of the content too) goes to
// the view once it passes the drag threshold (see EventSystem.h): the content follows the
// pointer on the axes that scroll. Switching both axes off stops the content moving but
// the view still takes the drags; disabling the component lets them through.
//
// Movement beyond the content's edges: Unrestricted lets it go anywhere; Clamped stops it
// at the edges; Elastic lets it stretch past them with growing resistance and springs it
// back when let go (`elasticity` is the spring's time constant, in seconds). With inertia
// the content glides on after a drag, slowing by `decelerationRate` per second.
//
// The drag handlers are virtual so that a derived view (a paging view) can extend them:
// call the base handler, then add. A derived view that wants to end a drag itself empties
// PointerEventData::pointerDrag and calls OnEndDrag.

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/UIEvent.h"

namespace platform {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  TAVIK_COMPONENT(ScrollRect, Behaviour)
  static void Describe(TypeBuilder<ScrollRect>& t);

  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // its own rectangle when empty
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  UIEvent<Vec2> onValueChanged;  // runs with NormalizedPosition() when the content moved

  // The viewport's rectangle (viewport, else its own).
  RectTransform* ViewRect() const;
  bool IsDragging() const { return dragging_; }
  Vec2 Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {0, 0}; }
  // Where the content is, per axis: 0 with its left (bottom) edge at the viewport's, 1 with
  // its right (top) edge at the viewport's; 0 on an axis where the content is not larger.
  Vec2 NormalizedPosition() const;

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnDisable() override;
  // Inertia, the elastic return and onValueChanged, after the frame's updates.
  void OnLateUpdate() override;

 protected:
  // Moves the content on the axes that scroll.
  void SetContentAnchoredPosition(Vec2 position);
  // How far the content, moved by delta, must move back to be within the rules of its
  // edges (0 for Unrestricted).
  Vec2 CalculateOffset(Vec2 delta) const;

 private:
  struct Bounds {
    Vec2 min{0, 0}, max{0, 0};
  };
  Bounds ContentBounds() const;  // in the viewport's coordinates
  bool LocalPoint(Vec2 screen, Vec2& local) const;

  // Not copied: the drag and the glide in progress.
  bool dragging_ = false;
  Vec2 velocity_{0, 0};
  Vec2 pointerStart_{0, 0};
  Vec2 contentStart_{0, 0};
  Vec2 previous_{0, 0};
  bool hasPrevious_ = false;
};

}  // namespace platform
