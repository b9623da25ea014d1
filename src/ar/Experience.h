#pragma once
// The base of every component that builds or animates something on the cube: the title
// words, the characters, the companion, the hub and its padlocks, the cube toys and the
// 3D lip-sync drivers. A small toolkit, no overridable operations: resources found by the
// path rules below, transform and collider setters, mirroring, audio sources routed to
// mixer groups, animation controllers, and a shuffle of sentence lists.
//
// Every operation acts on the object it is given, not on this component's own object,
// and skips a missing object, source or group silently unless it says otherwise.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"

namespace platform {
class BoxCollider;
class CanvasGroup;
class CapsuleCollider;
class SphereCollider;
}  // namespace platform

class Experience : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(Experience, platform::Behaviour)
  static void Describe(platform::TypeBuilder<Experience>& t);

  platform::Ref<platform::AudioSource> aEnv;  // the looping ambience of SetAudioEnvironment
  std::vector<platform::Ref<platform::AudioSource>> sounds;  // the subclass's sources, its order
  platform::Ref<platform::Animator> anim;  // the subclass's animation controller
  platform::AnimatorStateInfo stateInfo;  // layer 0 as the subclass last sampled it
  // The last path built by GetPrefab (below "Prefabs/") or GetAudioClip (the whole
  // resource path); an unrecognised type code loads it again.
  std::string path;
  int lastNumAnimation = -1;  // the last number GetRandomAnimation drew

  // ---- resources ----
  // The object template at "Prefabs/" + p, nullptr when there is none; the caller places
  // a copy. type "LN": p = "Letters Numbers/" + name; "EX": p = name; both store p in
  // path. Any other code: p = path, name unused.
  const platform::Template* GetPrefab(const std::string& name, const std::string& type);
  // The clip at a path built from type, L being the current language code ("EN", "ES"):
  //   "ALL"  "Sounds/" + L + "/" + name, also logged as "P: " + the path
  //   "ST"   "Sounds/" + L + "/Text 3D/" + name   (spoken letters and titles)
  //   "T"    "Sounds/" + L + "/Teacher/" + name
  //   "EN"   "Sounds/" + name                     (no language)
  //   other  path, loaded again
  // The built path is stored in path. A missing clip is nullptr.
  std::shared_ptr<platform::AudioClip> GetAudioClip(const std::string& name, const std::string& type);

  // ---- transforms and colliders (local coordinates) ----
  void SetScale(platform::Object* obj, float x, float y, float z);
  void SetPosition(platform::Object* obj, float x, float y, float z);
  // From identity, turned by the Euler angles (x, y, z) in degrees: whatever rotation
  // obj had is forgotten.
  void SetRotation(platform::Object* obj, float x, float y, float z);
  // Makes p the parent of c (p null: a root of the scene); b false keeps c's local
  // values, b true its world placement.
  void SetParent(platform::Object* c, platform::Object* p, bool b);
  // Mirrors obj by negating the x of its local scale; twice gives the scale back.
  void flippedObject(platform::Object* obj);
  // Each adds a collider to obj and returns it (nullptr without obj).
  platform::BoxCollider* AddBoxCollider(platform::Object* obj, float x, float y, float z);
  platform::BoxCollider* AddBoxCollider(platform::Object* obj, float x, float y, float z, const platform::Vec3& center);
  platform::SphereCollider* AddSphereCollider(platform::Object* obj, float r, float x, float y, float z);
  // Radius r, height h, axis d (0 x, 1 y, 2 z); d -1 keeps the collider's own axis.
  platform::CapsuleCollider* AddCapsuleCollider(platform::Object* obj, const platform::Vec3& center, float r, float h, int d);

  // ---- audio ----
  // Adds num sources to obj, none playing on creation, and returns them in order.
  std::vector<platform::AudioSource*> AddAudioSources(platform::Object* obj, int num);
  // Adds a source to obj, then makes the first source of obj the ambience aEnv: the clip
  // "Sounds/" + dir, looping, routed to "Environment" of mixer "Experience", playing.
  void SetAudioEnvironment(platform::Object* obj, const std::string& dir);
  // Routes audio to the first group of mixer "Sounds/Mixers/" + nameMixer whose path
  // contains nameGroup. A missing mixer leaves the routing as it was (the loader logs
  // it); a mixer without such a group logs a warning and leaves it too.
  void SetAudioMixer(platform::AudioSource* audio, const std::string& nameMixer, const std::string& nameGroup);
  void SetAudioMixers(const std::vector<platform::Ref<platform::AudioSource>>& audios, const std::string& nameMixer,
                      const std::string& nameGroup);
  // Plays aud's clip from its start, stopping it first if it is playing.
  void PlayAudio(platform::AudioSource* aud);

  // ---- animation ----
  // Gives obj an animation controller if it has none and loads the state machine at
  // pathAnimator into it; returns the controller (nullptr without obj).
  platform::Animator* SetAnimator(platform::Object* obj, const std::string& pathAnimator);
  // A number in [0, numAnim) other than the last one drawn, stored in lastNumAnimation.
  // With numAnim 1 or less there is no other number: 0 comes back, a repeat.
  int GetRandomAnimation(int numAnim);

  // ---- other helpers ----
  // Sets the render layer of obj and of every descendant.
  static void SetLayer(platform::Object* obj, int layer);
  // Destroys every direct child of obj at the end of the frame.
  void DestroyChilds(platform::Object* obj);
  // Alpha 1, interactable and blocking touches; and alpha 0, neither.
  void TurnOnCanvasGroup(platform::CanvasGroup* group);
  void TurnOffCanvasGroup(platform::CanvasGroup* group);
  // Shuffles in place: for each i in order, swaps element i with element j drawn from
  // [0, n - 2], never the last index. So two elements always come out reversed, and the
  // last of three or more never stays last.
  static void DisorderStringOptions(std::vector<std::string>& options);
};
