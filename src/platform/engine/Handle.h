#pragma once
// Handles to engine items (scene objects and components) that read as empty once their
// target is destroyed. Each item owns a slot in the slot table; destroying the item bumps
// the slot's generation, so every handle to it goes empty at once and a stale handle can
// never reach freed memory or a newer item that reuses the slot.
//
// There is one slot table per process, as there is one engine: a handle kept in a
// class-wide field outlives the engine that made its target (tests run many engines one
// after another) and must then read as empty, not point into a freed table.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace platform {

class Item;

// The slot table. Main thread only.
class SlotTable {
 public:
  static SlotTable& Instance() {
    static SlotTable table;
    return table;
  }

  // Registers an item and returns its slot index; the item learns its generation.
  uint32_t Acquire(Item* item, uint32_t& generation);
  // Empties a slot: every handle that names it reads as empty from now on.
  void Release(uint32_t index);
  // The live item in a slot, or nullptr when the generation no longer matches.
  Item* Get(uint32_t index, uint32_t generation) const {
    if (index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    return s.generation == generation ? s.item : nullptr;
  }
  std::size_t LiveCount() const { return slots_.size() - free_.size(); }

 private:
  struct Slot {
    Item* item = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

// Common base of everything a handle can name. Not copyable: identity matters.
class Item {
 public:
  Item(const Item&) = delete;
  Item& operator=(const Item&) = delete;
  virtual ~Item();

  // True while the item is registered with an engine (between creation and destruction).
  bool Alive() const { return generation_ != 0; }

 protected:
  Item() = default;

 private:
  friend class Engine;
  template <class T> friend class Ref;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;  // 0: not registered
};

// A non-owning reference to an item of type T. Reads as empty (false, nullptr) once the
// target is destroyed. Cheap to copy; compare by identity.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: a null reference converts implicitly, as a pointer does
  Ref(T* item) {          // NOLINT: so does a live item
    if (item && item->Item::generation_ != 0) {
      index_ = item->Item::index_;
      generation_ = item->Item::generation_;
    }
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}  // NOLINT: upcast

  // The target, or nullptr when it is gone.
  T* Get() const {
    return generation_ ? static_cast<T*>(SlotTable::Instance().Get(index_, generation_)) : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace platform
