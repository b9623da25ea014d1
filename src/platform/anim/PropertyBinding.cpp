/*
 * Ties a named property of an object below a root to code that handles its value as up to four
 * floats. Resolve matches the names once and stores a kind, an optional part and, for declared
 * fields, a value kind; Read and Write then switch on those. Resolve finishes with a Read to
 * capture the rest value, and Write merges a single part into the present value before setting the
 * whole. The static casts in Read and Write rest on the type checks made in Resolve, so a new kind
 * has to be added to all three.
 */
#include "platform/anim/PropertyBinding.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"

namespace platform {

namespace {

constexpr std::string_view kMaterialPrefix = "material.";
constexpr std::string_view kBlendShapePrefix = "blendShape.";

// Both alphabets share the same indices, so "z" and "b" each give 2. Anything but a single known
// letter gives -1.
int PartIndex(std::string_view letter) {
  static constexpr std::string_view xyzw = "xyzw", rgba = "rgba";
  if (letter.size() != 1) return -1;
  if (auto i = xyzw.find(letter[0]); i != std::string_view::npos) return static_cast<int>(i);
  if (auto i = rgba.find(letter[0]); i != std::string_view::npos) return static_cast<int>(i);
  return -1;
}

// Splits "color.a" into "color" and the index of "a" (3); a name without a part suffix is kept whole.
std::string_view SplitPart(std::string_view name, int& part) {
  part = -1;
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return name;
  const int p = PartIndex(name.substr(dot + 1));
  // A last segment that is no part letter belongs to the name: "a.size" stays whole with part -1.
  if (p < 0) return name;
  part = p;
  return name.substr(0, dot);
}

// Walks up the base types, so the name of a base type also matches a component derived from it.
bool IsOfType(const Component& c, std::string_view typeName) {
  for (const TypeInfo* t = &c.GetType(); t; t = t->Base())
    if (t->Name() == typeName) return true;
  return false;
}

// The first match in component order wins when several components fit. The pointer returned is
// borrowed from the object.
Component* FindComponent(const Object& o, std::string_view typeName) {
  for (const auto& c : o.Components())
    if (!c->GetObject()->IsDestroying() && IsOfType(*c, typeName)) return c.get();
  return nullptr;
}

Color ToColor(const float* v) { return {v[0], v[1], v[2], v[3]}; }
void FromColor(const Color& c, float* out) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; }
void FromVec3(const Vec3& p, float* out) { out[0] = p.x, out[1] = p.y, out[2] = p.z; }
void FromQuat(const Quat& q, float* out) { out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w; }
// Components interpolated one by one need not form a unit quaternion, so the result is normalised:
// (0, 0, 0, 2) becomes (0, 0, 0, 1). A zero length gives the identity instead of a division by
// zero.
Quat ToQuat(const float* v) {
  Quat q(v[3], v[0], v[1], v[2]);  // glm takes w first
  const float len = glm::length(q);
  return len > 0 ? q / len : Quat(1, 0, 0, 0);
}

}  // namespace

// Starts from a fresh binding, so nothing of an earlier attempt survives when a Missing property
// is looked up again. The kind, part and index must be set before the Read near the end, which
// depends on them.
PropertyBinding::Outcome PropertyBinding::Resolve(Object& root, const AnimatedProperty& p, std::string& problem) {
  *this = PropertyBinding();
  Transform* t = p.path.empty() ? root.GetTransform() : root.GetTransform()->Find(p.path);
  if (!t) return Outcome::Missing;
  Object* o = t->GetObject();
  object_ = o;
  std::string_view prop = p.property;

  // "Object" is handled before the component search because the active flag belongs to the object
  // itself; component_ stays empty for this kind.
  if (p.component == "Object") {
    if (prop != "active" || p.channels != 1) {
      problem = "an object's only animated property is \"active\", of one part";
      return Outcome::Unusable;
    }
    kind_ = Kind::Active;
    discrete_ = true;
    rest_[0] = o->ActiveSelf() ? 1.0f : 0.0f;
    return Outcome::Bound;
  }

  Component* comp = FindComponent(*o, p.component);
  if (!comp) return Outcome::Missing;
  component_ = comp;
  int count = 1;  // parts of the whole value

  if (prop.starts_with(kMaterialPrefix)) {
    auto* r = dynamic_cast<Renderer*>(comp);
    if (!r) {
      problem = "material properties belong to renderers";
      return Outcome::Unusable;
    }
    name_ = std::string(SplitPart(prop.substr(kMaterialPrefix.size()), part_));
    // A part suffix or four channels marks a colour: "material._Color.a" gives the name "_Color"
    // and part 3, while "material._Glow" with one channel is a float. A suffix together with four
    // channels passes here but fails the channel check below, which then expects one.
    const bool colour = part_ >= 0 || p.channels == 4;
    if (name_.empty() || (!colour && p.channels != 1)) {
      problem = "a material property is a float (one part) or a colour (four parts, or one of r, g, b, a)";
      return Outcome::Unusable;
    }
    kind_ = colour ? Kind::MaterialColor : Kind::MaterialFloat;
    count = colour ? 4 : 1;
  } else if (prop.starts_with(kBlendShapePrefix)) {
    auto* s = dynamic_cast<SkinnedMeshRenderer*>(comp);
    if (!s) {
      problem = "blend shapes belong to skinned mesh renderers";
      return Outcome::Unusable;
    }
    // A renderer without a mesh counts as Missing, not Unusable, since a mesh may still be
    // assigned and a later lookup can succeed.
    if (!s->sharedMesh) return Outcome::Missing;
    const std::string_view shape = prop.substr(kBlendShapePrefix.size());
    index_ = s->sharedMesh->GetBlendShapeIndex(shape);
    // A shape's name takes precedence; only when no shape is called "3" does "3" mean index 3. The
    // test for empty is needed because all_of accepts an empty range and stoi throws on one.
    if (index_ < 0 && !shape.empty() && std::all_of(shape.begin(), shape.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }))
      index_ = std::stoi(std::string(shape));
    if (index_ < 0 || index_ >= s->sharedMesh->BlendShapeCount() || p.channels != 1) {
      problem = "the mesh has no blend shape \"" + std::string(shape) + "\"";
      return Outcome::Unusable;
    }
    kind_ = Kind::BlendShape;
  } else {
    const std::string_view head = SplitPart(prop, part_);
    // The transform names are tested before declared fields so that they go through the setters; a
    // transform's other properties fall through to the field lookup.
    if (auto* tr = dynamic_cast<Transform*>(comp); tr && (head == "localPosition" || head == "localScale" || head == "localEulerAngles")) {
      kind_ = head == "localPosition" ? Kind::LocalPosition : head == "localScale" ? Kind::LocalScale : Kind::LocalEuler;
      count = 3;
    } else if (tr && head == "localRotation") {
      kind_ = Kind::LocalRotation;
      count = 4;
    } else if (dynamic_cast<Behaviour*>(comp) && head == "enabled") {
      kind_ = Kind::Enabled;
      discrete_ = true;
    } else {
      field_ = comp->GetType().FindField(head);
      if (!field_) {
        problem = "it has no field \"" + std::string(head) + "\"";
        return Outcome::Unusable;
      }
      const Value v = field_->Get(*comp);
      // The case numbers are positions of the alternatives in Value, so reordering that variant
      // means changing them too. Positions without a case, such as 0 and 4, are refused as not
      // animatable.
      switch (v.index()) {
        case 1: valueKind_ = ValueKind::Flag, count = 1; break;
        case 2: valueKind_ = ValueKind::Integer, count = 1; break;
        case 3: valueKind_ = ValueKind::Number, count = 1; break;
        case 5: valueKind_ = ValueKind::Vector2, count = 2; break;
        case 6: valueKind_ = ValueKind::Vector3, count = 3; break;
        case 7: valueKind_ = ValueKind::Vector4, count = 4; break;
        case 8: valueKind_ = ValueKind::Rotation, count = 4; break;
        case 9: valueKind_ = ValueKind::Colour, count = 4; break;
        default: problem = "its field \"" + std::string(head) + "\" is not a number, flag, vector or colour"; return Outcome::Unusable;
      }
      kind_ = Kind::Field;
      discrete_ = valueKind_ == ValueKind::Flag || valueKind_ == ValueKind::Integer;
      // Set just for declared fields: the rect transform is then queued by Write so that it can be
      // laid out again.
      relayout_ = dynamic_cast<RectTransform*>(comp) != nullptr;
    }
    // Catches a valid letter beyond the value's size: "localPosition.w" is part 3 of a value with
    // parts 0 to 2.
    if (part_ >= count) {
      problem = '"';
      problem += prop;
      problem += "\" names a part the value does not have";
      return Outcome::Unusable;
    }
  }
  // "localPosition" takes 3 channels, "localPosition.y" takes 1. Write copies this many floats
  // from its caller, so the curve's count must agree exactly.
  channels_ = part_ >= 0 ? 1 : count;
  if (p.channels != channels_) {
    problem = "the keys have " + std::to_string(p.channels) + " parts where \"" + std::string(prop) + "\" takes " + std::to_string(channels_);
    return Outcome::Unusable;
  }
  std::array<float, 4> whole{};
  Read(whole.data());
  rest_ = whole;
  // The rest value is laid out like the curve's channels, with a single part in slot 0: position
  // (1, 2, 3) bound by "y" rests at {2, 0, 0, 0}.
  if (part_ >= 0) rest_ = {whole[static_cast<size_t>(part_)], 0, 0, 0};
  return Outcome::Bound;
}

// The active flag is tied to the object's lifetime, the other kinds to their component's.
bool PropertyBinding::Alive() const {
  if (kind_ == Kind::None) return false;
  return kind_ == Kind::Active ? bool(object_) : bool(component_);
}

// Fills as many floats as the whole value has, whatever part_ says, so out needs room for four.
// Apart from the active flag, the component must be alive: Resolve has just found it, and Write
// checks Alive first.
bool PropertyBinding::Read(float* out) const {
  Component* c = component_.Get();
  switch (kind_) {
    case Kind::None: return false;
    case Kind::Active:
      if (!object_) return false;
      out[0] = object_->ActiveSelf() ? 1.0f : 0.0f;
      return true;
    case Kind::Enabled: out[0] = static_cast<Behaviour*>(c)->Enabled() ? 1.0f : 0.0f; return true;
    case Kind::LocalPosition: FromVec3(static_cast<Transform*>(c)->LocalPosition(), out); return true;
    case Kind::LocalScale: FromVec3(static_cast<Transform*>(c)->LocalScale(), out); return true;
    case Kind::LocalEuler: FromVec3(static_cast<Transform*>(c)->LocalEulerAngles(), out); return true;
    case Kind::LocalRotation: FromQuat(static_cast<Transform*>(c)->LocalRotation(), out); return true;
    case Kind::MaterialFloat: {
      const auto* r = static_cast<Renderer*>(c);
      out[0] = r->sharedMaterial ? r->sharedMaterial->GetFloat(name_) : 0.0f;
      return true;
    }
    case Kind::MaterialColor: {
      const auto* r = static_cast<Renderer*>(c);
      // Without a material, the colour comes from a default-constructed Material, so the rest
      // value is still defined.
      FromColor(r->sharedMaterial ? r->sharedMaterial->GetColor(name_) : Material().GetColor(name_), out);
      return true;
    }
    case Kind::BlendShape: out[0] = static_cast<SkinnedMeshRenderer*>(c)->GetBlendShapeWeight(index_); return true;
    case Kind::Field: break;
  }
  const Value v = field_->Get(*c);
  if (auto* b = std::get_if<bool>(&v)) return out[0] = *b ? 1.0f : 0.0f, true;
  if (auto* i = std::get_if<int>(&v)) return out[0] = static_cast<float>(*i), true;
  if (auto* f = std::get_if<float>(&v)) return out[0] = *f, true;
  if (auto* v2 = std::get_if<Vec2>(&v)) return out[0] = v2->x, out[1] = v2->y, true;
  if (auto* v3 = std::get_if<Vec3>(&v)) return FromVec3(*v3, out), true;
  if (auto* v4 = std::get_if<Vec4>(&v)) return out[0] = v4->x, out[1] = v4->y, out[2] = v4->z, out[3] = v4->w, true;
  if (auto* q = std::get_if<Quat>(&v)) return FromQuat(*q, out), true;
  if (auto* col = std::get_if<Color>(&v)) return FromColor(*col, out), true;
  return false;
}

void PropertyBinding::Write(const float* v, std::vector<Ref<RectTransform>>& relayout) const {
  if (!Alive()) return;
  Component* c = component_.Get();
  // The whole value, with the one animated part put in when only one is.
  std::array<float, 4> w{};
  if (part_ >= 0) {
    // Reads the colour from the material that is written below, not from sharedMaterial as Read
    // does. If the two differ, parts set earlier by other bindings would otherwise be overwritten
    // with stale values.
    if (kind_ == Kind::MaterialColor)
      FromColor(static_cast<Renderer*>(c)->GetMaterial()->GetColor(name_), w.data());
    else
      Read(w.data());
    // With position (1, 2, 3), part 1 and v[0] = 9, the setter receives (1, 9, 3).
    w[static_cast<size_t>(part_)] = v[0];
  } else {
    std::copy_n(v, channels_, w.begin());
  }
  switch (kind_) {
    case Kind::None: return;
    // Flags switch above one half: 0.5 is still off, 0.51 is on.
    case Kind::Active: object_->SetActive(w[0] > 0.5f); return;
    case Kind::Enabled: static_cast<Behaviour*>(c)->SetEnabled(w[0] > 0.5f); return;
    case Kind::LocalPosition: static_cast<Transform*>(c)->SetLocalPosition({w[0], w[1], w[2]}); return;
    case Kind::LocalScale: static_cast<Transform*>(c)->SetLocalScale({w[0], w[1], w[2]}); return;
    case Kind::LocalEuler: static_cast<Transform*>(c)->SetLocalEulerAngles({w[0], w[1], w[2]}); return;
    case Kind::LocalRotation: static_cast<Transform*>(c)->SetLocalRotation(ToQuat(w.data())); return;
    case Kind::MaterialFloat: static_cast<Renderer*>(c)->GetMaterial()->SetFloat(name_, w[0]); return;
    case Kind::MaterialColor: static_cast<Renderer*>(c)->GetMaterial()->SetColor(name_, ToColor(w.data())); return;
    case Kind::BlendShape: static_cast<SkinnedMeshRenderer*>(c)->SetBlendShapeWeight(index_, w[0]); return;
    case Kind::Field: break;
  }
  Value value;
  // The value must hold the same alternative the field had when it was bound, hence the kind
  // recorded by Resolve.
  switch (valueKind_) {
    case ValueKind::Flag: value = w[0] > 0.5f; break;
    // Rounds to the nearest integer with halves away from zero, so 2.5 becomes 3 and -2.5 becomes
    // -3.
    case ValueKind::Integer: value = static_cast<int>(std::lround(w[0])); break;
    case ValueKind::Number: value = w[0]; break;
    case ValueKind::Vector2: value = Vec2(w[0], w[1]); break;
    case ValueKind::Vector3: value = Vec3(w[0], w[1], w[2]); break;
    case ValueKind::Vector4: value = Vec4(w[0], w[1], w[2], w[3]); break;
    case ValueKind::Colour: value = ToColor(w.data()); break;
    case ValueKind::Rotation: value = ToQuat(w.data()); break;
  }
  field_->Set(*c, value);
  // Added on each write without a search for duplicates, so a rect transform animated by two such
  // bindings appears twice.
  if (relayout_) relayout.emplace_back(static_cast<RectTransform*>(c));
}

}  // namespace platform
