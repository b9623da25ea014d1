// The random sentences: a player that says one of its clips, through a priority player, after a
// random gap.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "activities/forest/PAudioContext.h"
#include "activities/forest/PAudioPlay.h"
#include "platform/audio/AudioSource.h"
#include "support/AudioTestSupport.h"
#include "support/TestEngine.h"
#include "ui/RandomAudioPlayer.h"

using namespace platform;
using audio_test::Named;

namespace {

// Runs the random sentence player in a test engine that advances frame by frame and reads the
// outcome from two places: the ">> PlayClip" lines in the log and the player's public fields, las
// for the last index said and tonn for the time left. Most tests build one or two Talkers, let
// some seconds pass and count or compare those lines. A Talker sends its choice through a priority
// player, so two Talkers on one context compete while two contexts keep them apart. Equal gap
// bounds make the moment of an attempt predictable wherever a test needs one.
constexpr float kFrame = 1.0f / 60;

// Every entry of the log containing text, in order.
std::vector<std::string> Lines(const LogCapture& log, const std::string& text) {
  std::vector<std::string> out;
  for (const LogEntry& entry : log.Entries())
    if (entry.text.find(text) != std::string::npos) out.push_back(entry.text);
  return out;
}

// A speaking character: a priority player with its source in a shared context, and the
// random sentence player that talks through it.
struct Talker {
  Talker(TestEngine& e, PAudioContext* ctx, const std::string& name, std::vector<std::shared_ptr<AudioClip>> clips,
         float minGap, float maxGap) {
    e->Build([&] {
      Object* o = e->CreateObject(name);
      source = o->AddComponent<AudioSource>();
      // Keeps the source from starting by itself, so IsPlaying in the tests speaks for clips that
      // the priority player started.
      source->playOnAwake = false;
      player = o->AddComponent<PAudioPlay>();
      player->aso = source;
      player->ctx = ctx;
      rap = o->AddComponent<RandomAudioPlayer>();
      rap->aso = player;
      rap->audios = std::move(clips);
      rap->min_gap = minGap;
      rap->max_gap = maxGap;
    });
  }
  AudioSource* source = nullptr;
  PAudioPlay* player = nullptr;
  RandomAudioPlayer* rap = nullptr;
};

PAudioContext* NewContext(TestEngine& e) { return e->CreateObject("context")->AddComponent<PAudioContext>(); }

// Names the clips s0 to s(n-1), so a log line gives away the index that was drawn. The default
// 0.05 s is shorter than the smallest gap used here, 0.1 s, so a sentence is over before the next
// one is due. With n = 0 the list is empty.
std::vector<std::shared_ptr<AudioClip>> Sentences(int n, double seconds = 0.05) {
  std::vector<std::shared_ptr<AudioClip>> out;
  for (int i = 0; i < n; ++i) out.push_back(Named("s" + std::to_string(i), seconds));
  return out;
}

TEST(RandomAudioPlayerRules, WithOneClipItAlwaysRepeatsIt) {
  TestEngine e;
  Talker girl(e, NewContext(e), "girl", Sentences(1), 0.3f, 0.6f);
  e.Seconds(20);
  const auto said = Lines(e.Log(), ">> PlayClip ");
  // Gaps of at most 0.6 s plus a frame fit about 32 times into 20 s, so 30 is a floor that holds
  // for whatever gaps are drawn.
  ASSERT_GE(said.size(), 30u);
  for (const std::string& line : said) EXPECT_EQ(line, ">> PlayClip s0");
  EXPECT_EQ(girl.rap->las, 0);
}

// The sentences follow the draws: a first from [0, n - 1]; when it is the last one said, a
// second from [0, n - 2] added to it modulo n. A twin of the engine's random source, seeded
// alike, makes the same draws in the same order.
class RandomAudioPlayerDraws : public ::testing::TestWithParam<int> {};

TEST_P(RandomAudioPlayerDraws, FollowTheFirstAndSecondDraw) {
  const int n = GetParam();
  TestEngine e;
  // Seeded before the Talker exists, because its start already draws a countdown. Seeding later
  // would put the twin out of step from the first draw.
  e->GetRandom().Seed(77);
  Random twin(77);
  Talker wolf(e, NewContext(e), "wolf", Sentences(n), 0.1f, 0.3f);
  e.Seconds(40);
  const auto said = Lines(e.Log(), ">> PlayClip ");
  ASSERT_GE(said.size(), 100u);

  twin.Range(0.1f, 0.3f);  // the countdown at start
  int las = -1, repeats = 0, secondDraws = 0;
  for (const std::string& line : said) {
    twin.Range(0.1f, 0.3f);  // the countdown restarts first
    int k = twin.Range(0, n);
    // With n = 3 and las = 1, a first draw of 1 leads to a second draw of 0 or 1: 0 keeps sentence
    // 1, a repeat, and 1 gives (1 + 1) % 3 = 2. With n = 1 the modulo leaves 0 whatever is added.
    if (k == las) k = (k + twin.Range(0, n - 1)) % n, ++secondDraws;
    repeats += k == las;
    las = k;
    // An assertion rather than an expectation: after one wrong draw the twin no longer matches,
    // and the later lines would only repeat the failure.
    ASSERT_EQ(line, ">> PlayClip s" + std::to_string(k));
  }
  EXPECT_EQ(wolf.rap->las, las);
  EXPECT_GT(secondDraws, 0);
  if (n == 2) {
    EXPECT_EQ(repeats, secondDraws) << "with two the second draw is always 0: a repeat";
  }
  if (n >= 3) {
    EXPECT_LT(repeats, secondDraws) << "the second draw mostly moves away";
  }
}

INSTANTIATE_TEST_SUITE_P(ListSizes, RandomAudioPlayerDraws, ::testing::Values(1, 2, 3, 5));

struct GapCase {
  float min_gap, max_gap;
  double run;  // seconds
};

class RandomAudioPlayerGaps : public ::testing::TestWithParam<GapCase> {};

TEST_P(RandomAudioPlayerGaps, SentencesComeBetweenMinGapAndMaxGapApart) {
  const GapCase c = GetParam();
  TestEngine e;
  Talker girl(e, NewContext(e), "girl", Sentences(3), c.min_gap, c.max_gap);
  std::vector<double> at;  // when each sentence was asked for
  size_t said = 0;
  double firstTonn = -1;
  while (e->GetTime().time < c.run) {
    e.Frames(1);
    // The first frame has already taken its own length off the countdown, so adding kFrame gives
    // back the value drawn at start. The -1 marks "not read yet", which works because the minimum
    // gaps here are far above a frame.
    if (firstTonn < 0) firstTonn = girl.rap->tonn + kFrame;
    const size_t now = Lines(e.Log(), ">> PlayClip ").size();
    if (now > said) at.push_back(e->GetTime().time), said = now;
    EXPECT_LE(girl.rap->tonn, c.max_gap);
    // Even on the frame of an expiry tonn is not seen below 0, since the countdown restarts within
    // that same frame.
    EXPECT_GE(girl.rap->tonn, 0.0f);
  }
  EXPECT_GE(firstTonn, c.min_gap - 1e-4);
  EXPECT_LE(firstTonn, c.max_gap + 1e-4);
  ASSERT_GE(at.size(), 3u);
  EXPECT_GE(at[0], c.min_gap - 1e-4) << "not before the first countdown is over";
  for (size_t i = 1; i < at.size(); ++i) {
    EXPECT_GE(at[i] - at[i - 1], c.min_gap - 1e-4) << "sentence " << i;
    // An expiry is noticed only on a frame, so a gap may overrun its countdown by up to one frame.
    // The lower bound has no such allowance, because each restart counts a full new gap.
    EXPECT_LE(at[i] - at[i - 1], c.max_gap + kFrame + 1e-4) << "sentence " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomAudioPlayerGaps,
                         ::testing::Values(GapCase{10, 16, 70},  // the defaults
                                           GapCase{0.5f, 1.5f, 20}, GapCase{2, 2, 10}));

TEST(RandomAudioPlayerRules, TheDefaultsAreTenToSixteenSecondsAndNoSentenceYet) {
  RandomAudioPlayer r;
  EXPECT_EQ(r.min_gap, 10);
  EXPECT_EQ(r.max_gap, 16);
  // No index equals -1, so the first draw is accepted whatever it is.
  EXPECT_EQ(r.las, -1);
}

struct MissingCase {
  const char* what;
  bool player;
  bool clips;
};

// GoogleTest finds this through the parameter's namespace and prints the case name in failure
// messages instead of the raw bytes.
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.what; }

class RandomAudioPlayerMissing : public ::testing::TestWithParam<MissingCase> {};

TEST_P(RandomAudioPlayerMissing, OnlyRestartsTheCountdown) {
  const MissingCase c = GetParam();
  TestEngine e;
  Talker girl(e, NewContext(e), "girl", c.clips ? Sentences(2) : Sentences(0), 0.5f, 1.0f);
  if (!c.player) girl.rap->aso = nullptr;
  int restarts = 0;
  // A restart shows as tonn rising from one frame to the next. The huge starting value keeps the
  // first frame from counting as one.
  float last = 1e9f;
  for (int f = 0; f < 600; ++f) {
    e.Frames(1);
    restarts += girl.rap->tonn > last;
    last = girl.rap->tonn;
    ASSERT_GE(girl.rap->tonn, 0.0f);
  }
  // 600 frames are 10 s, and a countdown of 1 s plus a frame of overrun fits into that nine times.
  EXPECT_GE(restarts, 9) << "10 s at most 1 s apart";
  EXPECT_EQ(girl.rap->las, -1);
  EXPECT_FALSE(girl.source->IsPlaying());
  EXPECT_TRUE(Lines(e.Log(), ">> PlayClip").empty());
  EXPECT_EQ(audio_test::Errors(e.Log()), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomAudioPlayerMissing,
                         ::testing::Values(MissingCase{"NoPlayer", false, true}, MissingCase{"NoClips", true, false},
                                           MissingCase{"Neither", false, false}),
                         [](const ::testing::TestParamInfo<MissingCase>& i) { return std::string(i.param.what); });

TEST(RandomAudioPlayerRules, AListFilledLaterIsUsedFromTheNextExpiryOn) {
  TestEngine e;
  Talker wolf(e, NewContext(e), "wolf", {}, 1.0f, 1.0f);
  e.Seconds(1.5);  // one expiry passed with nothing to say
  // The expiry at about 1 s restarted the countdown, so roughly 0.5 s is left. Both bounds are 1
  // s, which rules out a second expiry in the rest of the test.
  const float left = wolf.rap->tonn;
  ASSERT_GT(left, 0.3f);
  wolf.rap->audios = Sentences(2);
  e.Frames(1);
  EXPECT_TRUE(Lines(e.Log(), ">> PlayClip").empty()) << "not at once";
  e.Seconds(left);
  EXPECT_EQ(Lines(e.Log(), ">> PlayClip").size(), 1u);
  // The expiry falls within the last frames of the wait, so the 0.05 s clip is still running.
  EXPECT_TRUE(wolf.source->IsPlaying());
}

TEST(RandomAudioPlayerRules, TheChoiceIsRememberedEvenWhenThePlayerDropsIt) {
  TestEngine e;
  PAudioContext* ctx = NewContext(e);
  Talker girl(e, ctx, "girl", Sentences(3), 0.5f, 0.5f);
  // A gap of 100 s keeps the wolf's own random sentences out of the test; only its scripted line
  // plays.
  Talker wolf(e, ctx, "wolf", {}, 100, 100);
  wolf.player->PlayClip(Named("greeting", 10), 2);  // a scripted line outranks every random one
  e.Seconds(0.6);
  // The trailing "s" in the search text leaves out the line for "greeting". The request is logged
  // even though the priority player then drops it.
  ASSERT_EQ(Lines(e.Log(), ">> PlayClip s").size(), 1u);
  EXPECT_FALSE(girl.source->IsPlaying()) << "dropped";
  EXPECT_TRUE(wolf.source->IsPlaying());
  EXPECT_GE(girl.rap->las, 0);
  EXPECT_EQ(">> PlayClip s" + std::to_string(girl.rap->las), Lines(e.Log(), ">> PlayClip s").back());
}

TEST(RandomAudioPlayerRules, ItsSentencesHaveTheLowestPriority) {
  TestEngine e;
  PAudioContext* ctx = NewContext(e);
  Talker girl(e, ctx, "girl", Sentences(1, 5.0), 0.1f, 0.1f);
  e.Seconds(0.2);
  ASSERT_TRUE(girl.source->IsPlaying());
  EXPECT_FLOAT_EQ(girl.player->current_priority, 0.2f);
  Talker wolf(e, ctx, "wolf", {}, 100, 100);
  wolf.player->PlayClip(Named("approach", 1), 1);
  // No frame has passed since the call, so the interruption happens inside PlayClip itself.
  EXPECT_FALSE(girl.source->IsPlaying()) << "any scripted line interrupts a random one";
  EXPECT_TRUE(wolf.source->IsPlaying());
}

TEST(RandomAudioPlayerRules, AnEmptyEntryIsLoggedAsNullClipAndTheFrameGoesOn) {
  TestEngine e;
  PAudioContext* ctx = NewContext(e);
  Talker wolf(e, ctx, "wolf", {nullptr}, 0.5f, 0.5f);
  // A context of her own keeps the girl from competing with the wolf, so her sentence depends only
  // on the frame carrying on.
  PAudioContext* other = NewContext(e);
  Talker girl(e, other, "girl", Sentences(1, 2.0), 0.5f, 0.5f);  // updated after the wolf, same frame
  e.Seconds(0.55);
  const auto errors = Lines(e.Log(), "Null Clip");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Null Clip (in RandomAudioPlayer on 'wolf')");
  EXPECT_EQ(wolf.rap->las, -1) << "the sentence was not said";
  EXPECT_GT(wolf.rap->tonn, 0.4f) << "the countdown restarted before the attempt";
  EXPECT_FALSE(wolf.source->IsPlaying());
  EXPECT_TRUE(girl.source->IsPlaying()) << "the rest of the frame went on";
  EXPECT_EQ(girl.rap->las, 0);
  e.Seconds(0.5);
  EXPECT_EQ(Lines(e.Log(), "Null Clip").size(), 2u) << "and so did the next countdown";
}

}  // namespace
