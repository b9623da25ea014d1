#pragma once
// (Internal to the animator.) One animated property of one animator, found below its
// object: what a curve's values are written to, and how.
//
// Properties, by the name a curve gives:
//   "Object"."active"                        the object's own active flag (0 or 1)
//   Behaviour "enabled"                       through SetEnabled, so OnEnable and OnDisable run
//   Transform "localPosition" / "localScale"   through the transform's setters, so a rect
//   / "localEulerAngles" / "localRotation"     transform keeps its anchored position in step
//   Renderer "material.NAME"                  a named float of the renderer's own material
//   Renderer "material.NAME" (4 parts)        a named colour ("_Color" is the main colour)
//   SkinnedMeshRenderer "blendShape.NAME"     a blend-shape weight, by shape name or index
//   any other                                 a field the component declares (Describe):
//                                             numbers, flags, vectors, colours, rotations
// Any vector or colour may be animated by one part: "color.a", "localPosition.y"
// ("x", "y", "z", "w" or "r", "g", "b", "a"). Rect transforms animated through their fields
// ("anchoredPosition", "sizeDelta", "pivot", anchors) are laid out again after the frame's
// values are written.

#include <array>
#include <string>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/engine/Handle.h"

namespace platform {

class Component;
class Object;
class RectTransform;

class PropertyBinding {
 public:
  enum class Outcome { Bound, Missing, Unusable };

  // Looks the property up below root. Missing: its object or component is not there (it
  // may come later). Unusable: it is there but cannot take the curve; problem says why.
  Outcome Resolve(Object& root, const AnimatedProperty& p, std::string& problem);
  // Bound, and the target still alive.
  bool Alive() const;
  // Integers and flags change by steps.
  bool Discrete() const { return discrete_; }
  // The value found when it was bound (what higher layers blend from).
  const std::array<float, 4>& Rest() const { return rest_; }
  // Writes the values (channels of them). Rect transforms written through fields are
  // added to relayout.
  void Write(const float* v, std::vector<Ref<RectTransform>>& relayout) const;

 private:
  enum class Kind { None, Active, Enabled, Field, LocalPosition, LocalRotation, LocalEuler, LocalScale, MaterialFloat, MaterialColor, BlendShape };
  enum class ValueKind { Flag, Integer, Number, Vector2, Vector3, Vector4, Colour, Rotation };
  bool Read(float* out) const;  // the whole value (all its parts)
  Kind kind_ = Kind::None;
  ValueKind valueKind_ = ValueKind::Number;
  int part_ = -1;       // the one part animated, or -1 for the whole value
  int channels_ = 1;
  bool discrete_ = false;
  bool relayout_ = false;
  Ref<Object> object_;
  Ref<Component> component_;
  const FieldInfo* field_ = nullptr;
  std::string name_;  // material property
  int index_ = -1;    // blend shape
  std::array<float, 4> rest_{};
};

}  // namespace platform
