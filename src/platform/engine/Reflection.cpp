/*
 * Walks the base_ chain from a type towards its root, so type tests and name lookups also cover
 * what the bases declare.
 */
#include "platform/engine/Reflection.h"

#include "platform/engine/Component.h"

namespace platform {

bool TypeInfo::IsA(const TypeInfo& t) const {
  // Comparing addresses is enough because TypeOf keeps one static TypeInfo per type.
  for (const TypeInfo* p = this; p; p = p->base_)
    if (p == &t) return true;
  return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  for (const TypeInfo* p = this; p; p = p->base_)
    for (const auto& f : p->fields_)
      if (f->name == name) return f.get();
  return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view name) const {
  for (const TypeInfo* p = this; p; p = p->base_)
    for (const auto& op : p->ops_)
      if (op.name == name) return &op;
  return nullptr;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& f) const {
  // The recursion reaches the root type before any field is passed on.
  if (base_) base_->ForEachField(f);
  for (const auto& field : fields_) f(*field);
}

}  // namespace platform
