// Copies of objects and templates.

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace platform {

// Copies live object trees and builds objects from registered templates, both inside Build, so
// nothing wakes until all fields are set. Copying takes two passes: CloneTree recursively makes
// the objects and copies field values, recording each original and its copy in a shared map, then
// Instantiate uses the full map to redirect references.
Object* Engine::CloneTree(const Object& src, Transform* parent, RefRemap& map) {
  const Transform* st = src.GetTransform();
  auto transform = st->GetType().Create();
  auto* t = dynamic_cast<Transform*>(transform.release());
  Object* copy = CreateObjectWith(src.Name(), nullptr, std::unique_ptr<Transform>(t));
  copy->tag_ = src.tag_;
  copy->layer_ = src.layer_;
  map[&src] = copy;
  map[st] = t;
  st->GetType().ForEachField([&](const FieldInfo& f) { f.Copy(*t, *st); });
  if (parent) Reparent(*t, parent);
  copy->activeSelf_ = src.activeSelf_;
  ApplyActivation(*copy);
  // Slot 0 is the transform, already made above.
  for (size_t i = 1; i < src.components_.size(); ++i) {
    const Component& sc = *src.components_[i];
    if (sc.destroying_) continue;
    std::unique_ptr<Component> cc = sc.GetType().Create();
    const Component* made = cc.get();
    // A class that doesn't declare itself may report its base's type, and Create would then make a
    // base object lacking the derived fields.
    if (!made || typeid(*made) != typeid(sc)) {
      log_.Error("cannot copy a component of '" + src.Name() + "': its type does not declare itself");
      continue;
    }
    Component* raw = AddComponent(*copy, std::move(cc));
    sc.GetType().ForEachField([&](const FieldInfo& f) { f.Copy(*raw, sc); });
    map[&sc] = raw;
  }
  for (int i = 0; i < st->ChildCount(); ++i) {
    const Object& child = *st->GetChild(i)->GetObject();
    if (!child.destroying_) CloneTree(child, t, map);
  }
  if (auto* rect = dynamic_cast<RectTransform*>(t)) rect->Layout();
  return copy;
}

Object* Engine::Instantiate(const Object& original, Transform* parent) {
  Object* copy = nullptr;
  Build([&] {
    RefRemap map;
    copy = CloneTree(original, parent, map);
    copy->name_ += "(Clone)";
    // Remapping waits for the whole tree, since a field may refer to a child or sibling cloned
    // later.
    for (auto& [from, to] : map)
      if (auto* c = dynamic_cast<Component*>(to)) c->GetType().ForEachField([&](const FieldInfo& f) { f.Remap(*c, map); });
  });
  return copy;
}

Object* Engine::Instantiate(const Template& t, Transform* parent) {
  Object* root = nullptr;
  Build([&] {
    root = t.build(*this, parent);
    if (root) root->name_ += "(Clone)";
  });
  return root;
}

void Engine::RegisterTemplate(std::string path, std::function<Object*(Engine&, Transform*)> build) {
  Template t{path, std::move(build)};
  // Registering a path again replaces its template in place, so pointers from LoadTemplate then
  // see the new one.
  templates_[std::move(path)] = std::move(t);
}

const Template* Engine::LoadTemplate(const std::string& path) const {
  auto it = templates_.find(path);
  return it == templates_.end() ? nullptr : &it->second;
}

}  // namespace platform
