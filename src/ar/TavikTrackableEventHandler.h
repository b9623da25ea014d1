#pragma once
// The life of what is shown on one face of the cube, driven by its marker's status
// reports. One per marker object, beside the tracker's MarkerTracker and a
// TavikDataTrackable.
//
//   found (tracked)  the face takes the cube unless another face holds it (then the report
//                    is ignored and the face stays hidden); its renderers and colliders
//                    come on; the experience is built the first time (or after it was
//                    destroyed) and resumed otherwise: animations at speed 1, the sounds
//                    the loss paused play again.
//   lost (no pose)   renderers and colliders off, animations frozen, playing sounds
//                    paused; the cube is released if this face holds it; a wait of
//                    TIME_LIMIT one-second ticks starts, after which the experience is
//                    destroyed unless this face was found again.
//
// Only one experience is on the cube at a time: the first face found takes it. Leaving
// the scene (the handlers destroyed) releases the cube and clears the shared flags, so
// the next visit starts afresh. Main thread only.

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/tracking/MarkerTracker.h"

class TavikGeneration;
class UICanvasAR;

class TavikTrackableEventHandler : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(TavikTrackableEventHandler, platform::Behaviour)
  static void Describe(platform::TypeBuilder<TavikTrackableEventHandler>& t);

  // ---- class-wide ----
  static inline int TIME_LIMIT = 3;        // one-second ticks a lost face keeps its experience
  static inline bool isTracking = false;   // an experience is considered on the cube
  static inline platform::Ref<platform::Object> canvasUIMain;  // the screen object "CanvasUI"

  // ---- per marker ----
  bool playedFirstTracking = false;  // an accepted find has happened
  std::vector<platform::Ref<platform::AudioSource>> soundsInPause;  // not copied: paused by the last loss
  platform::Ref<TavikGeneration> generation;  // the record on the marker object
  int numCube = 0;                            // the cube number read from the marker name
  platform::Ref<UICanvasAR> canvasAR;         // the screen on canvasUIMain
  platform::Ref<platform::Object> companionPreprocessed;  // the companion model of the companion face
  platform::Ref<platform::MarkerTracker> marker;          // the tracker's component on this object

  // The cube is taken: experienceInCube of the manager's Cube1.
  static bool StillAreTracking();

  // A status report of the marker: tracked runs the found path, no pose the lost path.
  void OnTrackableStateChanged(platform::MarkerStatus newStatus);
  void OnTrackingFound();
  void OnTrackingLost();
  // Destroys what was built on obj: its experiences and generation record, its direct
  // children; empties soundsInPause; marks the handler's record not generated.
  void DestroyExperience(platform::Object* obj);
  // The waiting sequence of this face is running.
  bool Waiting() const { return static_cast<bool>(wait_); }

  // Registers with the marker; clears the found and lost names; finds "CanvasUI".
  void OnStart() override;
  // Releases the cube if this face holds it and clears isTracking and the found and lost
  // names: an experience destroyed with the scene is on the cube no more.
  void OnDestroy() override;

  static void ResetClassWideState() {
    TIME_LIMIT = 3;
    isTracking = false;
    canvasUIMain.Reset();
  }

 private:
  // The cube test: false when the found report must be ignored.
  bool AlreadyExitExperienceInCube(const std::string& name);
  void TrackingTheTrackable();
  void EnableCube();
  // After TIME_LIMIT one-second ticks, destroys obj's experience if this face is still lost.
  platform::Sequence CountWaitTime(platform::Ref<platform::Object> obj);
  void StopWaiting();
  const std::string& MarkerName() const;

  platform::SequenceHandle wait_;  // not copied: the running waiting sequence
  int handlerId_ = 0;              // not copied: the registration with marker
  bool shown_ = false;             // not copied: the last report of this face was an accepted find
  std::string name_;               // not copied: the marker's name, kept for when marker is gone
};
