/*
 * Replays queued pointer events into one steady state per frame. The feeding methods here just
 * append to queue_; Update, which the constructor hooks into the Input phase, clears the one-frame
 * values, applies the events in order to the pointer and the touch list, and leaves in queue_ what
 * has to wait. Handlers run last, so they read finished state. The phase callback holds this
 * object's address, which is why the destructor must remove it.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace platform {

Input::Input(Engine& engine) : engine_(engine) {
  phaseId_ = engine_.AddFramePhase(FramePhase::Input, [this] { Update(); });
}

Input::~Input() { engine_.RemoveFramePhase(phaseId_); }

void Input::QueueMouseDown(Vec2 p) { queue_.push_back({Event::MouseDown, -1, p}); }
void Input::QueueMouseMove(Vec2 p) { queue_.push_back({Event::MouseMove, -1, p}); }
void Input::QueueMouseUp(Vec2 p) { queue_.push_back({Event::MouseUp, -1, p}); }
void Input::QueueFingerDown(int id, Vec2 p) { queue_.push_back({Event::FingerDown, id, p}); }
void Input::QueueFingerMove(int id, Vec2 p) { queue_.push_back({Event::FingerMove, id, p}); }
void Input::QueueFingerUp(int id, Vec2 p) { queue_.push_back({Event::FingerUp, id, p}); }

void Input::AddHandler(int priority, std::function<void()> handler) {
  handlers_.emplace_back(priority, std::move(handler));
  // Stable, so handlers of equal priority run in the order they were added.
  std::stable_sort(handlers_.begin(), handlers_.end(), [](auto& a, auto& b) { return a.first < b.first; });
  handlersChanged_ = true;
}

void Input::Update() {
  // Fingers that ended last frame are gone; the others stand still until they move.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = Touch::Phase::Stationary;
    t.deltaPosition = {0, 0};
  }
  downThisFrame_ = upThisFrame_ = false;
  // Taken before any event is applied, so delta_ spans all the pointer movement of this frame.
  lastPosition_ = position_;
  wheel_ = pendingWheel_;
  pendingWheel_ = 0;

  auto finger = [&](int id) -> Touch* {
    for (Touch& t : touches_)
      if (t.fingerId == id) return &t;
    return nullptr;
  };
  // One press and one release of the primary pointer are taken per frame; a later one in
  // the same frame waits for the next, so that no click is lost.
  std::vector<Event> later;
  bool pressTaken = false, releaseTaken = false;
  for (const Event& e : queue_) {
    // Once one event waits, those behind it wait too, which keeps their order. With mouse down,
    // up, down, up queued, this frame takes the first pair and the next frame the second.
    if (!later.empty()) {
      later.push_back(e);
      continue;
    }
    switch (e.kind) {
      case Event::MouseDown:
        if (pressTaken || releaseTaken) { later.push_back(e); break; }
        pointerIsFinger_ = false;
        held_ = downThisFrame_ = pressTaken = true;
        position_ = e.position;
        break;
      case Event::MouseMove:
        // A mouse move is ignored while a finger drives the pointer; after that finger lifts,
        // primaryFinger_ is -1 and the mouse may move it again.
        if (!pointerIsFinger_ || primaryFinger_ < 0) position_ = e.position;
        break;
      case Event::MouseUp:
        if (releaseTaken || !held_) { if (releaseTaken) later.push_back(e); break; }
        position_ = e.position;
        held_ = false;
        upThisFrame_ = releaseTaken = true;
        break;
      case Event::FingerDown: {
        if (finger(e.finger)) break;
        const bool primary = primaryFinger_ < 0 && !held_;
        if (primary && (pressTaken || releaseTaken)) { later.push_back(e); break; }
        touches_.push_back({e.finger, e.position, {0, 0}, Touch::Phase::Began});
        if (primary) {
          primaryFinger_ = e.finger;
          pointerIsFinger_ = true;
          held_ = downThisFrame_ = pressTaken = true;
          position_ = e.position;
        }
        break;
      }
      case Event::FingerMove:
        if (Touch* t = finger(e.finger)) {
          // Adds up, since several moves may come in one frame: x going 10 to 14 to 20 gives 10.
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          // Began outlasts moves in the same frame, or readers would miss the finger's start.
          if (t->phase != Touch::Phase::Began) t->phase = Touch::Phase::Moved;
          if (e.finger == primaryFinger_) position_ = e.position;
        }
        break;
      case Event::FingerUp:
        if (Touch* t = finger(e.finger)) {
          if (e.finger == primaryFinger_ && releaseTaken) { later.push_back(e); break; }
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          t->phase = Touch::Phase::Ended;
          if (e.finger == primaryFinger_) {
            primaryFinger_ = -1;
            position_ = e.position;
            held_ = false;
            upThisFrame_ = releaseTaken = true;
          }
        }
        break;
    }
  }
  queue_ = std::move(later);
  // Done before the handlers run, so that a claim one of them makes stays until the next press.
  if (downThisFrame_) pressClaimed_ = false;
  delta_ = position_ - lastPosition_;
  if (handlersChanged_) {
    running_ = handlers_;
    handlersChanged_ = false;
  }
  for (const auto& [priority, handler] : running_) handler();
}

}  // namespace platform
