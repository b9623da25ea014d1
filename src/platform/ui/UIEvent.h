#pragma once
// Actions run when something happens in the user interface: a click, a changed value, an
// event trigger's entry. An event holds actions of two kinds:
//
//   persistent  bound in the scene (a scene builder, a template): they stay when the added
//               actions are removed, and a copy of the object keeps them; an action bound
//               to a named operation of a component of the copied tree calls the copy's
//               component.
//   added       added while running (AddListener): removed one by one by id, or all at
//               once by RemoveAllListeners, which never takes a persistent action.
//
// An action may have an owner (an object or a component). An action whose owner has been
// destroyed, or whose owner's object is being destroyed, is dropped, never called: a
// screen that adds an action to a button that outlives it need not remove it.
//
// Invoke runs the list as it was when the invocation began, persistent actions first,
// each kind in the order added: an action may add or remove actions of its own event
// while it runs (what it adds runs next time; what it removes still runs this time,
// unless it is owned by something destroyed). An exception thrown by one action is
// logged and the next action runs. Main thread only.
//
//   button->onClick.AddPersistentListener(*door, "Open");         // a named operation
//   auto id = button->onClick.AddListener(*this, [this] { Back(); });
//   button->onClick.RemoveListener(id);

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Reflection.h"

namespace platform {

// Names one action of one event; 0 names none.
using ActionId = uint64_t;

namespace detail {
// True while the owner lives and its object is not being destroyed.
bool ActionOwnerAlive(const Ref<Item>& owner);
// Calls a named operation; logs an error when the target has no such operation.
void CallOperation(Component& target, const std::string& op, const Value& arg);
void ReportMissingOperation(const Component& target, const std::string& op);
// Logs an exception that escaped an action.
void ReportActionError(const char* what);
}  // namespace detail

template <class... Args>
class UIEvent {
 public:
  using Function = std::function<void(Args...)>;

  UIEvent() = default;
  // Copies take the persistent actions only: added ones belong to the running object.
  UIEvent(const UIEvent& o) { CopyPersistentFrom(o); }
  UIEvent& operator=(const UIEvent& o) {
    if (this != &o) {
      persistent_.clear();
      added_.clear();
      CopyPersistentFrom(o);
    }
    return *this;
  }
  // Moves take every action (a list of events that grows keeps its added actions).
  UIEvent(UIEvent&& o) noexcept
      : persistent_(std::move(o.persistent_)), added_(std::move(o.added_)), nextId_(o.nextId_) {}
  UIEvent& operator=(UIEvent&& o) noexcept {
    if (this != &o) {
      persistent_ = std::move(o.persistent_);
      added_ = std::move(o.added_);
      nextId_ = o.nextId_;
    }
    return *this;
  }
  ~UIEvent() { *alive_ = false; }

  // ---- persistent (scene-bound) actions ----
  ActionId AddPersistentListener(Function f) { return Push(persistent_, std::move(f), nullptr, false); }
  ActionId AddPersistentListener(Item& owner, Function f) { return Push(persistent_, std::move(f), &owner, true); }
  // Calls target's operation `op` (see Describe); it gets `arg`, or, for an event with one
  // argument that a Value can hold, the event's argument when `arg` is empty. Returns 0 and
  // logs an error when the target has no such operation.
  ActionId AddPersistentListener(Component& target, std::string op, Value arg = {}) {
    if (!target.GetType().FindOp(op)) {
      detail::ReportMissingOperation(target, op);
      return 0;
    }
    auto e = std::make_shared<Entry>();
    e->id = nextId_++;
    e->owner = &target;
    e->hasOwner = true;
    e->op = std::move(op);
    e->arg = std::move(arg);
    persistent_.push_back(std::move(e));
    return persistent_.back()->id;
  }

  // ---- actions added while running ----
  ActionId AddListener(Function f) { return Push(added_, std::move(f), nullptr, false); }
  // The action is dropped once owner is destroyed.
  ActionId AddListener(Item& owner, Function f) { return Push(added_, std::move(f), &owner, true); }
  // Removes one added action; an unknown id or that of a persistent action does nothing.
  void RemoveListener(ActionId id) {
    std::erase_if(added_, [id](const auto& e) { return e->id == id; });
  }
  // Removes every added action; the persistent ones stay.
  void RemoveAllListeners() { added_.clear(); }

  // How many actions of each kind would run (owners alive).
  int PersistentCount() const { return Live(persistent_); }
  int ListenerCount() const { return Live(added_); }

  void Invoke(Args... args) {
    std::vector<std::shared_ptr<Entry>> run(persistent_);
    run.insert(run.end(), added_.begin(), added_.end());
    const std::shared_ptr<bool> alive = alive_;
    bool dropped = false;
    for (const auto& e : run) {
      if (e->hasOwner && !detail::ActionOwnerAlive(e->owner)) {
        dropped = true;
        continue;
      }
      try {
        if (!e->op.empty()) {
          CallOp(*e, args...);
        } else if (e->fn) {
          e->fn(args...);
        }
      } catch (const std::exception& ex) {
        detail::ReportActionError(ex.what());
      } catch (...) {
        detail::ReportActionError("unknown error");
      }
      if (!*alive) return;  // an action destroyed the event's owner at once
    }
    if (dropped) {
      auto dead = [](const auto& e) { return e->hasOwner && !detail::ActionOwnerAlive(e->owner); };
      std::erase_if(persistent_, dead);
      std::erase_if(added_, dead);
    }
  }

  // Points persistent actions at the copies of the items they name (object copies).
  void RemapRefs(const RefRemap& map) {
    for (auto& e : persistent_) detail::RemapOne(e->owner, map);
  }

 private:
  struct Entry {
    ActionId id = 0;
    Function fn;
    Ref<Item> owner;
    bool hasOwner = false;
    std::string op;  // a named operation of the owner, when not empty
    Value arg;
  };

  ActionId Push(std::vector<std::shared_ptr<Entry>>& list, Function f, Item* owner, bool hasOwner) {
    auto e = std::make_shared<Entry>();
    e->id = nextId_++;
    e->fn = std::move(f);
    e->owner = owner;
    e->hasOwner = hasOwner;
    list.push_back(std::move(e));
    return list.back()->id;
  }

  void CopyPersistentFrom(const UIEvent& o) {
    for (const auto& e : o.persistent_) persistent_.push_back(std::make_shared<Entry>(*e));
    nextId_ = o.nextId_;
  }

  static int Live(const std::vector<std::shared_ptr<Entry>>& list) {
    int n = 0;
    for (const auto& e : list) n += !e->hasOwner || detail::ActionOwnerAlive(e->owner);
    return n;
  }

  template <class... A>
  static void CallOp(const Entry& e, A&... args) {
    auto* target = dynamic_cast<Component*>(e.owner.Get());
    if (!target) return;
    Value arg = e.arg;
    if constexpr (sizeof...(A) == 1) {
      if (std::holds_alternative<std::monostate>(arg)) arg = EventValue(args...);
    }
    detail::CallOperation(*target, e.op, arg);
  }
  template <class A>
  static Value EventValue(A& a) {
    if constexpr (std::is_constructible_v<Value, std::remove_cvref_t<A>>)
      return Value(a);
    else
      return {};
  }

  std::vector<std::shared_ptr<Entry>> persistent_;
  std::vector<std::shared_ptr<Entry>> added_;
  ActionId nextId_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
