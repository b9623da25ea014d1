/*
 * Plays the interface sounds through one shared step: each public operation pairs a clip with a
 * source and hands both to PlayOn. Operations that share a source cut each other off, so the two
 * button sounds replace one another, as do the book, chapter and page sounds. Describe registers
 * the operations by name beside the fields they use.
 */
#include "ui/GlobalSoundsManager.h"

using platform::AudioClip;
using platform::AudioSource;

void GlobalSoundsManager::Describe(platform::TypeBuilder<GlobalSoundsManager>& t) {
  t.Field("btnAudioSrc", &GlobalSoundsManager::btnAudioSrc)
      .Field("bookAudioSrc", &GlobalSoundsManager::bookAudioSrc)
      .Field("effectAudioSrc", &GlobalSoundsManager::effectAudioSrc)
      .Field("btn1Clip", &GlobalSoundsManager::btn1Clip)
      .Field("btn2Clip", &GlobalSoundsManager::btn2Clip)
      .Field("bookOpenClip", &GlobalSoundsManager::bookOpenClip)
      .Field("bookChapterChangedClip", &GlobalSoundsManager::bookChapterChangedClip)
      .Field("bookPageChangedClips", &GlobalSoundsManager::bookPageChangedClips)
      .Field("unlockEffect", &GlobalSoundsManager::unlockEffect)
      .Op("PlayBtn1ClickSound", &GlobalSoundsManager::PlayBtn1ClickSound)
      .Op("PlayBtn2ClickSound", &GlobalSoundsManager::PlayBtn2ClickSound)
      .Op("PlayBookOpenSound", &GlobalSoundsManager::PlayBookOpenSound)
      .Op("PlayBookChapterChangedSound", &GlobalSoundsManager::PlayBookChapterChangedSound)
      .Op("PlayBookPageChangedSound", &GlobalSoundsManager::PlayBookPageChangedSound)
      .Op("PlayUnlockEffect", &GlobalSoundsManager::PlayUnlockEffect);
}

void GlobalSoundsManager::PlayOn(AudioSource* source, std::shared_ptr<AudioClip> clip, float delay) {
  if (!source) return;  // the scene gave this sound no source: it stays silent
  // The clip came in as its own shared_ptr, so this move empties only the parameter and the
  // manager's field keeps its clip for the next call.
  source->clip = std::move(clip);
  if (delay > 0)
    source->PlayDelayed(delay);
  else
    source->Play();
}

void GlobalSoundsManager::PlayBtn1ClickSound() { PlayOn(btnAudioSrc.Get(), btn1Clip); }

void GlobalSoundsManager::PlayBtn2ClickSound() { PlayOn(btnAudioSrc.Get(), btn2Clip); }

void GlobalSoundsManager::PlayBookOpenSound() { PlayOn(bookAudioSrc.Get(), bookOpenClip); }

void GlobalSoundsManager::PlayBookChapterChangedSound() { PlayOn(bookAudioSrc.Get(), bookChapterChangedClip); }

void GlobalSoundsManager::PlayBookPageChangedSound() {
  // Indexing an empty list would read past its end.
  if (bookPageChangedClips.empty()) return;
  const int n = static_cast<int>(bookPageChangedClips.size());
  // The upper bound is left out: with 3 clips k is 0, 1 or 2. Draws do not look at the last one,
  // so a sound may repeat.
  const int k = GetEngine().GetRandom().Range(0, n);
  PlayOn(bookAudioSrc.Get(), bookPageChangedClips[static_cast<size_t>(k)]);
}

void GlobalSoundsManager::PlayUnlockEffect() { PlayOn(effectAudioSrc.Get(), unlockEffect, 1.0f); }
