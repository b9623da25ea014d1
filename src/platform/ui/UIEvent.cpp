/*
 * The parts of an event's work that do not depend on its argument types: judging whether an
 * action's owner still counts as alive, calling an operation by name, and logging failures.
 */
#include "platform/ui/UIEvent.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace platform::detail {

// An owner that is neither an Object nor a Component has no transform to climb, so a live handle
// is enough. Otherwise one ancestor being destroyed rules the owner out too.
bool ActionOwnerAlive(const Ref<Item>& owner) {
  Item* item = owner.Get();
  if (!item) return false;
  const Object* o = dynamic_cast<const Object*>(item);
  if (const auto* c = dynamic_cast<const Component*>(item)) o = c->GetObject();
  // Destruction completes at the end of the frame; an owner on its way out is already gone.
  for (const Transform* t = o ? o->GetTransform() : nullptr; t; t = t->Parent())
    if (t->GetObject()->IsDestroying()) return false;
  return true;
}

void CallOperation(Component& target, const std::string& op, const Value& arg) {
  if (const OpInfo* info = target.GetType().FindOp(op))
    info->call(target, arg);
  else
    ReportMissingOperation(target, op);
}

void ReportMissingOperation(const Component& target, const std::string& op) {
  CurrentLog().Error("<ui> an action names the operation '" + op + "', which " + target.GetType().Name() +
                     " on '" + target.Name() + "' does not have");
}

void ReportActionError(const char* what) { CurrentLog().Error(std::string("<ui> an action failed: ") + what); }

}  // namespace platform::detail
