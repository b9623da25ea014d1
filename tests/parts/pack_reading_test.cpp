// The reader on the resource pack of the build tree, as a child hears it: every chapter in
// both languages read through with narration on at the audio-speed slider's 0, 3 and 6.
// Halfway between two keyframes the highlight's edge stands in the word being spoken, the
// whole passage is blue before its clip ends, the markup never cuts a character in two,
// and the next segment starts 1 s after a passage's clip and 4 s after a card's, the clip
// lasting its length at the slider's speed plus the pitch corrector's latency.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "ar/Speak.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Slider.h"
#include "scenes/Scenes.h"
#include "story/SliderAudioSpeedController.h"
#include "story/Tale.h"
#include "support/TestEngine.h"

using namespace platform;
using M = TavikStoriesManager;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kCorrectorLatency = 1765.0 / 48000;  // 36.8 ms

struct Reading {
  LANGUAGES language;
  int chapter;
  int slider;
  float pitch;  // what that position gives the narrator
};

std::string Called(const Reading& r) {
  return std::string(r.language == LANGUAGES::ES ? "ES" : "EN") + "_chapter" + std::to_string(r.chapter) + "_slider" +
         std::to_string(r.slider);
}
std::string Name(const ::testing::TestParamInfo<Reading>& p) { return Called(p.param); }
void PrintTo(const Reading& r, std::ostream* os) { *os << Called(r); }

int CodePoints(const std::string& s) {
  return static_cast<int>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The characters a label shows highlighted, -1 without the markup. The label must be the
// passage split once, at a character's start.
int Highlighted(const std::string& label, const std::string& passage) {
  const std::string open = "<color=#4C91FF>", close = "</color>";
  if (label.rfind(open, 0) != 0) return -1;
  const size_t end = label.find(close);
  if (end == std::string::npos) {
    ADD_FAILURE() << "unclosed highlight: " << label;
    return -1;
  }
  const std::string head = label.substr(open.size(), end - open.size()), rest = label.substr(end + close.size());
  EXPECT_EQ(head + rest, passage);
  if (!rest.empty()) {
    EXPECT_NE(static_cast<unsigned char>(rest[0]) & 0xC0, 0x80u) << "a character cut in two: " << label;
  }
  return CodePoints(head);
}

// The nearest frame to the middle of each keyframe span, and where the highlight stood.
struct Sample {
  double distance = 1e9;
  int shown = -1;
};

class PackReading : public ::testing::TestWithParam<Reading> {};

TEST_P(PackReading, TheHighlightFollowsTheVoiceAndEachSegmentWaitsItsTime) {
  const Reading& r = GetParam();
  TestEngine e(TestEngine::Config{kTabletPreset, TAVIK_PACK_DIR, true});
  e->LoadSceneNow(kFirstScene);
  e.Frames(1);
  M::LANGUAGE_APP = r.language;
  M::NARRATION_MODE_APP = M::ACTIVED_NARRATION_MODE_APP = true;
  M::chapterSelected = r.chapter;
  // The child moves the audio-speed slider in the reading options: its controller's step.
  SliderAudioSpeedController* speed = e->FindObjectOfType<SliderAudioSpeedController>(true);
  ASSERT_TRUE(speed && speed->slider);
  speed->ChangeSpeed();  // the window's first frame
  speed->slider->SetValue(static_cast<float>(r.slider));
  speed->ChangeSpeed();
  e->LoadSceneNow("stories_view");
  e.Frames(1);
  Tale* tale = M::Instance()->taleStorie.Get();
  ASSERT_TRUE(tale && tale->loaded);
  AudioSource* source = TavikStoriesGlobalVariables::Instance()->companionSpeak->audioToSpeak.Get();
  ASSERT_TRUE(source);
  EXPECT_NEAR(source->pitch, r.pitch, 1e-5);

  const int first = tale->chapters[static_cast<size_t>(r.chapter - 1)]->index;
  const int end = tale->chapters[static_cast<size_t>(r.chapter)]->index;  // the next card, or "end"
  ASSERT_EQ(Tale::segment_index, first);
  for (int index = first; index < end; ++index) {
    // Frames are counted from the one whose sound starts the clip: the frame that entered
    // the segment, or the next one when the test enters it (after an experience).
    int frames = 0;
    if (Tale::segment_index != index) {
      tale->GoSegment(index);
      frames = -1;
    }
    const std::string id = tale->segments[static_cast<size_t>(index)]->text_id;
    SCOPED_TRACE(id);
    ASSERT_TRUE(source->IsPlaying() && source->clip) << "its clip plays";
    const double clip = source->clip->Length();
    const bool card = tale->segments[static_cast<size_t>(index)]->type == Tale::SegType::NEW_CHAPTER;
    const std::vector<Tale::TKF> k = tale->bubble_text_hl_keyframes;
    const std::string passage = tale->bubble_text;
    const int length = CodePoints(passage);
    EXPECT_EQ(k.empty(), card) << "passages have keyframes, cards none";

    std::vector<Sample> samples(k.empty() ? 0 : k.size() - 1);
    bool wholeBeforeEnd = false, paused = false;
    while (Tale::segment_index == index) {
      ASSERT_LT(frames, 120 * 60) << "the segment never ends";
      const double heard = source->Time();  // what this frame's highlight follows
      const bool playing = source->IsPlaying();
      e.Frames(1);
      ++frames;
      if (Tale::segment_index != index) break;
      if (!playing || card || !tale->bubble_text_widget) {
        if (!source->IsPlaying() && (tale->goToAR || tale->goToVR)) {
          paused = true;  // an experience waits for next
          break;
        }
        continue;
      }
      const int shown = Highlighted(tale->bubble_text_widget->text, passage);
      if (shown == length && source->IsPlaying()) wholeBeforeEnd = true;
      for (size_t j = 0; j + 1 < k.size(); ++j) {
        if (heard <= k[j].t || heard >= k[j + 1].t) continue;
        const double d = std::fabs(heard - (k[j].t + k[j + 1].t) / 2);
        if (d < samples[j].distance) samples[j] = {d, shown};
      }
    }
    for (size_t j = 0; j < samples.size(); ++j) {
      if (samples[j].shown < 0) continue;  // a span shorter than a frame
      // Inside the word: past its first character and short of the next word's (a word of one
      // letter and its blank may show either side of its letter).
      const int from = k[j].i, to = k[j + 1].i;
      EXPECT_TRUE(to - from < 3 || (samples[j].shown > from && samples[j].shown < to))
          << "halfway through the word at " << k[j].t << " s the edge is at " << samples[j].shown << ", not inside "
          << from << " to " << to;
    }
    if (!card) {
      EXPECT_TRUE(wholeBeforeEnd) << "the passage is all blue before its clip ends";
    }
    if (paused) continue;
    const double expected = clip / r.pitch + kCorrectorLatency + (card ? 4 : 1);
    EXPECT_NEAR(frames * kFrame, expected, kFrame) << "entered the next segment after " << frames << " frames";
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryChapterAtThreeSpeeds, PackReading,
    ::testing::ValuesIn([] {
      std::vector<Reading> all;
      for (LANGUAGES language : {LANGUAGES::EN, LANGUAGES::ES})
        for (int chapter = 1; chapter <= 4; ++chapter)
          for (auto [slider, pitch] : {std::pair{0, 0.7f}, {3, 1.0f}, {6, 1.3f}})
            all.push_back({language, chapter, slider, pitch});
      return all;
    }()),
    Name);

}  // namespace
