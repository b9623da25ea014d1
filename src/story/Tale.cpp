/*
 * Turns the JSON story text of a language into records keyed by text id, and ties the script's
 * segments to their chapters and scene pages. LoadLanguage fetches the asset, ParseTextDB reads it
 * entry by entry through the from_json overloads, and the keyframes are then put in time order for
 * playback. BuildIndex depends on the script and the scene rather than on the texts, so a failed
 * load does not change its result. Problems in the data go to the log instead of leaving as
 * exceptions.
 */
#include "story/Tale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/TavikStoriesManager.h"
#include "platform/engine/Engine.h"

using nlohmann::json;

// The JSON reader fills the records by field name.
// A number that a float or an int cannot hold is refused, not turned into another.
void from_json(const json& j, Tale::TKF& k) {
  const json& t = j.at("t");
  if (std::fabs(t.get<double>()) > std::numeric_limits<float>::max())
    throw json::out_of_range::create(406, "\"t\" is beyond a float's range", &t);
  t.get_to(k.t);
  const json& i = j.at("i");
  if (!i.is_number_integer()) throw json::type_error::create(302, "\"i\" must be an integer", &i);
  // The parser stores a non-negative integer as unsigned and a negative one as signed, so each is
  // compared in its own type: 3000000000 exceeds 2147483647 and is refused before it could wrap.
  const bool fits = i.is_number_unsigned() ? i.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                           : i.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                 i.get<std::int64_t>() <= std::numeric_limits<int>::max();
  if (!fits) throw json::out_of_range::create(406, "\"i\" is beyond an int's range", &i);
  i.get_to(k.i);
}

void from_json(const json& j, Tale::TText& e) {
  j.at("id").get_to(e.id);
  j.at("text").get_to(e.text);
  // A missing list gives nullopt, which lets PlayNarration highlight evenly; an empty list stays
  // empty and turns highlighting off. A null here throws, so the entry is skipped.
  if (auto k = j.find("keyframes"); k != j.end())
    e.keyframes = k->get<std::vector<Tale::TKF>>();
  else
    e.keyframes.reset();
}

bool Tale::ParseTextDB(std::string_view text, std::map<std::string, TText>& db, std::vector<std::string>& errors) {
  db.clear();
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    errors.push_back("is not JSON");
    return false;
  }
  const auto segs = doc.is_object() ? doc.find("segments") : doc.end();
  if (!doc.is_object() || segs == doc.end() || !segs->is_array()) {
    errors.push_back("is not a story text: it has no \"segments\" list");
    return false;
  }
  int n = 0;
  for (const json& entry : *segs) {
    ++n;
    try {
      TText t = entry.get<TText>();
      // std::move is just a cast, so t.id is still whole when the key is looked up.
      db[t.id] = std::move(t);  // a later entry with the same id wins
    } catch (const json::exception& e) {
      errors.push_back("has a bad entry (number " + std::to_string(n) + "), skipped: " + e.what());
    }
  }
  return true;
}

void Tale::LoadLanguage(const std::string& code) {
  platform::Log& log = GetEngine().GetLog();
  const std::string path = std::string(TavikStoriesManager::PATH_TEXT_STORY) + code;
  db = {};
  loaded = false;
  auto asset = GetEngine().GetResources().Load<platform::TextAsset>(path);
  if (!asset) {
    log.Error("<story> the story text '" + path + "' is missing");
    return;
  }
  std::vector<std::string> errors;
  loaded = ParseTextDB(asset->text, db, errors);
  for (const std::string& e : errors) log.Error("<story> the story text '" + path + "' " + e);
  for (auto& [id, entry] : db) {
    if (!entry.keyframes) continue;
    auto& k = *entry.keyframes;
    const auto earlier = [](const TKF& a, const TKF& b) { return a.t < b.t; };
    if (std::is_sorted(k.begin(), k.end(), earlier)) continue;
    // StepHighlight walks forward through the list and needs rising times; a stable sort keeps
    // keyframes of equal time in file order.
    std::stable_sort(k.begin(), k.end(), earlier);
    log.Warning("<story> the keyframes of '" + id + "' in '" + path + "' were out of order in time; sorted");
  }
}

platform::Transform* Tale::FindRecursive(platform::Transform* p, const std::string& s) {
  if (!p) return nullptr;
  if (p->GetObject()->Name() == s) return p;
  for (int i = 0; i < p->ChildCount(); ++i)
    if (platform::Transform* found = FindRecursive(p->GetChild(i), s)) return found;
  return nullptr;
}

void Tale::BuildIndex() {
  chapters.clear();
  visual_representations.assign(segments.size(), {});
  platform::Transform* parent = segments_parent ? segments_parent->GetTransform() : nullptr;
  platform::Ref<platform::Object> current;
  for (size_t i = 0; i < segments.size(); ++i) {
    TaleSegment& seg = *segments[i];
    if (seg.type == SegType::NEW_CHAPTER) {
      auto& chapter = static_cast<ChapterSegment&>(seg);
      chapter.index = static_cast<int>(i);
      chapters.push_back(&chapter);
    }
    // A segment whose id names no page keeps the page of the segment before it; until a first page
    // is found the entry is empty.
    if (platform::Transform* page = FindRecursive(parent, seg.text_id)) current = page->GetObject();
    visual_representations[i] = current;
  }
}
