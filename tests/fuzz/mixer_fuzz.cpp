// The audio mixers of the pack ("Sounds/Mixers/<name>"). Beyond "no crash", a mixer that
// loads keeps the promises of AudioMixer.h: the first group is the master and the only one
// without a parent, names are unique and found, each parent was listed before its child, and
// volumes are finite numbers of 0 or more (a number a float cannot hold is refused, not
// turned into infinity).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Require.h"
#include "platform/audio/AudioMixer.h"

using platform::AudioMixer;
using platform::AudioMixerGroup;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const std::shared_ptr<AudioMixer> mixer =
      AudioMixer::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", error);
  if (!mixer) {
    Require(!error.empty(), "a mixer was refused without a reason");
    return 0;
  }
  Require(mixer->GroupCount() > 0, "a mixer without groups");
  const std::shared_ptr<AudioMixerGroup> master = mixer->Master();
  Require(master->Parent() == nullptr && master->Path() == master->Name(), "the master group has a parent");
  // Every group is found by its path, in file order, and only once.
  const auto all = mixer->FindMatchingGroups("");
  Require(all.size() == mixer->GroupCount() && all.front() == master, "not every group is listed, master first");
  for (size_t i = 0; i < all.size(); ++i) {
    const AudioMixerGroup& g = *all[i];
    Require(!g.Name().empty(), "a group without a name");
    Require(mixer->FindGroup(g.Name()).get() == &g, "a group is not found by its name");
    Require(&g.GetMixer() == mixer.get(), "a group belongs to another mixer");
    Require(g.Volume() >= 0 && std::isfinite(g.Volume()), "a volume that is negative or not finite");
    if (i == 0) continue;
    Require(g.Parent() != nullptr, "a group other than the master has no parent");
    const std::string parentPath = g.Parent()->Path() + "/" + g.Name();
    Require(g.Path() == parentPath, "a group's path is not its parent's path and its name");
    bool listedBefore = false;
    for (size_t j = 0; j < i; ++j) listedBefore = listedBefore || all[j].get() == g.Parent();
    Require(listedBefore, "a parent is not listed before its child");
  }
  return 0;
}
