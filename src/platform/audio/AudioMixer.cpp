/*
 * Builds a tree of volume groups from JSON text, then finds groups by name or path and multiplies
 * volumes up the tree. Parse adds groups in file order, so a parent is complete before its
 * children refer to it. The mixer owns the groups; their parent and mixer links are plain pointers
 * that rely on it.
 */
#include "platform/audio/AudioMixer.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace platform {

float AudioMixerGroup::EffectiveVolume() const {
  float v = 1;
  // A master at 0.5 over a group at 0.4 gives 0.2.
  for (const AudioMixerGroup* g = this; g; g = g->parent_) v *= g->volume_;
  return v;
}

std::shared_ptr<AudioMixer> AudioMixer::Parse(std::string_view json, std::string name, std::string& error) {
  auto fail = [&error](std::string why) {
    error = std::move(why);
    return std::shared_ptr<AudioMixer>();
  };
  // With false as the last argument, a syntax error gives a discarded value instead of an
  // exception.
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded()) return fail("not valid JSON");
  if (!doc.is_object() || !doc.contains("groups") || !doc["groups"].is_array() || doc["groups"].empty())
    return fail("\"groups\" must be a list of at least one group");

  // A shared_ptr must own the mixer before the loop, because FindGroup calls shared_from_this.
  std::shared_ptr<AudioMixer> mixer(new AudioMixer());
  mixer->name_ = std::move(name);
  for (const auto& entry : doc["groups"]) {
    const std::string where = "group " + std::to_string(mixer->groups_.size() + 1);
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
        entry["name"].get<std::string>().empty())
      return fail(where + " has no \"name\"");
    auto g = std::make_unique<AudioMixerGroup>();
    g->name_ = entry["name"].get<std::string>();
    g->mixer_ = mixer.get();
    if (mixer->FindGroup(g->name_)) return fail("two groups are named \"" + g->name_ + "\"");
    if (entry.contains("volume")) {
      // A number beyond a float's range would become an infinite gain.
      const nlohmann::json& v = entry["volume"];
      if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > std::numeric_limits<float>::max())
        return fail("the volume of \"" + g->name_ + "\" must be a number of 0 or more, within a float's range");
      g->volume_ = v.get<float>();
    }
    const bool isMaster = mixer->groups_.empty();
    if (entry.contains("parent")) {
      if (isMaster) return fail("the master group \"" + g->name_ + "\" cannot have a parent");
      if (!entry["parent"].is_string()) return fail("the parent of \"" + g->name_ + "\" must be a name");
      // Only groups already added are found, so a group cannot name itself or a later one. That
      // rules out cycles, which would keep EffectiveVolume from ending.
      const auto parent = mixer->FindGroup(entry["parent"].get<std::string>());
      if (!parent)
        return fail("the parent of \"" + g->name_ + "\" is not a group listed before it");
      // Growth of groups_ moves the unique_ptrs, not the groups, so this pointer stays valid.
      g->parent_ = parent.get();
    } else if (!isMaster) {
      g->parent_ = mixer->groups_.front().get();
    }
    g->path_ = g->parent_ ? g->parent_->path_ + "/" + g->name_ : g->name_;
    mixer->groups_.push_back(std::move(g));
  }
  return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) {
  for (auto& g : groups_)
    if (g->name_ == name) return Share(*g);
  return nullptr;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) {
  std::vector<std::shared_ptr<AudioMixerGroup>> out;
  // An empty subPath matches every group.
  for (auto& g : groups_)
    if (g->path_.find(subPath) != std::string::npos) out.push_back(Share(*g));
  return out;
}

}  // namespace platform
