#pragma once
// A book of the library shelf that slides out of the picture while another book is
// zoomed, and back to where it started afterwards.
//
// The way it slides, for a reference position P (the zoomed book's starting position),
// is tested in this order: P above the book's start → down; P below → up; on the same
// row, P to the right → left; P to the left → right; the same position → it stays.
// A slide moves 1 / `time` world units a second and stops `limit` units from the start
// on its axis (the last step lands on that point). The return eases towards the start
// (a fraction frame time / `time` of the way left each frame) and lands on it exactly
// once a step no longer brings the book closer or leaves less than 1e-5 units. A new slide or return replaces the
// running one. Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Transform.h"

class MoveBooks : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(MoveBooks, platform::Behaviour)
  static void Describe(platform::TypeBuilder<MoveBooks>& t);

  // The ways a book can slide.
  enum class Direction { None, Down, Up, Left, Right };
  // Which way a book that started at `start` slides away from `from` (see above).
  static Direction AwayFrom(const platform::Vec3& from, const platform::Vec3& start);

  // ---- set in the scene ----
  float limit = 5;    // how far the book slides away, in world units
  float time = 0.25f;  // seconds per world unit of sliding
  // When set, the book starts already slid away from this object's position.
  platform::Ref<platform::Transform> initialLookingPosition;

  platform::Vec3 init_pos{0, 0, 0};  // not copied: the position when the book started

  platform::Vec3 getInitPosition() const { return init_pos; }
  // Eases back to init_pos.
  void MoveToInitPosition();
  // Slides from where the book is now until it is `limit` away from init_pos.
  void MoveAwayFromPosition(const platform::Vec3& position);
  // Places the book at once `limit` away from init_pos.
  void ForcedMoveAwayFromPosition(const platform::Vec3& position);

  // Takes init_pos; with initialLookingPosition, slides away from it at once.
  void OnStart() override;

 private:
  static platform::Sequence Slide(platform::Ref<MoveBooks> self, Direction d);
  static platform::Sequence Return(platform::Ref<MoveBooks> self);
  void Replace(platform::Sequence next);
  platform::SequenceHandle running_;  // not copied: the slide or return under way
};
