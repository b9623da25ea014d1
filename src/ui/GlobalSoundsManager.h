#pragma once
// The global sound manager on the persistent object: button, book, chapter and page
// sounds and the unlock effect. Its singleton creation step is what keeps the persistent
// object alive across scene loads and removes the copy a reload of the first scene brings.
//
// Each operation puts its clip on its source, replacing whatever that source was playing,
// and plays it. A source or clip the scene left empty plays nothing. Main thread only.

#include <memory>
#include <vector>

#include "core/Singleton.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

class GlobalSoundsManager : public Singleton<GlobalSoundsManager> {
 public:
  TAVIK_COMPONENT(GlobalSoundsManager, Singleton<GlobalSoundsManager>)
  static void Describe(platform::TypeBuilder<GlobalSoundsManager>& t);

  // ---- sources, set in the scene ----
  platform::Ref<platform::AudioSource> btnAudioSrc;     // buttons
  platform::Ref<platform::AudioSource> bookAudioSrc;    // book, chapter and page sounds
  platform::Ref<platform::AudioSource> effectAudioSrc;  // effects

  // ---- clips, set in the scene ----
  std::shared_ptr<platform::AudioClip> btn1Clip;
  std::shared_ptr<platform::AudioClip> btn2Clip;
  std::shared_ptr<platform::AudioClip> bookOpenClip;
  std::shared_ptr<platform::AudioClip> bookChapterChangedClip;
  std::vector<std::shared_ptr<platform::AudioClip>> bookPageChangedClips;  // one is drawn per turn
  std::shared_ptr<platform::AudioClip> unlockEffect;

  // btn1Clip on btnAudioSrc: story buttons, AR windows, the drawing palette, quiz buttons.
  void PlayBtn1ClickSound();
  // btn2Clip on btnAudioSrc: zoom to a book, chapter choice, drawing templates, closing.
  void PlayBtn2ClickSound();
  // bookOpenClip on bookAudioSrc: the zoom to the chapter list.
  void PlayBookOpenSound();
  // bookChapterChangedClip on bookAudioSrc: the chapter list's page change.
  void PlayBookChapterChangedSound();
  // A random entry of bookPageChangedClips on bookAudioSrc: story page and segment
  // changes. With an empty list nothing plays.
  void PlayBookPageChangedSound();
  // unlockEffect on effectAudioSrc, its first sample one second after the call.
  void PlayUnlockEffect();

 private:
  static void PlayOn(platform::AudioSource* source, std::shared_ptr<platform::AudioClip> clip, float delay = 0);
};
