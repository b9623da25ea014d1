/*
 * Stores position, rotation and scale relative to the parent and computes world values on each
 * request by walking up parent_, so moving a parent needs no update of its children. The rectangle
 * part adds anchors, pivot and size, from which Layout derives rect_ and the local position.
 * Layout reads the parent's rect_ and then descends, so a parent is laid out before its child
 * rectangles.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace platform {

void Transform::Describe(TypeBuilder<Transform>& t) {
  t.Field("localPosition", &Transform::localPosition_)
      .Field("localRotation", &Transform::localRotation_)
      .Field("localScale", &Transform::localScale_);
}

void Transform::SetLocalPosition(const Vec3& p) { localPosition_ = p; }

Mat4 Transform::LocalToWorldMatrix() const {
  // Applied right to left: scale, rotate, translate, then the parent's matrix. With position
  // (1,0,0), scale 2 and no rotation, the point (1,0,0) lands at (3,0,0).
  Mat4 m = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1), localScale_);
  return parent_ ? parent_->LocalToWorldMatrix() * m : m;
}

Mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vec3 Transform::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(const Vec3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

Quat Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(const Quat& q) {
  // World rotation is parent times local, so the parent's inverse must stand on the left.
  localRotation_ = parent_ ? glm::inverse(parent_->Rotation()) * q : q;
}

// Multiplies axis by axis and ignores rotation, so it is only approximate under rotated parents
// with uneven scale.
Vec3 Transform::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(LocalToWorldMatrix() * Vec4(p, 1)); }

Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(WorldToLocalMatrix() * Vec4(p, 1)); }

// Uses rotation alone: position and scale have no effect on a direction.
Vec3 Transform::TransformDirection(const Vec3& d) const { return Rotation() * d; }

void Transform::Rotate(const Vec3& euler, bool worldSpace) {
  const Quat r = Euler(euler);
  // Multiplying on the left turns about the world axes, on the right about the transform's own
  // axes.
  if (worldSpace)
    SetRotation(r * Rotation());
  else
    localRotation_ = localRotation_ * r;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  // IsChildOf counts the transform itself, so this also refuses parenting to itself.
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  // Read before Reparent, because these values are computed through parent_.
  const Vec3 worldPos = Position();
  const Quat worldRot = Rotation();
  const Vec3 worldScale = LossyScale();
  if (!GetEngine().Reparent(*this, parent)) return;
  if (keepWorld) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * worldRot : worldRot);
    // Divides out the new parent's scale: world scale 6 under a parent of 2 becomes 3. An axis
    // where the parent's scale is 0 gets 0 rather than a division by zero.
    const Vec3 ps = parent_ ? parent_->LossyScale() : Vec3(1);
    localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                       ps.z != 0 ? worldScale.z / ps.z : 0);
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
  }
  // Called for either value of keepWorld, since a rectangle must be laid out against its new
  // parent.
  ParentChanged(keepWorld);
}

Transform* Transform::GetChild(int index) const {
  return index >= 0 && index < ChildCount() ? children_[static_cast<size_t>(index)] : nullptr;
}

// Takes one name per step: "Arm/Hand" looks for Arm among the children, then Hand below it. The
// first match in sibling order is followed without going back to a later sibling of the same name.
// An empty path gives nullptr.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty() && at) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->GetObject()->Name() == name && !c->GetObject()->IsDestroying()) {
        next = c;
        break;
      }
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at == this ? nullptr : at);
}

int Transform::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : GetEngine().RootsOf(*GetObject()->GetScene());
  // Gives the list's size when the transform is not in it.
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : GetEngine().RootsOf(*GetObject()->GetScene());
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The index counts positions after removal: moving A to 2 in A, B, C leaves B, C and inserts at
  // the end. Clamping keeps the insertion point inside the list.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// True for the transform itself, false for a null ancestor.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// ---- RectTransform ----------------------------------------------------------------

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin_)
      .Field("anchorMax", &RectTransform::anchorMax_)
      .Field("pivot", &RectTransform::pivot_)
      .Field("anchoredPosition", &RectTransform::anchoredPosition_)
      .Field("sizeDelta", &RectTransform::sizeDelta_);
}

RectTransform* RectTransform::ParentRect() const { return dynamic_cast<RectTransform*>(Parent()); }

Vec2 RectTransform::AnchorReference(const Rect& pr) const {
  const Vec2 lo = pr.Min() + pr.Size() * anchorMin_;
  const Vec2 hi = pr.Min() + pr.Size() * anchorMax_;
  // The pivot picks the point between the two anchors: for a parent spanning -50 to 50, anchors 0
  // and 1 and pivot 0.5 give 0.
  return lo + (hi - lo) * pivot_;
}

void RectTransform::Layout() {
  const RectTransform* parent = ParentRect();
  Vec2 size = sizeDelta_;
  Vec2 pivotAt = anchoredPosition_;
  if (parent) {
    const Rect& pr = parent->GetRect();
    // Anchors that lie apart stretch the size with the parent: width 100, anchors 0.25 and 0.75
    // and sizeDelta_ 10 give 60.
    size += pr.Size() * (anchorMax_ - anchorMin_);
    pivotAt += AnchorReference(pr);
  }
  const Rect old = rect_;
  // The rectangle is relative to its own pivot: width 60 with pivot 0.5 starts at -30.
  rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  Vec3 p = LocalPosition();
  // The qualified call avoids this class's SetLocalPosition, which would add the move to
  // anchoredPosition_ again.
  Transform::SetLocalPosition({pivotAt.x, pivotAt.y, p.z});
  const bool resized = old.width != rect_.width || old.height != rect_.height;
  if (resized && GetObject()) {
    // A handler may add or remove components: go through the ones there now, by handle.
    Engine& engine = GetEngine();
    std::vector<Ref<Component>> listeners;
    for (const auto& c : GetObject()->Components()) listeners.emplace_back(c.get());
    for (const auto& r : listeners)
      if (Component* c = r.Get()) engine.Dispatch(c, [c] { c->OnRectTransformDimensionsChange(); });
  }
  // Runs even when the size is unchanged, because a new pivot shifts rect_ and with it the
  // children's anchors. The descent stops at a child that is not a RectTransform.
  for (int i = 0; i < ChildCount(); ++i)
    if (auto* child = dynamic_cast<RectTransform*>(GetChild(i))) child->Layout();
}

void RectTransform::SetAnchorMin(const Vec2& v) { anchorMin_ = v, Layout(); }
void RectTransform::SetAnchorMax(const Vec2& v) { anchorMax_ = v, Layout(); }
void RectTransform::SetAnchors(const Vec2& min, const Vec2& max) { anchorMin_ = min, anchorMax_ = max, Layout(); }
void RectTransform::SetPivot(const Vec2& v) { pivot_ = v, Layout(); }
void RectTransform::SetAnchoredPosition(const Vec2& v) { anchoredPosition_ = v, Layout(); }
void RectTransform::SetSizeDelta(const Vec2& v) { sizeDelta_ = v, Layout(); }

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const RectTransform* parent = ParentRect();
  // Subtracts the share that Layout adds from the anchors: parent width 100, anchors 0 and 1 and
  // size 80 store -20.
  const float span = parent ? parent->GetRect().Size()[axis] * (anchorMax_[axis] - anchorMin_[axis]) : 0;
  sizeDelta_[axis] = size - span;
  Layout();
}

void RectTransform::SetLocalPosition(const Vec3& p) {
  const Vec3 old = LocalPosition();
  // Shifts the anchored position by the same amount, so the next Layout does not undo the move.
  anchoredPosition_ += Vec2(p.x - old.x, p.y - old.y);
  Transform::SetLocalPosition(p);
}

void RectTransform::ParentChanged(bool keepWorld) {
  if (keepWorld) {
    // Keep the world place: derive the anchored position from the new local position.
    const RectTransform* parent = ParentRect();
    const Vec3 p = LocalPosition();
    // Reverses the sum in Layout, which then arrives at the same local position. Without keepWorld
    // the anchored position stays and the place follows the new parent.
    anchoredPosition_ = Vec2(p.x, p.y) - (parent ? AnchorReference(parent->GetRect()) : Vec2(0));
  }
  Layout();
}

// Fills four corners, starting at minimum x and y, then maximum y, maximum x and y, and maximum x
// with minimum y.
void RectTransform::GetWorldCorners(Vec3 corners[4]) const {
  const Rect& r = rect_;
  const Mat4 m = LocalToWorldMatrix();
  const Vec2 local[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  for (int i = 0; i < 4; ++i) corners[i] = Vec3(m * Vec4(local[i], 0, 1));
}

}  // namespace platform
