#pragma once
// The AR camera screen's reminder: when no face of the cube has been recognised for a
// while, a picture (a hand holding up the cube) and the companion's voice ask the child to
// point the camera at the cube. On the screen's canvas; its countdown and flags are
// class-wide, so the cube's handlers restart it on every loss. Main thread only.
//
// Start: the lapse is 1 s without a cube; with one, 20 s on the AR-only screen and 1 s
// from a story (the story wins); the Generic list speaks first; the countdown restarts.
//
// Every frame:
//   1. a reminder asked to begin (beginPlayReminder): it counts as played, the interface
//      is no longer watched, the countdown restarts;
//   2. a reminder played: it is stopped (unless the countdown is already stopped), and the
//      frame's step ends;
//   3. except from an AR segment of a story: the first frame with a cube shows the visual
//      reminder; a touch released this frame stops the voice and restarts the countdown;
//   4. a stop asked for (needStopReminder): the visual reminder hidden, the voice stopped,
//      the countdown stopped;
//   5. a stopped countdown ends the step; else it goes down by the frame time;
//   6. at 0: with a cube, the visual reminder and a voice; without one, the first time
//      only the visual reminder (logging "<ar> - NOT HAVE CUBE"), the lapse becoming 20 s
//      and the reminder counted as begun; later times "<ar> - WAITING CUBE", the visual
//      reminder and a voice; from an AR story segment, the visual reminder once. Then the
//      countdown starts again from the lapse;
//   7. a face tracked: the countdown refilled and a stop asked for, so the reminder goes
//      in the next frame and the countdown stays stopped until a loss restarts it.
//
// The voices alternate between the two lists, each going round on its own: Generic 1,
// Tracking 1, Generic 2, Tracking 2, Generic 3, Tracking 1, ...

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"

class TavikReminderPlayTracking : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(TavikReminderPlayTracking, platform::Behaviour)
  static void Describe(platform::TypeBuilder<TavikReminderPlayTracking>& t);

  // Which list the next voice comes from.
  enum class typeSound { Generic = 0, Tracking = 1 };
  static const char* TypeSoundName(typeSound s) { return s == typeSound::Generic ? "Generic" : "Tracking"; }

  // The resource folders of the voices, after "Sounds/" and the language code.
  static constexpr const char* kGenericFolder = "/Companion/Reminders/";
  static constexpr const char* kTrackingFolder = "/Companion/Reminders/In Tracking/";
  // The bool of the visual reminder's mask, and the mask's playback speed.
  static constexpr const char* kTouchCorrect = "touch_correct";
  static constexpr float kMaskSpeed = 0.3f;

  // ---- class-wide ----
  static inline float TIME_LAPSE = 0;  // seconds without recognition before a reminder
  static inline float timeLeft = 0;    // the countdown
  static inline bool stopTimer = false;
  static inline bool donePlayReminder = false;
  static inline bool needStopReminder = false;
  static inline bool beginPlayReminder = false;
  static inline bool observingUI = false;
  static inline int nG = 0, nT = 0;  // the next entry of each voice list
  // The marker picture shown (0 the companion, 1 to 5 the girl, the wolf, the grandmother,
  // the woodcutter and the house; set by the reader when it points at an experience).
  static inline int spriteMarker = 0;

  // ---- set in the scene ----
  platform::Ref<platform::AudioSource> sound;  // the reminder voice
  platform::Ref<platform::Object> visualReminder;
  platform::Ref<platform::Object> maskVisualReminder;  // has the animation controller with "touch_correct"
  platform::Ref<platform::Object> buttonGetCube;
  std::vector<std::shared_ptr<platform::Sprite>> markers;  // by spriteMarker
  platform::Ref<platform::Image> indicatorMarker;          // shows one of markers
  std::vector<std::string> nameSoundsGeneric = {"Hello_Are_You_There", "Hello_Are_You_There_Lets_Explore",
                                                "Hello_Are_You_There_Lets_Learn", "Hello_Are_You_There_Lets_Play",
                                                "Hey_Do_You_Want_Play_With_Me"};
  std::vector<std::string> nameSoundsTracking = {"Find_A_Cube_With_Camera", "Hi_Are_You_There_Look_Blocks_Using_Camera"};
  std::string typeSoundSelect = "Generic";  // the name of the typeSound next
  bool oneTime = true;

  // ---- entry points ----
  void OnStart() override;   // the start above
  void OnUpdate() override;  // the frame's steps above

  // Logs "<ar><ui> - ShowVisualReminder()"; shows visualReminder; sets "touch_correct" and
  // speed 0.3 on the mask's animation controller; shows buttonGetCube only without a cube.
  void ShowVisualReminder();
  // The next voice of the list typeSoundSelect names, loaded into sound and played; the
  // other list is next.
  void PlayVoiceReminder();
  // visualReminder hidden, the voice stopped, the countdown stopped, no stop pending.
  void StopReminder();
  // markers[spriteMarker] on indicatorMarker (nothing for an index out of the list).
  void ShowIndicatorMarker();

  // ---- class-wide operations ----
  // Called on every loss of a face: unless an activity is open or the child is looking at
  // the interface, the countdown restarts from TIME_LAPSE (SetStop).
  static void ResetCounterReminderPlay();
  static void SetStop();
  // The child looks at the interface: the reminder stops and no loss restarts it until a
  // reminder begins again.
  static void StopReminderByObservingUI();

  static void ResetClassWideState() {
    spriteMarker = 0;
    TIME_LAPSE = timeLeft = 0;
    stopTimer = donePlayReminder = needStopReminder = beginPlayReminder = observingUI = false;
    nG = nT = 0;
  }
};
