/*
 * Hands out table slots, reusing the last freed one before growing; Release leaves the raised
 * generation in the slot, and the next Acquire gives that number to its new item.
 */
#include "platform/engine/Handle.h"

namespace platform {

Item::~Item() = default;


uint32_t SlotTable::Acquire(Item* item, uint32_t& generation) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].item = item;
  generation = slots_[index].generation;
  return index;
}

void SlotTable::Release(uint32_t index) {
  Slot& s = slots_[index];
  s.item = nullptr;
  if (++s.generation == 0) s.generation = 1;  // 0 means "not registered"
  free_.push_back(index);
}

}  // namespace platform
