#pragma once
// Components and their entry points.
//
// The life of a component, in the order the engine calls it:
//
//   OnCreate        once, when its object is first active in the hierarchy: at once for
//                   an object added outside a scene or template build, else when the
//                   build ends (after every field of the built tree is set).
//   OnEnable        after OnCreate, and whenever the behaviour becomes enabled while its
//                   object is active in the hierarchy.
//   OnStart         once, before the first frame step in which the behaviour is enabled.
//   -- every frame --
//   (input)         the backend's input is read; pointer events and touches are delivered.
//   OnFixedUpdate   zero or more times: the fixed 0.02 s physics steps that catch up with
//                   the frame's time.
//   OnUpdate        the frame step; then timed sequences waiting for the next frame, for
//                   seconds or for a condition resume.
//   (animation)     animation controllers sample their clips.
//   OnLateUpdate    after animation: overrides of the animated pose.
//   (drawing)       the backend draws the frame.
//                   Sequences waiting for the end of the frame resume.
//   (destruction)   objects and components destroyed during the frame get OnDisable (if
//                   enabled) and OnDestroy, then are freed; handles to them go empty.
//   (scene load)    a requested scene load replaces the loaded scenes.
//   -- between frames --
//   OnApplicationPause(true/false) when the application loses or regains the foreground.
//   OnTouchDown / OnTouchUp  a press on the object's collider and the release of that press
//                   (delivered during the Input phase, before the frame's steps).
//   OnDisable       whenever an enabled behaviour is disabled or its object deactivated;
//                   deactivation also stops the object's timed sequences.
//   OnDestroy       once, for components that got OnCreate.
//
// An object destroyed during its own OnCreate gets no further entry points, nor do its
// children. An exception thrown out of an entry point ends that call only: the engine
// logs it as an error naming the component and its object and goes on with the frame.
//
// Any entry point may destroy objects (at the end of the frame or at once), make them and
// move them, its own included; what is destroyed at once gets OnDisable and OnDestroy and
// its handles empty before the call returns. While a tree is being destroyed (inside its
// OnDisable and OnDestroy) it keeps its shape: nothing moves into or out of it (an error
// says so), and an object made under it goes to the root of the active scene. While the
// loaded scenes are replaced, the active scene is already the incoming one.

#include <array>
#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Sequence.h"

namespace platform {

class Engine;
class Object;
struct Routine;
class Transform;
struct PointerEvent;

class Component : public Item {
 public:
  static constexpr std::string_view kTypeName = "Component";
  virtual const TypeInfo& GetType() const { return TypeOf<Component>(); }

  // The object this component is attached to; never null while the component is alive.
  Object* GetObject() const { return object_; }
  Transform* GetTransform() const;
  Engine& GetEngine() const;
  const std::string& Name() const;  // the object's name

  // Entry points; see the order above. All are called on the main thread.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnFixedUpdate() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  // The rect transform of this object changed size.
  virtual void OnRectTransformDimensionsChange() {}
  // A press on this object's collider, and the release of that same press wherever the
  // pointer then is (touch picking; the user interface has the first chance at a press).
  virtual void OnTouchDown() {}
  virtual void OnTouchUp() {}

  template <class T> T* GetComponent() const;

 protected:
  Component() = default;

 private:
  friend class Engine;
  friend class Object;
  Object* object_ = nullptr;
  bool created_ = false;      // OnCreate has run
  bool destroying_ = false;   // destruction requested
  bool destroyed_ = false;    // OnDestroy has run
};

// A component that can be enabled and disabled and has frame steps and timed sequences.
class Behaviour : public Component {
 public:
  TAVIK_COMPONENT(Behaviour, Component)
  static void Describe(TypeBuilder<Behaviour>& t) { t.Field("enabled", &Behaviour::enabled_); }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and its object active in the hierarchy (and created).
  bool IsActiveAndEnabled() const { return live_; }

  // Starts a timed sequence owned by this behaviour. It runs at once up to its first
  // wait, then resumes at the engine's resume points. It stops when stopped by handle,
  // when this behaviour's object is deactivated or destroyed, or when it ends. Starting
  // on an inactive object logs an error and returns an empty handle.
  SequenceHandle StartSequence(Sequence seq);
  void StopSequence(SequenceHandle handle);
  void StopAllSequences();

 protected:
  Behaviour() = default;

 private:
  friend class Engine;
  friend class Scheduler;
  bool enabled_ = true;
  // Not copied: where the component is in its life, which the engine keeps.
  bool live_ = false;     // OnEnable has run and OnDisable has not
  bool started_ = false;  // OnStart has run
  bool queuedStart_ = false;
  // Position in each of the engine's lists of behaviours with a per-frame entry point.
  std::array<int32_t, 4> passSlot_{-1, -1, -1, -1};
  // The timed sequences it owns that are running.
  std::vector<Routine*> sequences_;
};

}  // namespace platform
