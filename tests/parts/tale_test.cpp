// The tale's script, its text databases and the page index.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "story/Tale.h"
#include "support/TestEngine.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Adds the component and nothing more: no frame runs here, so the segments the tests read must be
// in place as soon as the component is added.
Tale* MakeTale(TestEngine& e) { return e->CreateObject("Tale")->AddComponent<Tale>(); }

// A pack folder holding one story text, for the failure cases.
struct PackWith {
  fs::path dir;
  // An empty text writes no story file at all, while the folder and pack.json still exist. That is
  // how the missing-database case is made.
  explicit PackWith(const std::string& text) {
    // The object's own address is part of the name, so two packs alive at the same time never
    // share a folder.
    dir = fs::temp_directory_path() / ("tavik-pack-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(dir / "Text Story");
    // The stream is a temporary, closed at the end of the statement, so the content is on disk
    // before an engine opens the pack.
    std::ofstream(dir / "pack.json") << "{}";
    if (!text.empty()) std::ofstream(dir / "Text Story" / "EN.json") << text;
  }
  // Declare the pack before the engine that reads it: locals are destroyed in reverse order, so
  // the engine goes first and the folder after it.
  ~PackWith() { fs::remove_all(dir); }
  TestEngine::Config Config() const {
    TestEngine::Config c;
    c.pack = dir;
    return c;
  }
};

}  // namespace

TEST(TaleScript, HoldsTheSeventySixSegmentsWithTheirChaptersAndExperiences) {
  TestEngine e;
  Tale* tale = MakeTale(e);
  // Asserted, not just expected, because the checks below index the segments by fixed numbers up
  // to 72 and would read past a shorter list.
  ASSERT_EQ(tale->segments.size(), 76u);
  EXPECT_EQ(tale->segments[0]->type, Tale::SegType::IDLE);
  EXPECT_EQ(tale->segments[0]->text_id, "chapter_index");
  tale->BuildIndex();
  ASSERT_EQ(tale->chapters.size(), 5u);
  // The second number is compared with the chapter's index. It agrees with positions in the
  // segment list: c3_21 stands at 61, and chapter4 follows at 62.
  const std::pair<const char*, int> chapters[] = {{"chapter1", 1}, {"chapter2", 20}, {"chapter3", 40}, {"chapter4", 62},
                                                  {"end", 75}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(tale->chapters[i]->text_id, chapters[i].first);
    EXPECT_EQ(tale->chapters[i]->index, chapters[i].second);
    EXPECT_EQ(tale->chapters[i]->added_time, 4.0f);
  }
  struct Offer {
    int at;
    TYPE_EXP type;
    const char* name;
    int mood;
  };
  const Offer offers[] = {{13, TYPE_EXP::AR, "redcap_exp", 0},   {26, TYPE_EXP::AR, "wolf_exp", 2},
                          {31, TYPE_EXP::VR, "forest", 0},       {35, TYPE_EXP::AR, "grandmother_exp", 0},
                          {65, TYPE_EXP::AR, "woodcuter_exp", 3}, {72, TYPE_EXP::AR, "house_exp", 0}};
  int withExperience = 0;
  for (const auto& s : tale->segments) {
    // The type tag is what makes the static_cast below valid, so the other kinds of segment must
    // be left out first.
    if (s->type != Tale::SegType::TEXT) continue;
    const auto& t = static_cast<const Tale::TextSegment&>(*s);
    EXPECT_FALSE(t.endStory);
    EXPECT_EQ(t.added_time, 1.0f);
    withExperience += t.typeExp != TYPE_EXP::NULL_;
    // Compares two truth values: a segment has both an experience type and a name, or neither.
    EXPECT_EQ(t.nameExp.empty(), t.typeExp == TYPE_EXP::NULL_) << t.text_id;
  }
  // Together with the six rows checked next, this total proves that no other text segment offers
  // an experience.
  EXPECT_EQ(withExperience, 6);
  for (const Offer& o : offers) {
    const auto& t = static_cast<const Tale::TextSegment&>(*tale->segments[static_cast<size_t>(o.at)]);
    EXPECT_EQ(t.typeExp, o.type);
    EXPECT_EQ(t.nameExp, o.name);
    EXPECT_EQ(t.mood, o.mood);
  }
  // This segment is not in the table of offers, so a mood can be set without an experience.
  EXPECT_EQ(static_cast<const Tale::TextSegment&>(*tale->segments[61]).mood, 2);  // "c3_21"
  EXPECT_EQ(tale->segments[61]->text_id, "c3_21");
}

TEST(TaleTexts, BothLanguagesHoldEveryTextIdOfTheScript) {
  TestEngine e;
  Tale* tale = MakeTale(e);
  // One tale loads both languages in turn, so the second load also has to replace the first. The
  // order matters to the check after the loop.
  for (const char* code : {"EN", "ES"}) {
    SCOPED_TRACE(code);
    tale->LoadLanguage(code);
    EXPECT_FALSE(e.Log().Contains("<story>"));
    // A set, because the database is keyed by id: an id used by two segments counts once on both
    // sides of the size comparison.
    std::set<std::string> ids;
    for (const auto& s : tale->segments) {
      ids.insert(s->text_id);
      auto it = tale->db.find(s->text_id);
      ASSERT_NE(it, tale->db.end()) << s->text_id;
      const Tale::TText& t = it->second;
      EXPECT_FALSE(t.text.empty()) << s->text_id;
      const bool card = s->type == Tale::SegType::NEW_CHAPTER;
      // Both conditions count. The opening chapter_index has "chapter" in its id but is an IDLE
      // segment, so it must have no asterisk, and neither may a card whose id lacks that word.
      if (s->text_id.find("chapter") != std::string::npos && card)
        EXPECT_EQ(std::count(t.text.begin(), t.text.end(), '*'), 1) << s->text_id << ": title*subtitle";
      else
        EXPECT_EQ(t.text.find('*'), std::string::npos) << s->text_id;
      // Cards are never highlighted: an empty list. Passages wait for their timings: none.
      if (card) {
        ASSERT_TRUE(t.keyframes.has_value()) << s->text_id;
        EXPECT_TRUE(t.keyframes->empty());
      }
    }
    // Each id of the script was found above, so equal sizes mean that the database holds nothing
    // else.
    EXPECT_EQ(tale->db.size(), ids.size()) << "no entries beyond the script";
  }
  EXPECT_NE(tale->db.at("c1_1").text, "") << "Spanish loaded last";
}

TEST(TaleTexts, RecordsAreFilledByFieldNameAndALaterDuplicateWins) {
  PackWith pack(R"({"segments": [
      {"id": "a", "text": "first"},
      {"id": "b", "text": "no timings yet"},
      {"id": "c", "text": "timed", "keyframes": [{"t": 0.5, "i": 3}, {"t": 1, "i": 5}]},
      {"id": "d", "text": "card", "keyframes": []},
      {"id": "a", "text": "second"},
      {"id": 7, "text": "a bad entry is skipped"},
      {"id": "e", "text": "bad timing", "keyframes": [{"t": 1, "i": 2.5}]},
      {"id": "f", "text": "too late for a float", "keyframes": [{"t": 1e39, "i": 2}]},
      {"id": "g", "text": "too far for an int", "keyframes": [{"t": 1, "i": 4294967298}]}
  ]})");
  // The default pack is replaced by the folder above, so the database holds these nine records and
  // no real text.
  TestEngine e(pack.Config());
  Tale* tale = MakeTale(e);
  tale->LoadLanguage("EN");
  EXPECT_EQ(tale->db.at("a").text, "second");
  // A record without a keyframes field gives an empty optional, while "d" with an empty list gives
  // an optional holding an empty vector. The two must stay distinct.
  EXPECT_FALSE(tale->db.at("b").keyframes.has_value());
  ASSERT_TRUE(tale->db.at("d").keyframes.has_value());
  EXPECT_TRUE(tale->db.at("d").keyframes->empty());
  const auto& k = *tale->db.at("c").keyframes;
  ASSERT_EQ(k.size(), 2u);
  EXPECT_FLOAT_EQ(k[0].t, 0.5f);
  EXPECT_EQ(k[0].i, 3);
  EXPECT_EQ(k[1].i, 5);
  // Nine records, four of them bad, leave five, and the two named "a" share one key: a, b, c and
  // d. One bad timing drops its whole record, not just that keyframe.
  EXPECT_EQ(tale->db.size(), 4u);
  // One message for each of 7, e, f and g. The index in g is 2^32 + 2, which would pass as 2 if it
  // were cut to 32 bits instead of range-checked.
  EXPECT_EQ(e.Log().Count("has a bad entry"), 4);
}

TEST(TaleTexts, AMissingOrBrokenDatabaseLeavesItEmptyWithAnError) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The cases fail at different stages: no file, text that does not parse, and valid JSON of the
  // wrong shape, either at the root or in the field.
  for (const Case& c : {Case{"", "'Text Story/EN' is missing"}, Case{"{\"segments\": [", "'Text Story/EN' is not JSON"},
                        Case{"\x01\xff garbage", "is not JSON"},
                        Case{"[1, 2]", "has no \"segments\" list"}, Case{"{\"segments\": 5}", "has no \"segments\" list"}}) {
    SCOPED_TRACE(c.error);
    PackWith pack(c.text);
    TestEngine e(pack.Config());
    Tale* tale = MakeTale(e);
    // Planted so that an empty database afterwards shows the load cleared it, even though the load
    // failed.
    tale->db["stale"] = {};
    tale->LoadLanguage("EN");
    EXPECT_TRUE(tale->db.empty());
    EXPECT_TRUE(e.Log().Contains(c.error));
    // The error must also be the last entry, so nothing may be logged after it during the load.
    EXPECT_EQ(e.Log().Entries().back().level, LogLevel::Error);
  }
}

TEST(TaleIndex, SegmentsShareThePageOfTheNearestEarlierSegmentThatHasOne) {
  TestEngine e;
  Tale* tale = MakeTale(e);
  Object* pages = e->CreateObject("Pages");
  Object* p1 = e->CreateObject("c1_1", pages->GetTransform());
  Object* holder = e->CreateObject("holder", pages->GetTransform());
  Object* p5 = e->CreateObject("c1_5", holder->GetTransform());  // deeper in the hierarchy
  // BuildIndex looks for the pages under this object, so it has to be set before the call.
  tale->segments_parent = pages;
  tale->BuildIndex();
  ASSERT_EQ(tale->visual_representations.size(), 76u);
  // The first two segments have no page of their own and none before them to share, so their
  // references stay empty.
  EXPECT_FALSE(tale->visual_representations[0]);
  EXPECT_FALSE(tale->visual_representations[1]);
  for (size_t i = 2; i <= 7; ++i) EXPECT_EQ(tale->visual_representations[i].Get(), p1) << i;
  // The last page found carries on to the end of the tale, across the later chapters.
  for (size_t i = 8; i < 76; ++i) EXPECT_EQ(tale->visual_representations[i].Get(), p5) << i;
  tale->BuildIndex();  // rebuilding starts afresh
  // Five again, not ten: the second call must not append to the first call's list.
  EXPECT_EQ(tale->chapters.size(), 5u);
}

TEST(TaleIndex, FindRecursiveTestsTheRootThenEachChildDepthFirst) {
  TestEngine e;
  Transform* root = e->CreateObject("x")->GetTransform();
  Transform* a = e->CreateObject("a", root)->GetTransform();
  // Has the root's name on purpose: a search from the root must stop at the root, and one from "a"
  // must come down to this object.
  Transform* deep = e->CreateObject("x", a)->GetTransform();
  Transform* b = e->CreateObject("b", root)->GetTransform();
  Transform* later = e->CreateObject("y", b)->GetTransform();
  // A direct child with the same name as the deeper "y" under b. A breadth-first search would
  // return this one, so the expectation below tells the two orders apart.
  e->CreateObject("y", root);
  EXPECT_EQ(Tale::FindRecursive(root, "x"), root);
  EXPECT_EQ(Tale::FindRecursive(a, "x"), deep);
  EXPECT_EQ(Tale::FindRecursive(root, "y"), later) << "the first child's hierarchy comes before the next child";
  EXPECT_EQ(Tale::FindRecursive(root, "z"), nullptr);
  EXPECT_EQ(Tale::FindRecursive(nullptr, "x"), nullptr);
}
