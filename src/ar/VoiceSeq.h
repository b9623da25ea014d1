#pragma once
// The loudness envelope of one clip, sampled by playback time: what the mouth drivers
// (Speak, SpeakJoint, Speak_Companion_3D) read each frame to open a mouth with the voice.
// One is made per clip played; the envelope is built on the first query that finds the
// clip's samples, in one pass, and every later query is a constant-time lookup.
//
// The envelope holds one value per sample frame: the loudest channel's absolute sample,
// divided by the loudest value of the whole clip (a silent clip stays all zero). So a
// stereo clip's envelope runs at the clip's own speed, as a mono one does.
// Main thread only.

#include <memory>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"

class VoiceSeq {
 public:
  explicit VoiceSeq(std::shared_ptr<platform::AudioClip> c) : clip(std::move(c)) {}

  std::shared_ptr<platform::AudioClip> clip;
  std::vector<float> animation;  // the envelope, one value per sample frame, 0 to 1
  bool loaded = false;           // animation has been built

  // The envelope at time seconds into the clip, 0 to 1, interpolated between frames.
  // Times outside the clip wrap around it, negative ones too (a negative offset reads
  // the end of the clip). 0 while there is no clip yet (loaded stays false until a query
  // finds one) and for a clip of no samples.
  float GetValue(double time);

 private:
  void Build();
};
