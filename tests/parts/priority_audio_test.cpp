// The priority voices of the speaking characters: who may interrupt whom in a shared
// context, said straight or through a jaw, what is dropped, the "Null Clip" error and the
// ducking under the context's hiding source.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "activities/forest/PAudioContext.h"
#include "activities/forest/PAudioPlay.h"
#include "ar/SpeakJoint.h"
#include "platform/audio/AudioSource.h"
#include "support/AudioTestSupport.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

// Builds a clip of one constant level, long enough for the given time: 0.5 seconds gives 4000
// samples at 8000 Hz. The level must not be zero, because the jaw test expects the mouth to open
// while the clip is heard.
std::shared_ptr<AudioClip> Named(const std::string& name, double seconds) {
  return std::make_shared<AudioClip>(name, 1, 8000,
                                     std::vector<float>(static_cast<size_t>(std::llround(seconds * 8000)), 0.05f));
}

// The name only matters when a test needs two contexts side by side; the others take the default.
PAudioContext* NewContext(TestEngine& e, const std::string& name = "context") {
  return e->CreateObject(name)->AddComponent<PAudioContext>();
}

// A speaking character: its voice, its priority player and a jaw that speaks its voice.
PAudioPlay* NewPlayer(TestEngine& e, PAudioContext* ctx, const std::string& name) {
  Object* o = e->CreateObject(name);
  auto* s = o->AddComponent<AudioSource>();
  // Keeps the source silent until a line is asked for, so IsPlaying in the tests reflects the
  // player's requests alone.
  s->playOnAwake = false;
  auto* p = o->AddComponent<PAudioPlay>();
  p->aso = s;
  // May be null; the player then has nobody but itself to arbitrate with.
  p->ctx = ctx;
  // The jaw speaks the same source the player uses, so lines said either way end up on one voice
  // and can be checked through aso.
  o->AddComponent<SpeakJoint>()->audioToSpeak = s;
  return p;
}

// A line said straight by the player or, as the wolf says its lines, through its jaw.
void Say(PAudioPlay* p, std::shared_ptr<AudioClip> clip, float priority, bool viaJaw) {
  // The jaw is looked up on the player's own object, so the player must come from NewPlayer for
  // the jaw route to work. The clip is moved in just one of the two branches.
  if (viaJaw)
    p->PlayClipForestWolf(std::move(clip), priority, p->GetComponent<SpeakJoint>());
  else
    p->PlayClip(std::move(clip), priority);
}

// ---- two requests, one after the other -------------------------------------------------------

struct TwoLines {
  // Becomes part of the generated test name, so it must be unique in the table and hold only
  // letters, digits or underscores.
  const char* what;
  bool samePlayer;  // the second line is asked of the player of the first
  float first, second;
  // True only when the second priority is strictly greater than the first; an equal one loses.
  bool secondPlays;
};

// googletest prints a parameter it has no printer for as its bytes, padding and all:
// uninitialised memory to a memory checker.
void PrintTo(const TwoLines& c, std::ostream* os) { *os << c.what; }

class PriorityTwoLines : public ::testing::TestWithParam<std::tuple<TwoLines, bool>> {};

TEST_P(PriorityTwoLines, AHigherLineInterruptsAnEqualOrLowerOneIsDropped) {
  const auto [c, viaJaw] = GetParam();
  TestEngine e;
  PAudioContext* ctx = NewContext(e);
  PAudioPlay* a = NewPlayer(e, ctx, "wolf");
  // With samePlayer, b is the same object as a. The checks that the other player is silent are
  // therefore skipped further down, since they would contradict the checks on the playing one.
  PAudioPlay* b = c.samePlayer ? a : NewPlayer(e, ctx, "girl");

  Say(a, Named("first", 2), c.first, viaJaw);
  // Thirty frames are half a second of engine time, so the 2 second line is still sounding when
  // the second request arrives.
  e.Frames(30);
  ASSERT_TRUE(a->IsPlaying());
  // The plain request logs the clip's name after ">> PlayClip ". The space at the end of that
  // search text keeps it from matching the jaw's ">> PlayClipForestWolf".
  Say(b, Named("second", 2), c.second, viaJaw);

  // Both requests are logged, dropped or not.
  EXPECT_EQ(e.Log().Count(viaJaw ? ">> PlayClipForestWolf" : ">> PlayClip "), 2);
  if (c.secondPlays) {
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_EQ(b->aso->clip->Name(), "second");
    // No frame has run since the request, so the position is exactly 0. For the same player this
    // shows that the new clip starts afresh and does not inherit the 0.5 seconds of the first.
    EXPECT_EQ(b->aso->Time(), 0);
    EXPECT_FLOAT_EQ(b->current_priority, c.second);
    if (!c.samePlayer) {
      EXPECT_FALSE(a->IsPlaying()) << "the interrupted line stops";
    }
    // The context points at the player that started last, which is the one later requests are
    // measured against.
    EXPECT_EQ(ctx->current.Get(), b);
  } else {
    EXPECT_EQ(a->aso->clip->Name(), "first");
    // A dropped request must not restart or move the line: 30 frames of play still read as 0.5
    // seconds.
    EXPECT_NEAR(a->aso->Time(), 0.5, 1e-4) << "the first line goes on untouched";
    EXPECT_FLOAT_EQ(a->current_priority, c.first);
    if (!c.samePlayer) {
      EXPECT_FALSE(b->IsPlaying());
    }
    EXPECT_EQ(ctx->current.Get(), a);
  }
  // The bool counts as 0 or 1: through the jaw, OtherHigher (0.2 then 1) gives 2 and OtherLower (2
  // then 1) gives 1. Straight lines never log it, hence 0.
  EXPECT_EQ(e.Log().Count("HEY"), viaJaw ? 1 + c.secondPlays : 0) << "said once per line that starts";
}

// Every row runs twice, straight and through the jaw, so the 8 rows give 16 tests and both routes
// are held to the same rule.
INSTANTIATE_TEST_SUITE_P(
    Cases, PriorityTwoLines,
    ::testing::Combine(::testing::Values(TwoLines{"OtherHigher", false, 0.2f, 1, true},
                                         TwoLines{"OtherLower", false, 2, 1, false},
                                         TwoLines{"OtherEqual", false, 1, 1, false},
                                         TwoLines{"OtherThreeOverTwo", false, 2, 3, true},
                                         TwoLines{"OtherRandomUnderAny", false, 1, 0.2f, false},
                                         TwoLines{"SameHigher", true, 1, 2, true},
                                         TwoLines{"SameEqual", true, 2, 2, false},
                                         TwoLines{"SameLower", true, 3, 0.2f, false}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<TwoLines, bool>>& i) {
      // Without the suffix both runs of a row would share a name, which googletest rejects.
      return std::string(std::get<0>(i.param).what) + (std::get<1>(i.param) ? "ThroughTheJaw" : "");
    });

TEST(PriorityJaw, AWolfLineAndAPlainLineArbitrateTogether) {
  TestEngine e;
  PAudioContext* ctx = NewContext(e);
  PAudioPlay* wolf = NewPlayer(e, ctx, "wolf");
  PAudioPlay* girl = NewPlayer(e, ctx, "girl");
  girl->PlayClip(Named("ambient", 2), 0.2f);
  // The jaw's 2 beats the straight 0.2, then blocks a straight 2 and yields to a straight 3: the
  // route a line takes has no weight in the comparison.
  Say(wolf, Named("greeting", 2), 2, true);
  EXPECT_FALSE(girl->IsPlaying());
  EXPECT_TRUE(wolf->IsPlaying());
  girl->PlayClip(Named("flowers", 2), 2);
  EXPECT_FALSE(girl->IsPlaying()) << "equal to the wolf's greeting";
  girl->PlayClip(Named("house", 2), 3);
  EXPECT_TRUE(girl->IsPlaying());
  EXPECT_FALSE(wolf->IsPlaying());
}

TEST(PriorityJaw, TheJawPlaysTheLineAndFollowsItsVoice) {
  TestEngine e;
  PAudioPlay* wolf = NewPlayer(e, NewContext(e), "wolf");
  auto* jaw = wolf->GetComponent<SpeakJoint>();
  auto line = Named("wolf_how_are_you", 1);
  // The clip is passed as a copy of the pointer, so the test can still compare it with what the
  // jaw holds later.
  wolf->PlayClipForestWolf(line, 1, jaw);
  EXPECT_TRUE(wolf->aso->IsPlaying());
  // An assertion rather than an expectation, because the next line dereferences the group.
  ASSERT_TRUE(wolf->aso->outputAudioMixerGroup) << "routed by the jaw";
  EXPECT_EQ(wolf->aso->outputAudioMixerGroup->Name(), "Voice");
  // The jaw's current voice and mouth opening are read only after it has had a frame to update.
  e.Frames(1);
  ASSERT_TRUE(jaw->current_voice);
  EXPECT_EQ(jaw->current_voice->clip, line);
  EXPECT_GT(jaw->vv, 0) << "the mouth opens with the voice";
  // The log, in order: the request, then the start.
  std::vector<std::string> lines;
  // Other log entries are skipped; comparing the whole vector checks both the order and that each
  // text appears once.
  for (const LogEntry& entry : e.Log().Entries())
    if (entry.text == ">> PlayClipForestWolf" || entry.text == "HEY") lines.push_back(entry.text);
  EXPECT_EQ(lines, (std::vector<std::string>{">> PlayClipForestWolf", "HEY"}));
}

TEST(PriorityJaw, WithoutAJawTheLineIsDroppedAndNothingIsInterrupted) {
  TestEngine e;
  PAudioContext* ctx = NewContext(e);
  PAudioPlay* wolf = NewPlayer(e, ctx, "wolf");
  PAudioPlay* girl = NewPlayer(e, ctx, "girl");
  girl->PlayClip(Named("ambient", 2), 0.2f);
  // Priority 2 would beat the girl's 0.2, so only the missing jaw explains the drop. The context
  // must still point at the girl afterwards.
  wolf->PlayClipForestWolf(Named("greeting", 2), 2, nullptr);
  EXPECT_TRUE(girl->IsPlaying());
  EXPECT_FALSE(wolf->IsPlaying());
  EXPECT_EQ(ctx->current.Get(), girl);
}

// ---- anywhere in the context -------------------------------------------------------------

TEST(PriorityContext, TheLatestStarterBlocksEveryPlayerOfTheContext) {
  TestEngine e;
  PAudioContext* ctx = NewContext(e);
  PAudioPlay* wolf = NewPlayer(e, ctx, "wolf");
  PAudioPlay* girl = NewPlayer(e, ctx, "girl");
  PAudioPlay* companion = NewPlayer(e, ctx, "companion");

  wolf->PlayClip(Named("greeting", 2), 2);
  girl->PlayClip(Named("house", 2), 3);  // interrupts the wolf
  EXPECT_FALSE(wolf->IsPlaying());
  EXPECT_EQ(ctx->current.Get(), girl);
  // 2.5 lies above the interrupted wolf's 2 and below the girl's 3, so the drop shows that the
  // comparison is with the latest starter, not with an earlier one.
  companion->PlayClip(Named("flowers", 2), 2.5f);
  wolf->PlayClip(Named("approach", 2), 1);
  EXPECT_FALSE(companion->IsPlaying()) << "below the girl's 3";
  EXPECT_FALSE(wolf->IsPlaying());
  EXPECT_TRUE(girl->IsPlaying());
  EXPECT_EQ(ctx->current.Get(), girl);
}

TEST(PriorityContext, OnceTheLineHasEndedAnyPriorityPlays) {
  TestEngine e;
  PAudioContext* ctx = NewContext(e);
  PAudioPlay* wolf = NewPlayer(e, ctx, "wolf");
  PAudioPlay* girl = NewPlayer(e, ctx, "girl");
  girl->PlayClip(Named("house", 0.5), 3);
  // Thirty frames use up the 0.5 second clip, so the girl's 3 no longer blocks anything.
  e.Frames(30);
  ASSERT_FALSE(girl->IsPlaying());
  wolf->PlayClip(Named("ambient", 1), 0.2f);
  EXPECT_TRUE(wolf->IsPlaying());
  girl->PlayClip(Named("ambient", 1), 0.2f);  // the wolf's 0.2 now blocks an equal one
  EXPECT_FALSE(girl->IsPlaying());
  // Sixty frames are one second, the whole length of the wolf's line.
  e.Frames(60);
  girl->PlayClip(Named("again", 1), 0.2f);
  EXPECT_TRUE(girl->IsPlaying()) << "a lower priority than its own last one, once that ended";
}

TEST(PriorityContext, AStoppedPlayerBlocksNothing) {
  TestEngine e;
  PAudioContext* ctx = NewContext(e);
  PAudioPlay* wolf = NewPlayer(e, ctx, "wolf");
  PAudioPlay* girl = NewPlayer(e, ctx, "girl");
  wolf->PlayClip(Named("greeting", 2), 2);
  // The stop goes straight to the source and not through the player. The wolf's priority of 2 must
  // stop counting all the same, so that even 0.2 gets through.
  wolf->aso->Stop();  // the scene silenced it
  girl->PlayClip(Named("ambient", 1), 0.2f);
  EXPECT_TRUE(girl->IsPlaying());
}

TEST(PriorityContext, PlayersOfDifferentContextsDoNotMeet) {
  TestEngine e;
  PAudioPlay* wolf = NewPlayer(e, NewContext(e, "forest"), "wolf");
  PAudioPlay* girl = NewPlayer(e, NewContext(e, "house"), "girl");
  wolf->PlayClip(Named("greeting", 2), 3);
  girl->PlayClip(Named("ambient", 2), 0.2f);
  EXPECT_TRUE(wolf->IsPlaying());
  EXPECT_TRUE(girl->IsPlaying());
}

TEST(PriorityContext, WithoutAContextAPlayerArbitratesWithItselfOnly) {
  TestEngine e;
  PAudioPlay* wolf = NewPlayer(e, nullptr, "wolf");
  PAudioPlay* girl = NewPlayer(e, nullptr, "girl");
  wolf->PlayClip(Named("greeting", 2), 3);
  girl->PlayClip(Named("ambient", 2), 0.2f);
  EXPECT_TRUE(wolf->IsPlaying());
  EXPECT_TRUE(girl->IsPlaying());
  // Against its own playing 3, the player drops 1 as lower and the next 3 as equal; only 3.5 gets
  // through.
  wolf->PlayClip(Named("approach", 2), 1);
  wolf->PlayClip(Named("again", 2), 3);
  EXPECT_EQ(wolf->aso->clip->Name(), "greeting") << "a lower or equal line waits for its own";
  wolf->PlayClip(Named("house", 2), 3.5f);
  EXPECT_EQ(wolf->aso->clip->Name(), "house");
}

TEST(PriorityContext, WithoutASourceTheLineIsDroppedAndNothingIsInterrupted) {
  TestEngine e;
  PAudioContext* ctx = NewContext(e);
  PAudioPlay* wolf = NewPlayer(e, ctx, "wolf");
  // Built by hand, since NewPlayer always attaches a source. Its priority of 3 would otherwise win
  // over the wolf's 1.
  auto* mute = e->CreateObject("mute")->AddComponent<PAudioPlay>();
  mute->ctx = ctx;
  wolf->PlayClip(Named("greeting", 2), 1);
  mute->PlayClip(Named("line", 2), 3);
  EXPECT_TRUE(wolf->IsPlaying());
  EXPECT_EQ(ctx->current.Get(), wolf);
  EXPECT_FALSE(mute->IsPlaying());
}

TEST(PriorityLog, EachRequestLogsTheClipsNameAsAWarning) {
  TestEngine e;
  PAudioPlay* wolf = NewPlayer(e, NewContext(e), "wolf");
  wolf->PlayClip(Named("wolf_how_are_you", 2), 1);
  wolf->PlayClip(Named("wolf_make_run_house", 2), 1);  // dropped, still logged
  const auto& entries = e.Log().Entries();
  std::vector<std::string> warnings;
  // Filtering by level also proves that the requests are logged as warnings; at another level the
  // list would come out short.
  for (const LogEntry& entry : entries)
    if (entry.level == LogLevel::Warning) warnings.push_back(entry.text);
  EXPECT_EQ(warnings, (std::vector<std::string>{">> PlayClip wolf_how_are_you", ">> PlayClip wolf_make_run_house"}));
}

// ---- a missing clip ----------------------------------------------------------------------

TEST(PriorityNullClip, IsRaisedBeforeAnythingElse) {
  TestEngine e;
  PAudioContext* ctx = NewContext(e);
  PAudioPlay* wolf = NewPlayer(e, ctx, "wolf");
  PAudioPlay* girl = NewPlayer(e, ctx, "girl");
  girl->PlayClip(Named("ambient", 2), 0.2f);
  // Drops the log line of the girl's own request, so an empty log afterwards speaks for the
  // failing call alone.
  e.Log().Clear();
  try {
    // Priority 3 would win against 0.2, so the girl playing on shows that the clip is checked
    // before anything is stopped.
    wolf->PlayClip(nullptr, 3);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Null Clip");
  }
  EXPECT_TRUE(e.Log().Entries().empty()) << "not even the request's log line";
  EXPECT_TRUE(girl->IsPlaying()) << "nothing was interrupted";
  EXPECT_EQ(ctx->current.Get(), girl);
  // The failed request leaves the priority at its initial value instead of storing the 3.
  EXPECT_FLOAT_EQ(wolf->current_priority, 0);
}

TEST(PriorityNullClip, ThroughTheJawIsRaisedAfterTheRequestsLogLine) {
  TestEngine e;
  PAudioContext* ctx = NewContext(e);
  PAudioPlay* wolf = NewPlayer(e, ctx, "wolf");
  PAudioPlay* girl = NewPlayer(e, ctx, "girl");
  girl->PlayClip(Named("ambient", 2), 0.2f);
  e.Log().Clear();
  EXPECT_THROW(
      {
        try {
          // The inner handler checks the message and throws again, so that EXPECT_THROW can still
          // check the type.
          wolf->PlayClipForestWolf(nullptr, 2, wolf->GetComponent<SpeakJoint>());
        } catch (const std::runtime_error& error) {
          EXPECT_STREQ(error.what(), "Null Clip");
          throw;
        }
      },
      std::runtime_error);
  // Must hold before entry 0 is read below. The single entry shows that, unlike the plain call,
  // the jaw route logs first and raises afterwards.
  ASSERT_EQ(e.Log().Entries().size(), 1u);
  EXPECT_EQ(e.Log().Entries()[0].text, ">> PlayClipForestWolf");
  EXPECT_EQ(e.Log().Entries()[0].level, LogLevel::Warning);
  EXPECT_TRUE(girl->IsPlaying());
  EXPECT_EQ(ctx->current.Get(), girl);
}

// A character that says one line on its first frame; the next component of the frame
// notes that it ran.
class OneLine : public Behaviour {
 public:
  TAVIK_COMPONENT(OneLine, Behaviour)
  PAudioPlay* player = nullptr;
  // Left null on purpose for the character that is meant to fail.
  std::shared_ptr<AudioClip> clip;
  bool said = false;
  void OnUpdate() override {
    if (said) return;
    // Set before the call, because PlayClip throws on a null clip. Set afterwards, the flag would
    // stay false and the error would come back every frame.
    said = true;
    player->PlayClip(clip, 1);
  }
};

TEST(PriorityNullClip, FromAnEntryPointIsLoggedWithTheComponentAndTheFrameGoesOn) {
  TestEngine e;
  PAudioContext* ctx = NewContext(e);
  PAudioPlay* wolf = NewPlayer(e, ctx, "wolf");
  PAudioPlay* girl = NewPlayer(e, ctx, "girl");
  // Its clip is never assigned, so its first update raises "Null Clip".
  auto* broken = wolf->GetObject()->AddComponent<OneLine>();
  broken->player = wolf;
  auto* fine = girl->GetObject()->AddComponent<OneLine>();
  fine->player = girl;
  fine->clip = Named("redcap_who_living_here", 1);
  e.Frames(1);
  EXPECT_TRUE(e.Log().Contains("Null Clip (in OneLine on 'wolf')"));
  EXPECT_EQ(audio_test::Errors(e.Log()), 1);
  EXPECT_TRUE(girl->IsPlaying()) << "the next component of the same frame ran";
  // Further frames add no second error, since the component marked its line as said before
  // failing.
  e.Frames(3);
  EXPECT_EQ(audio_test::Errors(e.Log()), 1);
}

// ---- ducking under the context's hiding source -------------------------------------------

struct DuckCase {
  const char* what;
  // Whether the source is wired to the context; hidderPlays starts the source either way.
  bool hidder;
  bool hidderPlays;
  float start_volume, factor;
  // While a wired hidder plays this is start_volume times factor, otherwise start_volume; with no
  // hidder the source keeps its 0.7.
  float volume;  // the player's source after a frame (it starts at 0.7)
};

void PrintTo(const DuckCase& c, std::ostream* os) { *os << c.what; }

class PriorityDucking : public ::testing::TestWithParam<DuckCase> {};

TEST_P(PriorityDucking, TheVolumeFollowsTheHidingSourceEveryFrame) {
  const DuckCase c = GetParam();
  TestEngine e;
  PAudioContext* ctx = NewContext(e);
  ctx->hidder_factor = c.factor;
  AudioSource* hidder = audio_test::NewSource(*e, Named("music", 0.5), "music");
  if (c.hidder) ctx->hidder = hidder;
  if (c.hidderPlays) hidder->Play();
  PAudioPlay* girl = NewPlayer(e, ctx, "girl");
  girl->start_volume = c.start_volume;
  // No row starts from or ducks to 0.7, so finding it unchanged means the player never wrote the
  // volume.
  girl->aso->volume = 0.7f;
  e.Frames(1);
  EXPECT_FLOAT_EQ(girl->aso->volume, c.volume);
  if (c.hidder && c.hidderPlays) {
    // The 0.5 second clip lasts 30 frames, and one has already run, so these 31 carry it past its
    // end.
    e.Frames(31);  // the music has ended
    EXPECT_FALSE(hidder->IsPlaying());
    // Gives the player a frame that begins with the music already over, whichever of the two was
    // updated first in the frame where it ended.
    e.Frames(1);
    EXPECT_FLOAT_EQ(girl->aso->volume, c.start_volume) << "back up once the hidder stops";
  }
}

// DuckedFromItsOwnStart expects 0.8 * 0.5 = 0.4, not the 0.35 that scaling the current 0.7 would
// give. The last row plays the music without wiring it, so a merely audible source must not duck
// anyone.
INSTANTIATE_TEST_SUITE_P(Cases, PriorityDucking,
                         ::testing::Values(DuckCase{"Ducked", true, true, 1, 0.25f, 0.25f},
                                           DuckCase{"DuckedFromItsOwnStart", true, true, 0.8f, 0.5f, 0.4f},
                                           DuckCase{"HidderQuiet", true, false, 0.8f, 0.5f, 0.8f},
                                           DuckCase{"NoHidderLeavesTheVolume", false, true, 0.8f, 0.5f, 0.7f}),
                         [](const ::testing::TestParamInfo<DuckCase>& i) { return std::string(i.param.what); });

TEST(PriorityDefaults, AStartVolumeOfOne) {
  // Constructed without an engine or an object, so only the member defaults are seen.
  PAudioPlay p;
  EXPECT_FLOAT_EQ(p.start_volume, 1);
  EXPECT_FLOAT_EQ(p.current_priority, 0);
}

}  // namespace
