// The segment script of the tale, in order.

#include "story/Tale.h"

namespace {

using Seg = std::unique_ptr<Tale::TaleSegment>;

Seg Chapter(const char* id) { return std::make_unique<Tale::ChapterSegment>(id); }
Seg Text(const char* id, int mood) { return std::make_unique<Tale::TextSegment>(id, mood, false); }
Seg Exp(const char* id, TYPE_EXP type, const char* name, int mood) {
  return std::make_unique<Tale::TextSegment>(id, type, name, mood);
}

}  // namespace

Tale::ChapterSegment::ChapterSegment(std::string text) {
  // These members belong to the base record, so a derived constructor has to assign them in its
  // body rather than in its initializer list.
  type = SegType::NEW_CHAPTER;
  text_id = std::move(text);
  // The other kinds keep the 1 s default.
  added_time = chapter_time;
}

Tale::TextSegment::TextSegment(std::string text, int m, bool final) : mood(m), endStory(final) {
  type = SegType::TEXT;
  text_id = std::move(text);
}

Tale::TextSegment::TextSegment(std::string text, TYPE_EXP t, std::string name, int m)
    : mood(m), typeExp(t), nameExp(std::move(name)) {
  type = SegType::TEXT;
  text_id = std::move(text);
}

Tale::IdleSegment::IdleSegment(std::string text) {
  type = SegType::IDLE;
  text_id = std::move(text);
}

// The order of the calls is the story order, and a segment's place in it is the number that
// segment_index and Jump use: the cards stand at 1, 20, 40, 62 and 75. Inserting an entry shifts
// those after it. Each id is also the key of its text, page object, own bubble and clip, so
// renaming one here means renaming it there.
Tale::Tale() {
  constexpr TYPE_EXP AR = TYPE_EXP::AR;
  constexpr TYPE_EXP VR = TYPE_EXP::VR;
  // Position 0 is no chapter, so a chapter choice does not land on it. It is reached by paging
  // back from "chapter1", and the automatic step halts there.
  segments.push_back(std::make_unique<IdleSegment>("chapter_index"));

  segments.push_back(Chapter("chapter1"));
  // Naming std::pair in the first entry lets the list's type be deduced; the others can then be
  // plain braces.
  for (auto [id, mood] : {std::pair{"c1_1", 0}, {"c1_1_1", 0}, {"c1_2", 3}, {"c1_3_mother", 0}, {"c1_3_1_mother", 0},
                          {"c1_4_redcap", 0}, {"c1_5", 0}, {"c1_6", 1}, {"c1_7_mother", 0}, {"c1_7_1_mother", 0},
                          {"c1_8_redcap", 3}})
    segments.push_back(Text(id, mood));
  // With narration on, the story pauses after this passage until a page button is pressed, except
  // in sleep mode.
  segments.push_back(Exp("c1_9", AR, "redcap_exp", 0));
  for (auto [id, mood] : {std::pair{"c1_10_redcap", 0}, {"c1_11_mother", 0}, {"c1_12", 3}, {"c1_13_mother", 0},
                          {"c1_14_redcap", 0}, {"c1_15", 0}})
    segments.push_back(Text(id, mood));

  segments.push_back(Chapter("chapter2"));
  for (auto [id, mood] : {std::pair{"c2_1", 0}, {"c2_1_1", 0}, {"c2_2", 0}, {"c2_2_1", 1}, {"c2_3_wolf", 0}})
    segments.push_back(Text(id, mood));
  segments.push_back(Exp("c2_4", AR, "wolf_exp", 2));
  for (auto [id, mood] : {std::pair{"c2_5_redcap", 0}, {"c2_6_wolf", 3}, {"c2_7", 0}, {"c2_8_wolf", 1}})
    segments.push_back(Text(id, mood));
  // The name must stay "forest": SetSpecialScence and GoToSpecialScene act on no other.
  segments.push_back(Exp("c2_8_1_wolf", VR, "forest", 0));
  for (auto [id, mood] : {std::pair{"c2_9", 0}, {"c2_9_1", 1}, {"c2_10_grandmother", 0}})
    segments.push_back(Text(id, mood));
  segments.push_back(Exp("c2_11", AR, "grandmother_exp", 0));
  for (auto [id, mood] : {std::pair{"c2_12_wolf", 3}, {"c2_13", 0}, {"c2_14_grandmother", 1}, {"c2_15", 0}})
    segments.push_back(Text(id, mood));

  segments.push_back(Chapter("chapter3"));
  for (auto [id, mood] :
       {std::pair{"c3_1", 2}, {"c3_2", 0}, {"c3_3", 1}, {"c3_4_wolf", 0}, {"c3_5", 0}, {"c3_6_redcap", 3},
        {"c3_7_wolf", 0}, {"c3_8", 0}, {"c3_9_redcap", 0}, {"c3_10_wolf", 0}, {"c3_11", 3}, {"c3_12_wolf", 0},
        {"c3_13", 0}, {"c3_14_redcap", 0}, {"c3_15_wolf", 0}, {"c3_16", 0}, {"c3_17_redcap", 0}, {"c3_18_wolf", 0},
        {"c3_19_redcap", 0}, {"c3_20_wolf", 2}, {"c3_21", 2}})
    segments.push_back(Text(id, mood));

  segments.push_back(Chapter("chapter4"));
  for (auto [id, mood] : {std::pair{"c4_1", 0}, {"c4_1_1", 0}}) segments.push_back(Text(id, mood));
  segments.push_back(Exp("c4_2", AR, "woodcuter_exp", 3));
  for (auto [id, mood] : {std::pair{"c4_3", 1}, {"c4_4", 0}, {"c4_4_1", 0}, {"c4_5", 0}, {"c4_5_1", 0},
                          {"c4_6_woodcuter", 1}})
    segments.push_back(Text(id, mood));
  segments.push_back(Exp("c4_7", AR, "house_exp", 0));
  for (auto [id, mood] : {std::pair{"c4_8", 3}, {"c4_9", 0}}) segments.push_back(Text(id, mood));
  // A card record, so it waits 4 s and counts as the fifth chapter. Being last, it unlocks the hub
  // on entry, and the step after it ends the story.
  segments.push_back(Chapter("end"));
}
