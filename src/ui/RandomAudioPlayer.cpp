#include "ui/RandomAudioPlayer.h"

#include "platform/engine/Engine.h"

void RandomAudioPlayer::Describe(platform::TypeBuilder<RandomAudioPlayer>& t) {
  t.Field("audios", &RandomAudioPlayer::audios)
      .Field("aso", &RandomAudioPlayer::aso)
      .Field("min_gap", &RandomAudioPlayer::min_gap)
      .Field("max_gap", &RandomAudioPlayer::max_gap)
      .Field("tonn", &RandomAudioPlayer::tonn)
      .Field("las", &RandomAudioPlayer::las);
}

float RandomAudioPlayer::NextGap() { return GetEngine().GetRandom().Range(min_gap, max_gap); }

void RandomAudioPlayer::OnStart() { tonn = NextGap(); }

void RandomAudioPlayer::OnUpdate() {
  tonn -= GetEngine().GetTime().deltaTime;
  if (tonn >= 0) return;
  tonn = NextGap();
  if (!aso || audios.empty()) return;

  platform::Random& random = GetEngine().GetRandom();
  const int n = static_cast<int>(audios.size());
  int k = random.Range(0, n);
  // A second draw from [0, n - 2] steps away from the last one; it may be 0, so a repeat
  // stays possible (and is certain with one sentence).
  if (k == las) k = (k + random.Range(0, n - 1)) % n;
  aso->PlayClip(audios[static_cast<size_t>(k)], kPriority);
  las = k;
}
