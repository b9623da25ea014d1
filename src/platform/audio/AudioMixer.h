#pragma once
// Audio mixers: named groups of sources with a volume each. Resources
// "Sounds/Mixers/<name>" load as mixers from JSON files of our own format, for example
// content/Sounds/Mixers/Experience.json:
//
//   {
//     "groups": [
//       { "name": "Master" },
//       { "name": "Environment", "volume": 0.5 },
//       { "name": "Voice", "volume": 1.0, "parent": "Master" }
//     ]
//   }
//
// - "groups" lists the groups in order; the first is the master group and has no parent.
// - "name" (text, required) is unique within the mixer.
// - "volume" (number, 0 or more and within a float's range, default 1) is a linear gain: 1 leaves the sound as it
//   is, 0.5 halves its amplitude.
// - "parent" (text, default the master group) names a group listed before this one.
// A file that breaks these rules loads as nothing and logs why.
//
// A source routed to a group (AudioSource::outputAudioMixerGroup) sounds at its own
// volume times the volume of its group and of every group above it. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AudioMixer;

class AudioMixerGroup {
 public:
  const std::string& Name() const { return name_; }
  // The names from the master group down to this one, joined by '/': "Master/Voice".
  const std::string& Path() const { return path_; }
  // nullptr for the master group.
  const AudioMixerGroup* Parent() const { return parent_; }
  const AudioMixer& GetMixer() const { return *mixer_; }

  float Volume() const { return volume_; }
  // Takes effect for playing sources at the end of the frame. Negative values become 0.
  void SetVolume(float v) { volume_ = v < 0 ? 0 : v; }
  // This group's volume times that of every group above it.
  float EffectiveVolume() const;

 private:
  friend class AudioMixer;
  std::string name_, path_;
  float volume_ = 1;
  const AudioMixerGroup* parent_ = nullptr;
  const AudioMixer* mixer_ = nullptr;
};

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
 public:
  // Reads a mixer from the JSON text above. nullptr, with the reason in error, when the
  // text breaks the format.
  static std::shared_ptr<AudioMixer> Parse(std::string_view json, std::string name, std::string& error);

  const std::string& Name() const { return name_; }
  // The group of that name, or nullptr. The handle keeps the mixer alive.
  std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name);
  // The groups whose path contains subPath ("Voice" finds "Master/Voice"), in file order.
  std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath);
  // The master group (the first of the file).
  std::shared_ptr<AudioMixerGroup> Master() { return Share(*groups_.front()); }
  size_t GroupCount() const { return groups_.size(); }

 private:
  AudioMixer() = default;
  std::shared_ptr<AudioMixerGroup> Share(AudioMixerGroup& g) { return {shared_from_this(), &g}; }
  std::string name_;
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;  // never empty
};

}  // namespace platform
