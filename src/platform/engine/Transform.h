#pragma once
// Transforms: the place of an object in its parent (local position, rotation, scale),
// its place in the world, and the ordered list of its children.

#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

class Transform : public Component {
 public:
  TAVIK_COMPONENT(Transform, Component)
  static void Describe(TypeBuilder<Transform>& t);

  // Local placement, relative to the parent.
  const Vec3& LocalPosition() const { return localPosition_; }
  virtual void SetLocalPosition(const Vec3& p);
  const Quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q) { localRotation_ = q; }
  Vec3 LocalEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vec3& e) { localRotation_ = Euler(e); }
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s) { localScale_ = s; }

  // World placement.
  Vec3 Position() const;
  void SetPosition(const Vec3& p);
  Quat Rotation() const;
  void SetRotation(const Quat& q);
  Vec3 EulerAnglesWorld() const { return EulerAngles(Rotation()); }
  Vec3 LossyScale() const;
  Mat4 LocalToWorldMatrix() const;
  Mat4 WorldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const;  // rotation only
  Vec3 Forward() const { return TransformDirection({0, 0, 1}); }
  Vec3 Right() const { return TransformDirection({1, 0, 0}); }
  Vec3 Up() const { return TransformDirection({0, 1, 0}); }
  // Rotates by Euler angles about the local axes (self) or the world axes.
  void Rotate(const Vec3& euler, bool worldSpace = false);

  // Hierarchy.
  Transform* Parent() const { return parent_; }
  // Moves under a new parent (nullptr: a root of the active scene). With keepWorld the
  // world placement is kept and the local values change, else the local values are kept.
  void SetParent(Transform* parent, bool keepWorld = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // A child by name, or a path of names joined by '/'; nullptr when there is none.
  Transform* Find(std::string_view path) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too
  Transform* Root();

 protected:
  // Called when the parent changed or its rect changed; rect transforms lay out again.
  virtual void ParentChanged(bool /*keepWorld*/) {}

 private:
  friend class Engine;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;        // not copied: the engine places a copy
  std::vector<Transform*> children_;  // not copied: a copy's children are copies
};

// A rectangle of the user interface, laid out in its parent's rectangle by anchors (as
// fractions of the parent), a pivot (as a fraction of itself), the anchored position
// (pivot relative to the anchors) and the size delta (size beyond the anchors' span).
class RectTransform : public Transform {
 public:
  TAVIK_COMPONENT(RectTransform, Transform)
  static void Describe(TypeBuilder<RectTransform>& t);

  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // local to the pivot
    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Size() const { return {width, height}; }
    Vec2 Center() const { return {x + width / 2, y + height / 2}; }
  };

  const Vec2& AnchorMin() const { return anchorMin_; }
  const Vec2& AnchorMax() const { return anchorMax_; }
  const Vec2& Pivot() const { return pivot_; }
  const Vec2& AnchoredPosition() const { return anchoredPosition_; }
  const Vec2& SizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(const Vec2& v);
  void SetAnchorMax(const Vec2& v);
  void SetAnchors(const Vec2& min, const Vec2& max);
  void SetPivot(const Vec2& v);
  void SetAnchoredPosition(const Vec2& v);
  void SetSizeDelta(const Vec2& v);
  // Sets the size along one axis (0 = x, 1 = y) whatever the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // The rectangle in local coordinates (its origin is the pivot).
  const Rect& GetRect() const { return rect_; }
  // Corners in world space: bottom left, top left, top right, bottom right.
  void GetWorldCorners(Vec3 corners[4]) const;

  void SetLocalPosition(const Vec3& p) override;
  // Lays this rectangle and its descendants out again from the parent's rectangle.
  void Layout();

 protected:
  void ParentChanged(bool keepWorld) override;

 private:
  RectTransform* ParentRect() const;
  Vec2 AnchorReference(const Rect& parentRect) const;  // pivot's place when anchoredPosition is 0
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{0, 0};
  Vec2 sizeDelta_{100, 100};
  Rect rect_{-50, -50, 100, 100};  // not copied: laid out from the fields above
};

}  // namespace platform
