#pragma once
// Components that describe themselves. Every component type declares its fields and its
// named operations in a small table (its static Describe function). The engine uses the
// table to copy objects (field values copied, references inside the copied tree remapped
// to the copy), and animation curves, clip events and the script runner use it to reach
// fields and operations by name.
//
// A data member that the table leaves out is not copied: mark it so on its line or in the
// comment above its block, "// not copied: REASON" (run-time state). The test
// source.fields_described (tools/fieldcheck) fails on any member that is neither.
//
//   class Door : public Behaviour {
//    public:
//     TAVIK_COMPONENT(Door, Behaviour)
//     static void Describe(TypeBuilder<Door>& t) {
//       t.Field("openAngle", &Door::openAngle).Field("hinge", &Door::hinge).Op("Open", &Door::Open);
//     }
//     float openAngle = 90;
//     Ref<Object> hinge;
//     void Open();
//   };

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace platform {

class Component;

// A field value as seen from outside its component.
using Value = std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Vec4, Quat, Color>;

// Old item to new item, for the references of a copied tree.
using RefRemap = std::unordered_map<const Item*, Item*>;

struct FieldInfo {
  std::string name;
  virtual ~FieldInfo() = default;
  // Copies this field from src to dst (both of the declaring type or derived from it).
  virtual void Copy(Component& dst, const Component& src) const = 0;
  // Points references that name an item of the copied tree at its copy.
  virtual void Remap(Component& /*c*/, const RefRemap& /*map*/) const {}
  // The value as a Value, or monostate when the field's type has no Value form.
  virtual Value Get(const Component& /*c*/) const { return {}; }
  // Sets from a Value; false when the kinds do not match.
  virtual bool Set(Component& /*c*/, const Value& /*v*/) const { return false; }
};

struct OpInfo {
  std::string name;
  // Calls the operation; its argument, if it takes one, comes from the Value.
  std::function<void(Component&, const Value&)> call;
};

// The per-frame entry points a type overrides, as bits: the engine calls each only on the
// behaviours that have one.
constexpr uint8_t kEntryFixedUpdate = 1;
constexpr uint8_t kEntryUpdate = 2;
constexpr uint8_t kEntryLateUpdate = 4;
constexpr uint8_t kEntryApplicationPause = 8;
constexpr uint8_t kEntryAll = 15;

class TypeInfo {
 public:
  const std::string& Name() const { return name_; }
  const TypeInfo* Base() const { return base_; }
  // True when this type is t or derives from it.
  bool IsA(const TypeInfo& t) const;
  // A new component of this type with default field values.
  std::unique_ptr<Component> Create() const { return create_(); }
  // Fields and operations of this type and its bases, searched from the most derived.
  const FieldInfo* FindField(std::string_view name) const;
  const OpInfo* FindOp(std::string_view name) const;
  // Calls f for every field of this type and its bases, the bases first.
  void ForEachField(const std::function<void(const FieldInfo&)>& f) const;
  // The per-frame entry points (kEntry... bits) that the exact type `exact` overrides. A type that does not
  // declare itself (its GetType is its base's) is taken to override them all.
  uint8_t Entries(const std::type_info& exact) const { return exact == *exact_ ? entries_ : kEntryAll; }

 private:
  template <class T> friend class TypeBuilder;
  template <class T> friend const TypeInfo& TypeOf();
  std::string name_;
  const TypeInfo* base_ = nullptr;
  std::function<std::unique_ptr<Component>()> create_;
  const std::type_info* exact_ = nullptr;
  uint8_t entries_ = kEntryAll;
  std::vector<std::unique_ptr<FieldInfo>> fields_;
  std::vector<OpInfo> ops_;
};

namespace detail {

template <class M> struct IsRef : std::false_type {};
template <class U> struct IsRef<Ref<U>> : std::true_type {};
template <class M> struct IsRefList : std::false_type {};
template <class U> struct IsRefList<std::vector<Ref<U>>> : std::true_type {};

template <class U>
void RemapOne(Ref<U>& r, const RefRemap& map) {
  if (U* target = r.Get()) {
    auto it = map.find(target);
    if (it != map.end()) r = Ref<U>(static_cast<U*>(it->second));
  }
}

template <class T, class M>
struct MemberField final : FieldInfo {
  M T::*member;
  explicit MemberField(M T::*m) : member(m) {}
  static T& Of(Component& c) { return static_cast<T&>(c); }
  static const T& Of(const Component& c) { return static_cast<const T&>(c); }

  void Copy(Component& dst, const Component& src) const override { Of(dst).*member = Of(src).*member; }
  void Remap(Component& c, const RefRemap& map) const override {
    if constexpr (IsRef<M>::value) {
      RemapOne(Of(c).*member, map);
    } else if constexpr (IsRefList<M>::value) {
      for (auto& r : Of(c).*member) RemapOne(r, map);
    } else if constexpr (requires(M& m) { m.RemapRefs(map); }) {
      (Of(c).*member).RemapRefs(map);  // a value that holds references of its own (an event's actions)
    }
  }
  Value Get(const Component& c) const override {
    const M& v = Of(c).*member;
    if constexpr (std::is_enum_v<M>) {
      return static_cast<int>(v);
    } else if constexpr (std::is_constructible_v<Value, M> && !std::is_same_v<M, double>) {
      return Value(v);
    } else {
      return {};
    }
  }
  bool Set(Component& c, const Value& v) const override {
    M& dst = Of(c).*member;
    if constexpr (std::is_enum_v<M>) {
      if (auto* i = std::get_if<int>(&v)) return dst = static_cast<M>(*i), true;
    } else if constexpr (std::is_same_v<M, float>) {
      if (auto* f = std::get_if<float>(&v)) return dst = *f, true;
      if (auto* i = std::get_if<int>(&v)) return dst = static_cast<float>(*i), true;
    } else if constexpr (std::is_same_v<M, int>) {
      if (auto* i = std::get_if<int>(&v)) return dst = *i, true;
    } else if constexpr (std::is_constructible_v<Value, M>) {
      if (auto* x = std::get_if<M>(&v)) return dst = *x, true;
    }
    return false;
  }
};

template <class T, class Arg>
void CallWith(T& obj, void (T::*fn)(Arg), const Value& v) {
  using A = std::remove_cvref_t<Arg>;
  if constexpr (std::is_same_v<A, float>) {
    if (auto* i = std::get_if<int>(&v)) return (obj.*fn)(static_cast<float>(*i));
  }
  if (auto* a = std::get_if<A>(&v)) return (obj.*fn)(*a);
  (obj.*fn)(A{});
}

// Which per-frame entry points T overrides: a member pointer to one T inherits unchanged
// names Component as its class.
template <class T>
constexpr uint8_t Overrides() {
  uint8_t bits = 0;
  if constexpr (!std::is_same_v<decltype(&T::OnFixedUpdate), void (Component::*)()>) bits |= kEntryFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>) bits |= kEntryUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>) bits |= kEntryLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)>)
    bits |= kEntryApplicationPause;
  return bits;
}

}  // namespace detail

// Builds the table of one component type; passed to T::Describe.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  template <class M>
  TypeBuilder& Field(std::string name, M T::*member) {
    auto f = std::make_unique<detail::MemberField<T, M>>(member);
    f->name = std::move(name);
    info_.fields_.push_back(std::move(f));
    return *this;
  }
  TypeBuilder& Op(std::string name, void (T::*fn)()) {
    info_.ops_.push_back({std::move(name), [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class Arg>
  TypeBuilder& Op(std::string name, void (T::*fn)(Arg)) {
    info_.ops_.push_back(
        {std::move(name), [fn](Component& c, const Value& v) { detail::CallWith(static_cast<T&>(c), fn, v); }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

// The table of type T, built on first use from T::kTypeName, T::Base and T::Describe.
template <class T>
const TypeInfo& TypeOf() {
  static const TypeInfo info = [] {
    TypeInfo t;
    t.name_ = std::string(T::kTypeName);
    if constexpr (requires { typename T::Base; }) t.base_ = &TypeOf<typename T::Base>();
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      t.create_ = [] { return std::unique_ptr<Component>(new T()); };
    } else {
      t.create_ = [] { return std::unique_ptr<Component>(); };
    }
    t.exact_ = &typeid(T);
    t.entries_ = detail::Overrides<T>();
    if constexpr (requires(TypeBuilder<T>& b) { T::Describe(b); }) {
      TypeBuilder<T> b(t);
      T::Describe(b);
    }
    return t;
  }();
  return info;
}

}  // namespace platform

// Declares a component type to the engine: its name, its base and its type table.
#define TAVIK_COMPONENT(Type, BaseType)                                    \
  using Base = BaseType;                                                   \
  static constexpr std::string_view kTypeName = #Type;                     \
  const ::platform::TypeInfo& GetType() const override { return ::platform::TypeOf<Type>(); }
