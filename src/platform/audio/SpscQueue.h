#pragma once
// A bounded lock-free queue for exactly one producer thread and one consumer thread: the
// main thread sends the mixer its commands through it. Neither side ever waits or
// allocates; the storage is made once, with the queue.

#include <atomic>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace platform {

template <class T>
class SpscQueue {
  static_assert(std::is_trivially_copyable_v<T>, "items are copied in and out of the ring");

 public:
  // Room for capacity items; capacity is rounded up to a power of two.
  explicit SpscQueue(size_t capacity) : mask_(RoundUp(capacity) - 1), slots_(new T[mask_ + 1]) {}

  // Producer only. False, leaving the queue unchanged, when it is full.
  bool TryPush(const T& item) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - headCache_ > mask_) {
      headCache_ = head_.load(std::memory_order_acquire);
      if (tail - headCache_ > mask_) return false;
    }
    slots_[tail & mask_] = item;
    tail_.store(tail + 1, std::memory_order_release);  // publishes the item
    return true;
  }

  // Consumer only. False when the queue is empty.
  bool TryPop(T& item) {
    const size_t head = head_.load(std::memory_order_relaxed);
    if (head == tailCache_) {
      tailCache_ = tail_.load(std::memory_order_acquire);
      if (head == tailCache_) return false;
    }
    item = slots_[head & mask_];
    head_.store(head + 1, std::memory_order_release);  // hands the slot back
    return true;
  }

  size_t Capacity() const { return mask_ + 1; }

 private:
  static size_t RoundUp(size_t n) {
    size_t p = 1;
    while (p < n) p <<= 1;
    return p;
  }

  // Counters only grow; an index is a counter masked to the ring. The producer's and the
  // consumer's halves sit on separate cache lines so that they do not slow each other.
  const size_t mask_;
  const std::unique_ptr<T[]> slots_;
  alignas(64) std::atomic<size_t> tail_{0};  // written by the producer
  size_t headCache_ = 0;                     // the producer's last look at head_
  alignas(64) std::atomic<size_t> head_{0};  // written by the consumer
  size_t tailCache_ = 0;                     // the consumer's last look at tail_
};

}  // namespace platform
