// The story sequencer's run on a small pack made here: every entry of the script with a
// short clip per language, opened over the first scene in a reader scene of the tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "StoryReaderRig.h"
#include "core/LanguageSelector.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "core/UISceneLoader.h"
#include "platform/engine/Scene.h"
#include "platform/anim/Animator.h"
#include "story/Storyteller.h"
#include "story/Tale.h"
#include "story/TavikStoryBubbleFixer.h"
#include "support/TestEngine.h"

using namespace platform;
using story_rig::Entry;
using story_rig::Kind;
using story_rig::Reader;
using story_rig::ReaderContent;
using M = TavikStoriesManager;
using G = TavikStoriesGlobalVariables;

namespace {

// Runs the story sequencer on a generated pack and checks which segment comes next, after how
// long, and what is shown and logged. StoryPack makes an entry and clips for the script's ids; a
// test changes what it needs, then Write stores the texts and returns the config with which Reader
// opens the story. From there the tests steer by jumps, the next and back buttons or a touch on a
// bubble, and let engine time pass. Narration, language and position are static, so With sets them
// in a callback run during the opening, once the stored settings have been read.
constexpr double kFrame = 1.0 / 60;
// The Spanish passages last longer than the English ones, so the length of the clip tells which
// language is playing.
constexpr double kTextClip = 0.5, kCardClip = 1.0, kSpanishClip = 0.7;

// Every id of the script, with the passages the tests look at written out.
struct StoryPack {
  story_rig::Pack pack;
  // The entries stay in these lists until Write, so a test can still change or erase them. The
  // clips are already on disk when the constructor ends.
  std::vector<Entry> en, es;
  StoryPack() {
    const Tale script;  // only for the script's ids
    for (const auto& s : script.segments) {
      const std::string& id = s->text_id;
      // Without this check the id would match the chapter prefix below and be given a card.
      if (id == "chapter_index") continue;
      const bool card = id.rfind("chapter", 0) == 0 || id == "end";
      // A card's text is split at the '*' over two labels, so "Chapter*chapter1" shows "Chapter"
      // and "chapter1". The keyframes "[]" mean no highlight at all, while an empty string gives a
      // passage an even highlight over its clip.
      en.push_back({id, card ? "Chapter*" + id : "Passage " + id + ".", card ? "[]" : ""});
      es.push_back({id, card ? "Capitulo*" + id : "Pasaje " + id + ".", card ? "[]" : ""});
      pack.WriteClip("Audios/EN/Story/" + id, card ? kCardClip : kTextClip);
      pack.WriteClip("Audios/ES/Story/" + id, card ? kCardClip : kSpanishClip);
    }
  }
  // An id that is not in the list is added with empty text. The reference points into the vector,
  // so use it before another call can make the list grow.
  Entry& At(std::vector<Entry>& list, const std::string& id) {
    for (Entry& e : list)
      if (e.id == id) return e;
    list.push_back({id, "", ""});
    return list.back();
  }
  // Without Spanish only the text is left out; the Spanish clips remain in the pack.
  TestEngine::Config Write(bool spanish = true) {
    pack.WriteText("Text Story/EN.json", story_rig::StoryText(en));
    if (spanish) pack.WriteText("Text Story/ES.json", story_rig::StoryText(es));
    return pack.Config();
  }
};

// The two flags are set as a pair because an experience segment turns the first one off for a
// while and next turns it on again.
void NarrationOn(bool on) { M::NARRATION_MODE_APP = M::ACTIVED_NARRATION_MODE_APP = on; }

// The settings of a test, applied after the first scene read the stored ones.
std::function<void()> With(bool narration, std::function<void()> more = {}) {
  // The values are captured by copy because the function is called after With has returned.
  // Narration is set first, so the extra settings can still override it.
  return [narration, more] {
    NarrationOn(narration);
    if (more) more();
  };
}

// Looks for the label by name among the children at any depth, and gives null when there is none.
Text* Label(TavikStoryBubbleFixer* b, const char* name = "Text") {
  Transform* t = Tale::FindRecursive(b->GetTransform(), name);
  return t ? t->GetObject()->GetComponent<Text>() : nullptr;
}

}  // namespace

TEST(TaleRun, NextSegmentStartsOneSecondAfterATextClipAndFourAfterACard) {
  StoryPack p;
  p.At(p.en, "chapter2").text = "Chapter two";
  Reader r(p.Write(), {}, With(true));
  EXPECT_TRUE(r.test().Log().Contains(">>>> chapter1 <<<<<"));
  EXPECT_TRUE(r.test().Log().Contains("- New Bubble to show: [chapter1_bubble]: Chapter*chapter1"));
  EXPECT_EQ(Label(r.Bubble("chapter1_bubble"), "Text1")->text, "Chapter");
  EXPECT_EQ(Label(r.Bubble("chapter1_bubble"), "Text2")->text, "chapter1");
  ASSERT_EQ(r.Segment(), "chapter1");
  struct Step {
    const char* from;
    const char* to;
    double wait;
  };
  for (const Step& s : {Step{"chapter1", "c1_1", 4}, Step{"c1_1", "c1_1_1", 1}}) {
    // The clip has to be seen playing before it is seen stopped, because IsPlaying is also false
    // before it starts. The wait measured below then counts from the clip's end. Until gives -1
    // when its time runs out.
    ASSERT_GT(r.Until([&] { return r.source()->IsPlaying(); }, 1), -1);
    ASSERT_GT(r.Until([&] { return !r.source()->IsPlaying(); }, 2), -1) << s.from;
    EXPECT_EQ(r.Segment(), s.from);
    // The tolerance of 2.5 frames is about 0.04 seconds, far less than the gap between the
    // one-second and four-second waits.
    EXPECT_NEAR(r.UntilSegment(s.to, 6), s.wait, 2.5 * kFrame) << s.from;
  }
  EXPECT_EQ(r.tale()->bubble_text, "Passage c1_1_1.");
  EXPECT_FALSE(r.test().Log().Contains("NOT bubbleFixer"));

  // A card without '*': all of it in the first label.
  r.tale()->JumpToSegment("chapter2");
  EXPECT_EQ(Label(r.Bubble("chapter2_bubble"), "Text1")->text, "Chapter two");
  EXPECT_EQ(Label(r.Bubble("chapter2_bubble"), "Text2")->text, "");
  EXPECT_EQ(r.tale()->bubble_text, "Passage c1_1_1.") << "a card leaves the passage as it was";
}

// The old segment index and the pending language change could each make the start enter some other
// segment first. A single bubble in the log shows that chapter2 was the only one shown.
TEST(TaleRun, TheStartEntersOnlyTheChosenChapter) {
  StoryPack p;
  Reader r(p.Write(), {}, With(true, [] {
             M::chapterSelected = 2;
             Tale::segment_index = 13;  // left at c1_9 before
             LanguageSelector::changeLanguage = true;  // a language chosen in the library
           }));
  r.test().Frames(2);
  EXPECT_EQ(r.Segment(), "chapter2");
  EXPECT_EQ(r.test().Log().Count("- New Bubble to show"), 1);
  EXPECT_FALSE(r.test().Log().Contains("c1_9"));
  EXPECT_FALSE(r.tale()->goToAR) << "the card keeps no experience of a segment never entered";
}

TEST(TaleRun, AnExperienceSegmentPausesTheNarrationUntilNext) {
  StoryPack p;
  Reader r(p.Write(), {}, With(true));
  r.tale()->JumpToSegment("c1_9");
  EXPECT_TRUE(r.test().Log().Contains("- AR"));
  EXPECT_TRUE(r.tale()->goToAR);
  EXPECT_EQ(G::indicatorAR, "redcap");
  // The clip takes 0.5 seconds and the wait after it 1, so the advance is due at 1.5. At 1.6 it
  // has been tried, and has turned narration off instead of moving on.
  r.test().Seconds(kTextClip + 1.1);
  EXPECT_TRUE(r.test().Log().Contains(">> GoNextSegment: 13 True False"));
  EXPECT_FALSE(M::NARRATION_MODE_APP);
  r.test().Seconds(20);
  EXPECT_EQ(r.Segment(), "c1_9");
  r.tale()->ButtonGoNextSegment();
  EXPECT_EQ(r.Segment(), "c1_10_redcap");
  EXPECT_TRUE(M::NARRATION_MODE_APP) << "the child's narration setting runs again";
  EXPECT_TRUE(G::indicatorAR.empty());

  r.tale()->JumpToSegment("nowhere");
  EXPECT_TRUE(r.test().Log().Contains(">> JumpToSegment - Segment not found: nowhere"));
}

TEST(TaleRun, TheForestOpensAfterItsSegmentByItselfOrByNext) {
  // With narration on, the sequencer's own advance opens the forest after the clip; with it off,
  // only the button does. Both ways must name the same scene and set the same flag.
  for (bool narration : {true, false}) {
    SCOPED_TRACE(narration ? "narration on" : "narration off");
    StoryPack p;
    Reader r(p.Write(), {}, With(narration));
    r.tale()->JumpToSegment("c2_8_1_wolf");
    EXPECT_TRUE(r.test().Log().Contains("- VR FOREST"));
    if (narration) {
      r.test().Seconds(kTextClip + 1.1);
    } else {
      r.test().Seconds(5);
      EXPECT_TRUE(UISceneLoader::nextScene.empty()) << "narration off waits for next";
      r.tale()->ButtonGoNextSegment();
    }
    EXPECT_EQ(UISceneLoader::nextScene, "activity_forest");
    EXPECT_TRUE(G::fromARStorie);
  }
}

TEST(TaleRun, SleepModePlaysExperiencesAsPassagesAndQuitsAfterTheEnd) {
  StoryPack p;
  Reader r(p.Write(), {}, With(true, [] { M::SLEEP_MODE_APP = true; }));
  r.tale()->JumpToSegment("c4_7");
  EXPECT_FALSE(r.tale()->goToAR);
  EXPECT_GT(r.UntilSegment("c4_8", 3), -1) << "no pause at the experience";
  r.tale()->JumpToSegment("end");
  EXPECT_TRUE(r.test().Log().Contains(">> UnlockHub"));
  ASSERT_GT(r.Until([&] { return !r.source()->IsPlaying(); }, 2), -1);
  // This counts from the end of the clip. The end is a card, so the quit comes after a card's four
  // seconds, not a passage's one.
  const double quit = r.Until([&] { return r.engine().QuitRequested(); }, 6);
  EXPECT_NEAR(quit, 4, 3 * kFrame);
  EXPECT_TRUE(r.test().Log().Contains("DONE STORY"));
}

TEST(TaleRun, ATouchOnTheBubbleReplaysTheSegmentFromItsStart) {
  StoryPack p;
  Reader r(p.Write(), {}, With(true));
  r.tale()->JumpToSegment("c1_1");
  r.test().Seconds(0.3);
  // The line was already logged when the segment was entered, so the check compares with this
  // count and asks for exactly one more.
  const int shown = r.test().Log().Count("- New Bubble to show: [main_bubble]: Passage c1_1.");
  r.Bubble("main_bubble")->RepeatSegment();
  r.test().Frames(1);
  EXPECT_EQ(r.Segment(), "c1_1");
  EXPECT_EQ(r.test().Log().Count("- New Bubble to show: [main_bubble]: Passage c1_1."), shown + 1);
  // The clip had played for about 0.3 seconds, so a time below 0.1 can only mean that it started
  // again.
  EXPECT_LT(r.source()->Time(), 0.1f);
  EXPECT_TRUE(r.source()->IsPlaying());
}

TEST(TaleRun, NarrationOffMidClipStopsItAndOnAgainReplays) {
  StoryPack p;
  Reader r(p.Write(), {}, With(true));
  r.tale()->JumpToSegment("c1_1");
  r.test().Seconds(0.3);
  EXPECT_NE(Label(r.Bubble("main_bubble"))->text.find("<color=#4C91FF>"), std::string::npos);
  NarrationOn(false);
  r.test().Frames(1);
  EXPECT_FALSE(r.source()->IsPlaying());
  EXPECT_EQ(Label(r.Bubble("main_bubble"))->text, "Passage c1_1.") << "the highlight goes";
  // With narration on, the advance would have come 1.5 seconds after the start of the clip, so 30
  // seconds leave no doubt that it is held back.
  r.test().Seconds(30);
  EXPECT_EQ(r.Segment(), "c1_1") << "no advance with narration off";
  // The full stop matters: without it the text would also match the lines of c1_1_1.
  const int shown = r.test().Log().Count("Passage c1_1.");
  NarrationOn(true);
  // The clip lasts 0.5 seconds and is still playing 1.1 seconds after the switch, so the replay
  // starts after a delay and not at once.
  r.test().Seconds(1.1);
  EXPECT_EQ(r.Segment(), "c1_1");
  EXPECT_EQ(r.test().Log().Count("Passage c1_1."), shown + 1) << "replayed";
  EXPECT_TRUE(r.source()->IsPlaying());

  // On again after the clip had finished: on to the next segment.
  ASSERT_GT(r.Until([&] { return !r.source()->IsPlaying(); }, 1), -1);
  // Narration goes off in the second between the clip's end and the advance. The passage has been
  // heard in full, so turning narration on again leads to the advance and not to a replay.
  NarrationOn(false);
  r.test().Seconds(2);
  NarrationOn(true);
  EXPECT_GT(r.UntilSegment("c1_1_1", 2), -1);
}

TEST(TaleRun, WithNarrationOffATouchScrollsTheLinesLeftThenTurnsThePage) {
  StoryPack p;
  p.At(p.en, "c1_3_mother").text = "one\\ntwo\\nthree\\nfour\\nfive";
  ReaderContent content;
  // Gives this segment a bubble of its own, found under the segment's id with "_bubble" added.
  // Passages without one are shown in main_bubble.
  content.own = {{"c1_3_mother", Kind::LEFT_HALF}};
  Reader r(p.Write(), content, With(false));
  r.tale()->JumpToSegment("c1_3_mother");
  r.test().Frames(2);
  TavikStoryBubbleFixer* b = r.Bubble("c1_3_mother_bubble");
  ASSERT_TRUE(b->limit);
  // Each of the first three touches moves the text by one line and stays on the segment. After the
  // third all five lines have been in view, so the fourth touch turns the page.
  for (int moved = 1; moved <= 3; ++moved) {
    b->RepeatSegment();
    EXPECT_EQ(b->linesMoved, moved);
    EXPECT_EQ(r.Segment(), "c1_3_mother");
  }
  EXPECT_TRUE(b->AllLinesViewed());
  b->RepeatSegment();
  EXPECT_EQ(r.Segment(), "c1_3_1_mother");
  r.test().Seconds(30);
  EXPECT_EQ(r.Segment(), "c1_3_1_mother");
}

TEST(TaleRun, BackAtTheFirstSegmentEndsTheStoryAndNextGoesHome) {
  StoryPack p;
  Reader r(p.Write(), {}, With(false));
  r.tale()->Jump(0);
  r.tale()->ButtonGoBackSegment();
  // Going back from index 0 ends the story just as finishing it does: the hub is unlocked both in
  // the running flag and in the stored preferences.
  EXPECT_TRUE(r.test().Log().Contains("DONE STORY"));
  EXPECT_TRUE(r.test().Log().Contains(">> UnlockHub"));
  EXPECT_TRUE(M::VIEWED_AR_HUB_APP);
  EXPECT_EQ(r.engine().Prefs().GetInt(M::VIEWED_AR_HUB), 1);
  EXPECT_TRUE(r.tale()->endStory);
  r.tale()->ButtonGoNextSegment();
  // The button only asks for the scene; the frames let it load before the active scene is read.
  r.test().Frames(2);
  EXPECT_EQ(r.engine().ActiveScene()->Name(), kFirstScene);
}

TEST(TaleRun, ALanguageChangeReplaysTheSegmentInTheNewLanguage) {
  StoryPack p;
  Reader r(p.Write(), {}, With(true));
  r.tale()->JumpToSegment("c1_2");
  r.test().Seconds(0.2);
  M::LANGUAGE_APP = LANGUAGES::ES;
  // The new language takes effect through this request, which the sequencer picks up in the next
  // frame and clears, so that the segment is replayed only once.
  LanguageSelector::changeLanguage = true;
  r.test().Frames(1);
  EXPECT_FALSE(LanguageSelector::changeLanguage);
  EXPECT_EQ(r.Segment(), "c1_2");
  EXPECT_EQ(r.tale()->bubble_text, "Pasaje c1_2.");
  ASSERT_TRUE(r.source()->clip);
  EXPECT_NEAR(r.source()->clip->Length(), kSpanishClip, 1e-3);
}

TEST(TaleRun, AMissingStoryTextShowsOneMessageAndEntersNothing) {
  StoryPack p;
  Reader r(p.Write(false), {}, With(true, [] { M::LANGUAGE_APP = LANGUAGES::ES; }));
  EXPECT_TRUE(r.test().Log().Contains("error: <story> the story text 'Text Story/ES' is missing") ||
              r.test().Log().Contains("the story text 'Text Story/ES' is missing"));
  EXPECT_EQ(Label(r.Bubble("main_bubble"))->text, Tale::kLoadFailedES);
  EXPECT_TRUE(r.Bubble("main_bubble")->GetObject()->ActiveInHierarchy());
  // An index of -1 means that no segment has been entered.
  EXPECT_EQ(Tale::segment_index, -1);
  // Narration is on, so a story that ran on unseen would have time to move through many segments.
  // Nothing may be shown or unlocked.
  r.test().Seconds(120);
  EXPECT_FALSE(M::VIEWED_AR_HUB_APP);
  EXPECT_FALSE(r.test().Log().Contains("UnlockHub"));
  EXPECT_EQ(r.test().Log().Count("- New Bubble to show"), 0);

  // A change to a language that loads starts the chapter.
  M::LANGUAGE_APP = LANGUAGES::EN;
  LanguageSelector::changeLanguage = true;
  r.test().Frames(1);
  EXPECT_EQ(r.Segment(), "chapter1");

  // Next and back return to the library while nothing could be loaded.
  M::LANGUAGE_APP = LANGUAGES::ES;
  // The failed load after a good one must take effect too: back now leads to the first scene and
  // not to an earlier segment.
  LanguageSelector::changeLanguage = true;
  r.test().Frames(1);
  r.tale()->ButtonGoBackSegment();
  r.test().Frames(2);
  EXPECT_EQ(r.engine().ActiveScene()->Name(), kFirstScene);
}

namespace {

// The characters inside the highlight markup of a label, or -1 without markup; fails the
// test when the markup's split is not the passage's own characters.
int HighlightedCharacters(const std::string& label, const std::string& passage) {
  const std::string open = "<color=#4C91FF>", close = "</color>";
  if (label.rfind(open, 0) != 0) return -1;
  const size_t end = label.find(close);
  EXPECT_NE(end, std::string::npos);
  const std::string head = label.substr(open.size(), end - open.size());
  EXPECT_EQ(head + label.substr(end + close.size()), passage);
  int n = 0;
  // In UTF-8 the bytes after the first of a character have the form 10xxxxxx. Skipping them counts
  // characters, so "¿Qué" is 4 although it takes 6 bytes.
  for (unsigned char c : head) n += (c & 0xC0) != 0x80;
  const std::string rest = label.substr(end + close.size());
  if (!rest.empty()) {
    // A remainder that begins with such a following byte means the closing tag was put inside a
    // character.
    EXPECT_NE(static_cast<unsigned char>(rest[0]) & 0xC0, 0x80u) << "a character split";
  }
  return n;
}

}  // namespace

TEST(TaleHighlight, FollowsTheKeyframesByCharactersAndHandlesTheirEdgeCases) {
  StoryPack p;
  // Spanish marks take two bytes each; two keyframes share a time.
  p.At(p.en, "c1_1") = {"c1_1", "¿Qué pasó, niña?",
                        R"([{"t":0,"i":0},{"t":0.1,"i":5},{"t":0.1,"i":10},{"t":0.4,"i":16}])"};
  p.At(p.en, "c1_1_1").keyframes = "[]";
  // These keyframes are out of order and stop at 8 of the passage's 20 characters, so once sorted
  // the highlight grows to "Passage " and stays there.
  p.At(p.en, "c1_3_mother").keyframes = "[{\"t\":0.3,\"i\":8},{\"t\":0,\"i\":0}]";
  p.At(p.en, "chapter1").keyframes = "";  // a card without keyframes
  Reader r(p.Write(), {}, With(true));
  EXPECT_TRUE(r.test().Log().Contains("the keyframes of 'c1_3_mother' in 'Text Story/EN' were out of order in time"));
  EXPECT_FALSE(r.tale()->bubble_text_widget) << "opened at a card: no highlight label";
  EXPECT_TRUE(r.tale()->bubble_text_hl_keyframes.empty()) << "a card gets no default keyframes";
  r.test().Frames(30);
  EXPECT_EQ(HighlightedCharacters(Label(r.Bubble("chapter1_bubble"), "Text1")->text, "Chapter"), -1);

  struct Case {
    const char* id;
    // 0 stands for a highlight that is shown but stops short of the whole passage.
    int fullBeforeEnd;  // the highlight reaches the whole passage before the clip ends (-1: never shown)
  };
  for (const Case& c : {Case{"c1_1", 1}, Case{"c1_1_1", -1}, Case{"c1_2", 1}, Case{"c1_3_mother", 0}}) {
    SCOPED_TRACE(c.id);
    r.tale()->JumpToSegment(c.id);
    const std::string passage = r.tale()->bubble_text;
    const auto starts = [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; };
    // The length is in characters, as the keyframes' indices are: the first passage has 16
    // characters but 20 bytes.
    const int length = static_cast<int>(std::count_if(passage.begin(), passage.end(), starts));
    int last = 0, most = -1;
    bool halfway = false;
    // The check for time 0 keeps the loop going until the clip has started, since IsPlaying is
    // still false then.
    while (r.source()->IsPlaying() || r.source()->Time() == 0) {
      r.test().Frames(1);
      // The frame just run may have ended the clip, and the label is compared only while the clip
      // plays.
      if (!r.source()->IsPlaying()) break;
      const int k = HighlightedCharacters(Label(r.Bubble("main_bubble"))->text, passage);
      if (c.fullBeforeEnd < 0) {
        EXPECT_EQ(k, -1);
        continue;
      }
      ASSERT_GE(k, 0);
      EXPECT_GE(k, last) << "never goes back";
      EXPECT_LE(k, length);
      last = k;
      most = std::max(most, k);
      if (std::string(c.id) == "c1_2" && !halfway && r.source()->Time() >= kTextClip / 2) {
        halfway = true;  // no keyframes: even over the clip
        // "Passage c1_2." has 13 characters, so about 7 are expected halfway, and 6 to 8 pass.
        EXPECT_NEAR(k, (length + 1) / 2.0, 1.5);
      }
      if (std::string(c.id) == "c1_1" && r.source()->Time() > 0.1f && r.source()->Time() < 0.12f) {
        // Just after 0.1 seconds both keyframes with that time have been reached. Stopping at the
        // first of them would give about 5 characters.
        EXPECT_GE(k, 10) << "equal times: the later keyframe";
      }
    }
    if (c.fullBeforeEnd > 0) {
      EXPECT_EQ(most, length);
    }
    if (std::string(c.id) == "c1_3_mother") {
      EXPECT_EQ(most, 8);
    }
  }

  // At pitch 0 the bubble's clip time is the clip's length.
  r.source()->pitch = 0;
  r.tale()->JumpToSegment("c1_2");
  EXPECT_FLOAT_EQ(r.tale()->bubbleFixer->timeClip, static_cast<float>(kTextClip));
  r.source()->pitch = 0.5f;
  r.tale()->JumpToSegment("c1_2");
  // At half pitch the 0.5 seconds of the clip take a full second to play.
  EXPECT_FLOAT_EQ(r.tale()->bubbleFixer->timeClip, static_cast<float>(2 * kTextClip));
}

TEST(TaleRun, AMissingClipOrEntryWaitsTheSegmentsTimeAndGoesOn) {
  StoryPack p;
  // The constructor wrote this clip, so it can be removed before the reader opens. The text of
  // c1_5 stays, while c1_6 loses its text and keeps its clip.
  std::filesystem::remove(p.pack.Config().pack / "Audios/EN/Story/c1_5.wav");
  std::erase_if(p.en, [](const Entry& e) { return e.id == "c1_6"; });
  Reader r(p.Write(), {}, With(true));
  r.tale()->JumpToSegment("c1_5");
  EXPECT_EQ(r.tale()->bubble_text, "Passage c1_5.") << "shown without sound";
  // No clip plays, so the one-second wait counts from the jump itself.
  EXPECT_NEAR(r.UntilSegment("c1_6", 3), 1, 2.5 * kFrame);
  EXPECT_EQ(r.test().Log().Count("- New Bubble to show: [main_bubble]: Passage c1_6"), 0) << "nothing shown";
  // The clip of c1_6 is still in the pack, yet the wait is 1 second and not 1.5: a segment without
  // an entry plays no sound.
  EXPECT_NEAR(r.UntilSegment("c1_7_mother", 3), 1, 2.5 * kFrame);
}

TEST(TaleRun, AReusedBubbleScrollsAtTheNewClipsPace) {
  StoryPack p;
  p.At(p.en, "c1_3_1_mother").text = "a\\nb\\nc\\nd\\ne";
  p.At(p.en, "c1_4_redcap").text = "f\\ng\\nh\\ni\\nj";
  // Replaces the 0.5 second clip made by the constructor, so the two passages need different paces
  // for the same number of lines.
  p.pack.WriteClip("Audios/EN/Story/c1_4_redcap", 2.0);
  Reader r(p.Write(), {}, With(true));
  r.tale()->JumpToSegment("c1_3_1_mother");
  TavikStoryBubbleFixer* b = r.tale()->bubbleFixer.Get();
  ASSERT_TRUE(b && b->running);
  EXPECT_FLOAT_EQ(b->lineTime, static_cast<float>(kTextClip / 5));
  // The bubble is still scrolling at 0.1 seconds a line when this jump reuses it. The pace must be
  // worked out again, 2 seconds over 5 lines being 0.4.
  r.tale()->JumpToSegment("c1_4_redcap");
  ASSERT_EQ(r.tale()->bubbleFixer.Get(), b) << "the same main bubble";
  EXPECT_TRUE(b->running);
  EXPECT_FLOAT_EQ(b->timeClip, 2.0f);
  EXPECT_FLOAT_EQ(b->lineTime, 2.0f / 5);
}

TEST(TaleRun, EachPassageSetsTheNarratorsMood) {
  StoryPack p;
  // The controller is looked up in the test's own pack, so the real file is copied there before
  // the reader opens.
  p.pack.WriteText("Animations/storyteller_face.json", [] {
    std::ifstream in(std::filesystem::path(TAVIK_PACK_DIR) / "Animations/storyteller_face.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }());
  // The callback fills this in while Reader is being constructed, so it is captured by reference
  // and is ready for the loop below.
  Animator* anim = nullptr;
  Reader r(p.Write(), {}, With(false, [&] {
             Object* face = Engine::Get().CreateObject("Face", G::Instance()->GetTransform());
             anim = face->AddComponent<Animator>();
             EXPECT_TRUE(anim->LoadController("Animations/storyteller_face"));
             auto* teller = face->AddComponent<Storyteller>();
             teller->anim = anim;
             M::Instance()->comStoryteller = teller;
           }));
  // The passage with mood 0 comes last, after one with mood 2, so it passes only if the mood is
  // set back and not just left alone.
  for (auto [id, mood] : {std::pair{"c1_2", 3}, {"c1_6", 1}, {"c2_4", 2}, {"c1_1", 0}}) {
    r.tale()->JumpToSegment(id);
    EXPECT_EQ(anim->GetInteger("mod"), mood) << id;
  }
}
