/*
 * Turns short type codes into resource paths, and edits or extends whatever object the caller
 * hands in, returning early when there is none. Little is remembered between calls: path links the
 * two loaders, aEnv holds the ambience source, and lastNumAnimation holds the previous draw. The
 * ambience runs through several helpers in a row: a source is added, its clip loaded, its output
 * routed by SetAudioMixer, and only then is it played. sounds, anim and stateInfo are only
 * described here; filling them is left to subclasses.
 */
#include "ar/Experience.h"

#include <utility>

#include "core/TavikStoriesManager.h"
#include "platform/audio/AudioResources.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/ui/CanvasGroup.h"

using platform::Object;
using platform::Vec3;

void Experience::Describe(platform::TypeBuilder<Experience>& t) {
  t.Field("aEnv", &Experience::aEnv)
      .Field("sounds", &Experience::sounds)
      .Field("anim", &Experience::anim)
      .Field("stateInfo", &Experience::stateInfo)
      .Field("path", &Experience::path)
      .Field("lastNumAnimation", &Experience::lastNumAnimation);
}

// ---- resources ----------------------------------------------------------------------

const platform::Template* Experience::GetPrefab(const std::string& name, const std::string& type) {
  // path is shared with GetAudioClip and is left alone for an unknown code. After a clip from
  // "Sounds/EN/Teacher/a", such a call would therefore ask for "Prefabs/Sounds/EN/Teacher/a", so a
  // reload has to follow a call to the same loader.
  if (type == "LN")
    path = "Letters Numbers/" + name;
  else if (type == "EX")
    path = name;
  return GetEngine().LoadTemplate("Prefabs/" + path);
}

std::shared_ptr<platform::AudioClip> Experience::GetAudioClip(const std::string& name, const std::string& type) {
  // The language is read on each call, so a clip fetched earlier stays in its old language until
  // it is fetched again.
  const std::string lang = LanguageCode(TavikStoriesManager::LANGUAGE_APP);
  if (type == "ALL") {
    path = "Sounds/" + lang + "/" + name;
    GetEngine().GetLog().Info("P: " + path);  // the only trace of a wrong path
  } else if (type == "ST") {
    path = "Sounds/" + lang + "/Text 3D/" + name;
  } else if (type == "T") {
    path = "Sounds/" + lang + "/Teacher/" + name;
  } else if (type == "EN") {
    // This "EN" is a type code and not the language: with the app in Spanish, name "x" still gives
    // "Sounds/x", while "ST" gives "Sounds/ES/Text 3D/x".
    path = "Sounds/" + name;
  }
  return platform::LoadClip(GetEngine(), path);
}

// ---- transforms and colliders -------------------------------------------------------

void Experience::SetScale(Object* obj, float x, float y, float z) {
  if (obj) obj->GetTransform()->SetLocalScale({x, y, z});
}

void Experience::SetPosition(Object* obj, float x, float y, float z) {
  if (obj) obj->GetTransform()->SetLocalPosition({x, y, z});
}

void Experience::SetRotation(Object* obj, float x, float y, float z) {
  if (!obj) return;
  platform::Transform* t = obj->GetTransform();
  // Rotate turns from the current rotation, so without this reset repeated calls would add up.
  t->SetLocalRotation(platform::Quat(1, 0, 0, 0));
  t->Rotate({x, y, z});
}

void Experience::SetParent(Object* c, Object* p, bool b) {
  if (c) c->GetTransform()->SetParent(p ? p->GetTransform() : nullptr, b);
}

void Experience::flippedObject(Object* obj) {
  if (!obj) return;
  Vec3 s = obj->GetTransform()->LocalScale();
  s.x = -s.x;
  obj->GetTransform()->SetLocalScale(s);
}

platform::BoxCollider* Experience::AddBoxCollider(Object* obj, float x, float y, float z) {
  return AddBoxCollider(obj, x, y, z, Vec3(0, 0, 0));
}

platform::BoxCollider* Experience::AddBoxCollider(Object* obj, float x, float y, float z, const Vec3& center) {
  if (!obj) return nullptr;
  auto* box = obj->AddComponent<platform::BoxCollider>();
  box->size = {x, y, z};
  box->center = center;
  return box;
}

platform::SphereCollider* Experience::AddSphereCollider(Object* obj, float r, float x, float y, float z) {
  if (!obj) return nullptr;
  auto* sphere = obj->AddComponent<platform::SphereCollider>();
  sphere->radius = r;
  sphere->center = {x, y, z};
  return sphere;
}

platform::CapsuleCollider* Experience::AddCapsuleCollider(Object* obj, const Vec3& center, float r, float h, int d) {
  if (!obj) return nullptr;
  auto* capsule = obj->AddComponent<platform::CapsuleCollider>();
  capsule->center = center;
  capsule->radius = r;
  capsule->height = h;
  if (d != -1) capsule->direction = d;
  return capsule;
}

// ---- audio --------------------------------------------------------------------------

std::vector<platform::AudioSource*> Experience::AddAudioSources(Object* obj, int num) {
  std::vector<platform::AudioSource*> added;
  if (!obj) return added;
  for (int i = 0; i < num; ++i) {
    auto* source = obj->AddComponent<platform::AudioSource>();
    source->playOnAwake = false;
    added.push_back(source);
  }
  return added;
}

void Experience::SetAudioEnvironment(Object* obj, const std::string& dir) {
  if (!obj) return;
  obj->AddComponent<platform::AudioSource>();
  platform::AudioSource* env = obj->GetComponent<platform::AudioSource>();
  aEnv = env;
  env->clip = platform::LoadClip(GetEngine(), "Sounds/" + dir);
  env->loop = true;
  // Routed before Play, so the ambience is in its group from the first sound.
  SetAudioMixer(env, "Experience", "Environment");
  env->Play();
}

void Experience::SetAudioMixer(platform::AudioSource* audio, const std::string& nameMixer, const std::string& nameGroup) {
  if (!audio) return;
  std::shared_ptr<platform::AudioMixer> mixer = platform::LoadMixer(GetEngine(), "Sounds/Mixers/" + nameMixer);
  if (!mixer) return;
  auto groups = mixer->FindMatchingGroups(nameGroup);
  if (groups.empty()) {
    GetEngine().GetLog().Warning("<ar><experience> mixer '" + nameMixer + "' has no group '" + nameGroup + "'");
    return;
  }
  audio->outputAudioMixerGroup = groups.front();
}

void Experience::SetAudioMixers(const std::vector<platform::Ref<platform::AudioSource>>& audios,
                                const std::string& nameMixer, const std::string& nameGroup) {
  // The mixer and group are looked up again for each source, so a group name that matches nothing
  // logs one warning per source. Empty references are skipped by SetAudioMixer.
  for (const auto& audio : audios) SetAudioMixer(audio.Get(), nameMixer, nameGroup);
}

void Experience::PlayAudio(platform::AudioSource* aud) {
  if (!aud) return;
  if (aud->IsPlaying()) aud->Stop();
  aud->Play();
}

// ---- animation ----------------------------------------------------------------------

platform::Animator* Experience::SetAnimator(Object* obj, const std::string& pathAnimator) {
  if (!obj) return nullptr;
  platform::Animator* animator = obj->GetComponent<platform::Animator>();
  // An animator already on the object is reused, so a second call replaces its controller instead
  // of adding another component.
  if (!animator) animator = obj->AddComponent<platform::Animator>();
  animator->LoadController(pathAnimator);
  return animator;
}

int Experience::GetRandomAnimation(int numAnim) {
  // One animation (or none) has no other number to draw: the loop would never end.
  if (numAnim <= 1) return lastNumAnimation = 0;
  platform::Random& random = GetEngine().GetRandom();
  int n;
  do {
    // Draws again until the number differs from the last. With numAnim 3 and last 1 the result is
    // 0 or 2; with numAnim 2 the numbers simply alternate. The initial -1 matches no draw, so the
    // first one is accepted at once.
    n = random.Range(0, numAnim);
  } while (n == lastNumAnimation);
  return lastNumAnimation = n;
}

// ---- other helpers ------------------------------------------------------------------

void Experience::SetLayer(Object* obj, int layer) {
  if (!obj) return;
  obj->SetLayer(layer);
  platform::Transform* t = obj->GetTransform();
  for (int i = 0; i < t->ChildCount(); ++i) SetLayer(t->GetChild(i)->GetObject(), layer);
}

void Experience::DestroyChilds(Object* obj) {
  if (!obj) return;
  platform::Transform* t = obj->GetTransform();
  // Walking up by index relies on Destroy leaving the child list alone until the end of the frame.
  // If A left the list at once, B would move to index 0 and the next step would take C, skipping
  // B.
  for (int i = 0; i < t->ChildCount(); ++i) GetEngine().Destroy(t->GetChild(i)->GetObject());
}

void Experience::TurnOnCanvasGroup(platform::CanvasGroup* group) {
  if (!group) return;
  group->alpha = 1;
  group->interactable = true;
  group->blocksRaycasts = true;
}

void Experience::TurnOffCanvasGroup(platform::CanvasGroup* group) {
  if (!group) return;
  // Alpha alone would only hide the group: the other two flags keep an invisible group from taking
  // touches meant for what lies behind it.
  group->alpha = 0;
  group->interactable = false;
  group->blocksRaycasts = false;
}

void Experience::DisorderStringOptions(std::vector<std::string>& options) {
  const int n = static_cast<int>(options.size());
  // A static method has no component to ask for its engine, so the engine must already exist when
  // this is called.
  platform::Random& random = platform::Engine::Get().GetRandom();
  for (int i = 0; i < n; ++i) {
    // Range's upper bound is excluded, so the last index is never drawn as a partner.
    const int j = random.Range(0, n - 1);
    // With A, B, C the steps for i = 0 and 1 can only touch the first two places, so C is still
    // last when i reaches 2 and is then swapped into place 0 or 1. With two elements j can only be
    // 0: the first step does nothing and the second swaps the pair.
    std::swap(options[static_cast<size_t>(i)], options[static_cast<size_t>(j)]);
  }
}
