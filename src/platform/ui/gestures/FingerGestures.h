#pragma once
// Finger gestures: the fingers on the screen, as a gesture (a drag with two fingers, say)
// reads them, and the elements such a gesture may require to be selected.
//
// A finger counts as over the user interface when its press landed on an element that
// takes pointer events (see EventSystem::Raycast). A FingerSelectable is selected while a
// finger that went down on it (or on an element under it) is still down. The service
// follows the fingers at the Input phase, after the event system and before touch
// picking; fingers already down when it is first used count as over nothing. The mouse is
// not a finger. Main thread only.

#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace platform {

class FingerSelectable;

struct Finger {
  int id = 0;
  Vec2 position{0, 0};       // screen pixels from the bottom left corner
  Vec2 delta{0, 0};          // movement since the previous frame
  Vec2 startPosition{0, 0};  // where it went down
  bool startedOverUi = false;
  Ref<FingerSelectable> selected;  // what its press selected, if anything
};

class FingerGestures final : public EngineService {
 public:
  // Handlers of the Input phase run by priority: the event system at 0, touch picking at 10.
  static constexpr int kInputPriority = 5;

  explicit FingerGestures(Engine& engine);

  // Every finger on the screen, in the order they went down.
  const std::vector<Finger>& Fingers() const { return fingers_; }

  // The fingers a gesture uses, or none at all (nullopt) when its filter is not met:
  //   - with a required selectable: nullopt unless it is selected; the fingers are those
  //     that selected it (they are over the interface, being over it, and still count);
  //   - otherwise every finger, less those over the user interface when ignoreOverUi;
  //   - nullopt when no finger is left, or when requiredCount > 0 and not exactly that
  //     many are.
  std::optional<std::vector<Finger>> GetFingers(bool ignoreOverUi, int requiredCount,
                                                const FingerSelectable* requiredSelectable) const;

  // The combined movement of fingers since the previous frame: the mean of their moves
  // (a finger that joins does not make the group jump). 0 for no fingers.
  static Vec2 ScreenDelta(const std::vector<Finger>& fingers);

 private:
  void Update();
  Engine& engine_;
  std::vector<Finger> fingers_;
};

// An element that a finger gesture may require to be selected (see above).
class FingerSelectable : public Behaviour {
 public:
  TAVIK_COMPONENT(FingerSelectable, Behaviour)
  static void Describe(TypeBuilder<FingerSelectable>&) {}

  // True while a finger that went down on it is still down.
  bool IsSelected() const;
  void OnCreate() override;
};

}  // namespace platform
