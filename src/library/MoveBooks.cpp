/*
 * Slides a book out of the way of a position and brings it back. Every target is measured from
 * init_pos, which OnStart records, so repeated moves do not add up. Slide and Return run as
 * sequences, one step per frame, and Replace lets only one of them run at a time.
 */
#include "library/MoveBooks.h"

#include <algorithm>

#include "platform/engine/Engine.h"

using platform::Ref;
using platform::Sequence;
using platform::Vec3;

namespace {

constexpr float kLanded = 1e-5f;  // world units: far below a pixel

// The unit step of a direction in the shelf's plane.
Vec3 Step(MoveBooks::Direction d) {
  switch (d) {
    case MoveBooks::Direction::Down: return {0, -1, 0};
    case MoveBooks::Direction::Up: return {0, 1, 0};
    case MoveBooks::Direction::Left: return {-1, 0, 0};
    case MoveBooks::Direction::Right: return {1, 0, 0};
    case MoveBooks::Direction::None: break;
  }
  return {0, 0, 0};
}

}  // namespace

void MoveBooks::Describe(platform::TypeBuilder<MoveBooks>& t) {
  using T = MoveBooks;
  t.Field("limit", &T::limit)
      .Field("time", &T::time)
      .Field("initialLookingPosition", &T::initialLookingPosition)
      .Op("MoveToInitPosition", &T::MoveToInitPosition);
}

// Height decides first; x counts only when both heights are exactly equal. With start (0, 0), a
// position at (3, 1) gives Down, and one at (3, 0) gives Left.
MoveBooks::Direction MoveBooks::AwayFrom(const Vec3& from, const Vec3& start) {
  if (from.y > start.y) return Direction::Down;
  if (from.y < start.y) return Direction::Up;
  if (from.x > start.x) return Direction::Left;
  if (from.x < start.x) return Direction::Right;
  return Direction::None;
}

void MoveBooks::OnStart() {
  init_pos = GetTransform()->Position();
  if (initialLookingPosition) ForcedMoveAwayFromPosition(initialLookingPosition->Position());
}

void MoveBooks::ForcedMoveAwayFromPosition(const Vec3& position) {
  // Jumps there in one step, without a sequence.
  GetTransform()->SetPosition(init_pos + Step(AwayFrom(position, init_pos)) * limit);
}

void MoveBooks::MoveAwayFromPosition(const Vec3& position) {
  Replace(Slide(this, AwayFrom(position, init_pos)));
}

void MoveBooks::MoveToInitPosition() { Replace(Return(this)); }

void MoveBooks::Replace(Sequence next) {
  // Stopping the earlier move first keeps two sequences from pulling the book in different
  // directions.
  StopSequence(running_);
  running_ = StartSequence(std::move(next));
}

Sequence MoveBooks::Slide(Ref<MoveBooks> self, Direction d) {
  if (!self || d == Direction::None) co_return;
  const Vec3 step = Step(d);
  const int axis = step.x != 0 ? 0 : 1;
  const float sign = step[axis];
  const float end = self->init_pos[axis] + sign * self->limit;
  Vec3 p = self->GetTransform()->Position();
  // Still short of the end on the sliding axis.
  while (self && (p[axis] - end) * sign < 0) {
    const float dt = self->GetEngine().GetTime().deltaTime;
    // time is the seconds per world unit: with 0.5, a frame of 0.02 s moves 0.04 units. At zero or
    // below, one step covers the whole limit.
    const float move = self->time > 0 ? dt / self->time : self->limit;
    p[axis] += sign * move;
    // Cuts an overshoot back to the exact end, which also ends the loop.
    if ((p[axis] - end) * sign > 0) p[axis] = end;
    self->GetTransform()->SetPosition(p);
    co_await platform::NextFrame();
  }
}

Sequence MoveBooks::Return(Ref<MoveBooks> self) {
  while (self) {
    platform::Transform* t = self->GetTransform();
    const Vec3 from = t->Position();
    const Vec3 target = self->init_pos;
    if (from == target) co_return;
    const float dt = self->GetEngine().GetTime().deltaTime;
    // A share of the remaining distance, so the book slows as it nears its start: with time 0.5, a
    // frame of 0.02 s covers 4% of what is left. The clamp keeps a long frame from overshooting.
    const float part = self->time > 0 ? std::clamp(dt / self->time, 0.0f, 1.0f) : 1.0f;
    Vec3 to = from + (target - from) * part;
    // Close to the start the eased step rounds to no progress (or crawls through tiny
    // values towards a zero coordinate): there it lands.
    const float left = glm::distance(to, target);
    // The test on part keeps a frame with no elapsed time from counting as stalled and landing the
    // book early. Landing copies target exactly, so the equality test above ends the sequence.
    if (part > 0 && (left >= glm::distance(from, target) || left < kLanded)) to = target;
    t->SetPosition(to);
    co_await platform::NextFrame();
  }
}
