// The narrator on the main canvas: the companion's face in the middle of the bottom bar,
// which shows the mood of the passage and moves its mouth with the voice, and the speech
// player whose source plays the narration and the companion's lines.
//
//   Companion        Animator ("Animations/storyteller_face", the integer "mod"),
//                    Storyteller, the source with the pitch corrector, Speak
//     Face           the face of the mood (pictures 0 to 3) or with closed eyes (4)
//     Mouth          the mouth of the mood (0 to 3), opened by Speak with the voice

#include <memory>
#include <string>
#include <vector>

#include "ar/Speak.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/render/Pictures.h"
#include "platform/ui/RawImage.h"
#include "scenes/Scenes.h"
#include "story/PitchChange.h"
#include "story/SliderAudioSpeedController.h"
#include "story/Storyteller.h"
#include "ui/RawImageSelect.h"

using namespace platform;

namespace {

constexpr const char* kFaces[] = {"face_normal", "face_sad", "face_terrible", "face_pensive", "eyes_closed"};
constexpr const char* kMouths[] = {"mouth_0", "mouth_1", "mouth_2", "mouth_3"};
constexpr Vec2 kMouthPivot{0.5f, 0.375f};  // where the drawings' mouths sit, from the bottom

// A layer of the face filling the companion's picture, its pictures chosen by index.
RawImageSelect* Layer(Engine& e, const char* name, Object* companion, const std::vector<std::string>& pictures) {
  Object* o = e.CreateObject<RectTransform>(name, companion->GetTransform());
  auto* r = static_cast<RectTransform*>(o->GetTransform());
  r->SetAnchors({0, 0}, {1, 1});
  r->SetSizeDelta({0, 0});
  auto* image = o->AddComponent<RawImage>();
  image->raycastTarget = false;
  auto* select = o->AddComponent<RawImageSelect>();
  select->image = image;
  for (const std::string& p : pictures) select->texSet.push_back(LoadTexture(e, "Images/UI/Storyteller/" + p));
  image->texture = select->texSet.front();
  return select;
}

std::vector<std::string> Names(const auto& list) { return {std::begin(list), std::end(list)}; }

}  // namespace

void BuildNarrator(Engine& e, Object* companion, TavikStoriesManager* manager, SliderAudioSpeedController* speed) {
  // The face's own steps come before its layers' so that, after animation, the mouth the
  // narrator holds is set before the layer shows its picture, in the same frame.
  auto* anim = companion->AddComponent<Animator>();
  anim->LoadController("Animations/storyteller_face");
  auto* teller = companion->AddComponent<Storyteller>();
  teller->anim = anim;
  auto* source = companion->AddComponent<AudioSource>();
  source->playOnAwake = false;
  companion->AddComponent<PitchChange>();
  Layer(e, "Face", companion, Names(kFaces));
  RawImageSelect* mouth = Layer(e, "Mouth", companion, Names(kMouths));
  // The mouth's middle, so that it opens and closes in place.
  static_cast<RectTransform*>(mouth->GetObject()->GetTransform())->SetPivot(kMouthPivot);
  teller->ims = mouth;
  auto* speak = companion->AddComponent<Speak>();
  speak->audioToSpeak = source;
  speak->mouth = static_cast<RectTransform*>(mouth->GetObject()->GetTransform());

  manager->comStoryteller = teller;
  if (auto* settings = manager->GetComponent<TavikStoriesGlobalVariables>()) settings->companionSpeak = speak;
  if (speed) speed->SetSource(source);
}
