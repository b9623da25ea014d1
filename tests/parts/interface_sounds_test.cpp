// The first scene's global sound manager and the pack's synthesised interface sounds behind it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/TavikStoriesManager.h"
#include "platform/audio/AudioResources.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Transform.h"
#include "scenes/Scenes.h"
#include "support/AudioTestSupport.h"
#include "support/TestEngine.h"
#include "ui/GlobalSoundsManager.h"

using namespace platform;

namespace {

// Loads the first scene to check how its sound manager is wired, then loads the clips by path and
// measures their samples. The scene test needs the configuration that registers the scenes,
// because it loads one by name; the clip tests run on a plain engine. The parameterised test holds
// each clip to its own length range and to shared loudness limits, and the last test compares
// clips with one another.
TestEngine::Config WithScenes() {
  TestEngine::Config c;
  c.registerScenes = true;
  return c;
}

TEST(GlobalSoundsScene, ThePersistentObjectCarriesTheManagerWithThreeSourcesAndThePacksSounds) {
  TestEngine e(WithScenes());
  e->LoadSceneNow(kFirstScene);
  e.Frames(1);
  Object* root = e->Find("Tavik Stories");
  ASSERT_NE(root, nullptr);
  auto* sounds = root->GetComponent<GlobalSoundsManager>();
  ASSERT_NE(sounds, nullptr);
  EXPECT_EQ(GlobalSoundsManager::Instance(), sounds);
  EXPECT_EQ(root->GetComponent<TavikStoriesManager>()->globalSoundsManager.Get(), sounds);

  // The set folds equal pointers together, so two fields sharing one source would leave a size of
  // 2. Null pointers count as entries too, which is why the loop still checks each one.
  std::set<AudioSource*> sources = {sounds->btnAudioSrc.Get(), sounds->bookAudioSrc.Get(),
                                    sounds->effectAudioSrc.Get()};
  EXPECT_EQ(sources.size(), 3u) << "three distinct sources";
  for (AudioSource* s : sources) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetObject(), root);
    EXPECT_FALSE(s->IsPlaying()) << "nothing sounds at start-up";
  }
  EXPECT_EQ(root->GetTransform()->GetChild(0)->GetObject()->Name(), "Canvas") << "the canvas stays the first child";

  struct Expect {
    const std::shared_ptr<AudioClip>& clip;
    const char* name;
  };
  for (const Expect& x : {Expect{sounds->btn1Clip, "button_tok"}, Expect{sounds->btn2Clip, "button_tik"},
                          Expect{sounds->bookOpenClip, "book_open"},
                          Expect{sounds->bookChapterChangedClip, "chapter_change"},
                          Expect{sounds->unlockEffect, "unlock_chime"}}) {
    ASSERT_TRUE(x.clip) << x.name;
    EXPECT_EQ(x.clip->Name(), x.name);
  }
  // Fatal, because the loop indexes three entries. Names count from 1: entry 0 must be
  // page_turn_1.
  ASSERT_EQ(sounds->bookPageChangedClips.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(sounds->bookPageChangedClips[i]);
    EXPECT_EQ(sounds->bookPageChangedClips[i]->Name(), "page_turn_" + std::to_string(i + 1));
  }
  EXPECT_EQ(audio_test::Errors(e.Log()), 0);

  // The real tok plays to its end, under a tenth of a second.
  sounds->PlayBtn1ClickSound();
  // The tok has just these six frames to finish; a looping source would still be playing.
  e.Frames(6);
  EXPECT_FALSE(sounds->btnAudioSrc->IsPlaying());
}

// What the synthesis step promises of each interface sound.
struct PackSoundCase {
  // Appended to the clip path and also used as the test's name, so it must be unique and hold only
  // letters, digits and underscores.
  const char* name;
  // Both bounds are inclusive.
  double minSeconds, maxSeconds;
};

class PackInterfaceSounds : public ::testing::TestWithParam<PackSoundCase> {};

TEST_P(PackInterfaceSounds, AreShortQuietMonoAndStartAndEndInSilence) {
  const PackSoundCase c = GetParam();
  TestEngine e;
  auto clip = LoadClip(*e, std::string("Sounds/UI/") + c.name);
  ASSERT_TRUE(clip) << c.name;
  EXPECT_EQ(clip->Channels(), 1);
  EXPECT_EQ(clip->Frequency(), 48000);
  EXPECT_GE(clip->Length(), c.minSeconds);
  EXPECT_LE(clip->Length(), c.maxSeconds);

  double peak = 0, energy = 0;
  // The comma keeps both updates in the unbraced loop body; a semicolon there would leave the
  // energy outside the loop.
  for (float v : clip->Data()) peak = std::max(peak, std::abs(static_cast<double>(v))), energy += v * v;
  const double rms = std::sqrt(energy / static_cast<double>(clip->Samples()));
  EXPECT_LE(peak, 0.35) << "quiet: about -9 dB below full scale at the loudest";
  EXPECT_GE(peak, 0.1) << "but heard";
  // A lone spike could pass the peak test. One sample of 0.1 in 1440 silent ones (0.03 s at 48000
  // Hz) has an rms of about 0.0026 and fails here.
  EXPECT_GE(rms, 0.01);
  EXPECT_LT(std::abs(clip->Data().front()), 1e-3) << "no click at the start";
  EXPECT_LT(std::abs(clip->Data().back()), 1e-3) << "no click at the end";
}

INSTANTIATE_TEST_SUITE_P(Pack, PackInterfaceSounds,
                         ::testing::Values(PackSoundCase{"button_tok", 0.03, 0.12},
                                           PackSoundCase{"button_tik", 0.03, 0.12},
                                           PackSoundCase{"book_open", 0.3, 1.0},
                                           PackSoundCase{"chapter_change", 0.2, 0.7},
                                           PackSoundCase{"page_turn_1", 0.15, 0.45},
                                           PackSoundCase{"page_turn_2", 0.15, 0.45},
                                           PackSoundCase{"page_turn_3", 0.15, 0.45},
                                           PackSoundCase{"unlock_chime", 0.8, 2.0}),
                         [](const ::testing::TestParamInfo<PackSoundCase>& i) { return std::string(i.param.name); });

// Zero crossings per second: the brighter a sound, the more.
double Crossings(const AudioClip& clip) {
  int n = 0;
  auto d = clip.Data();
  // Zero counts as positive: -0.1, 0, 0.2 is one crossing and 0.1, 0, 0.2 is none. Starting at 1
  // gives each sample a predecessor and skips clips of fewer than two samples.
  for (size_t i = 1; i < d.size(); ++i) n += (d[i - 1] < 0) != (d[i] < 0);
  // Dividing by the length makes clips of different lengths comparable; a steady 500 Hz tone gives
  // about 1000.
  return n / clip.Length();
}

TEST(PackInterfaceSoundsCompared, TheTikIsBrighterThanTheTokAndThePageTurnsDiffer) {
  TestEngine e;
  auto tok = LoadClip(*e, "Sounds/UI/button_tok");
  auto tik = LoadClip(*e, "Sounds/UI/button_tik");
  ASSERT_TRUE(tok && tik);
  EXPECT_GT(Crossings(*tik), 2 * Crossings(*tok));

  std::vector<std::shared_ptr<AudioClip>> pages;
  for (int i = 1; i <= 3; ++i) pages.push_back(LoadClip(*e, "Sounds/UI/page_turn_" + std::to_string(i)));
  // Visits each pair once: 0-1, 0-2 and 1-2.
  for (size_t a = 0; a < 3; ++a)
    for (size_t b = a + 1; b < 3; ++b) {
      ASSERT_TRUE(pages[a] && pages[b]);
      EXPECT_NE(pages[a]->Samples(), pages[b]->Samples()) << "three envelopes, three lengths";
    }
}

}  // namespace
