/*
 * Hands voices to sources, passes their commands to the mixer and drives the device once a frame.
 * The running count of commands sent ties this together: commands that do not fit wait in order in
 * a backlog, and kept objects carry the count at which they may be let go. The audio phase sends
 * changes, renders, then collects reports and releases what the mixer has finished with.
 */
#include "platform/audio/Audio.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudioDevice.h"

namespace platform {

Audio::Audio(Engine& engine)
    : engine_(engine),
      mixer_(std::make_unique<Mixer>()),
      owners_(kMixerVoices, nullptr) {
  device_ = std::make_unique<HeadlessAudioDevice>();
  std::string unused;
  device_->Open(*mixer_, unused);
  phaseId_ = engine_.AddFramePhase(FramePhase::Audio, [this] { OnAudioPhase(); });
}

Audio::~Audio() {
  // The phase callback captures this, so it has to go before the members it uses.
  engine_.RemoveFramePhase(phaseId_);
  device_->Close();  // no render runs after this; the mixer and kept things may go
}

bool Audio::SetDevice(std::unique_ptr<AudioDevice> device) {
  // The old device is closed first so that two devices do not render from one mixer. A null device
  // takes the failure path below.
  device_->Close();
  std::string error;
  if (device && device->Open(*mixer_, error)) {
    device_ = std::move(device);
    return true;
  }
  engine_.GetLog().Error("the sound device could not be opened (" + (device ? error : std::string("none given")) +
                         "); the program goes on without sound");
  device_ = std::make_unique<HeadlessAudioDevice>();
  device_->Open(*mixer_, error);
  return false;
}

int Audio::AcquireVoice(AudioSource& source) {
  const auto free = std::find(owners_.begin(), owners_.end(), nullptr);
  if (free == owners_.end()) {
    // Logged once in the lifetime of this object; the flag stays set even after voices become
    // free.
    if (!reportedNoVoice_)
      engine_.GetLog().Error("more than " + std::to_string(kMixerVoices) +
                             " audio sources play at once; the newest ones stay silent");
    reportedNoVoice_ = true;
    return -1;
  }
  *free = &source;
  ++voicesInUse_;
  return static_cast<int>(free - owners_.begin());
}

void Audio::ReleaseVoice(int voice) {
  // Accepts -1 and a voice already free, so the count drops once per acquired voice.
  if (voice < 0 || !owners_[static_cast<size_t>(voice)]) return;
  owners_[static_cast<size_t>(voice)] = nullptr;
  --voicesInUse_;
}

void Audio::Send(const MixerCommand& command) {
  ++sent_;
  // While anything waits, new commands queue behind it; sending directly would let a stop overtake
  // its play.
  if (!backlog_.empty() || !mixer_->Send(command)) backlog_.push_back(command);
}

void Audio::FlushBacklog() {
  // Stops at the first refusal: with 5 waiting and room for 3, the last 2 remain in order.
  size_t n = 0;
  while (n < backlog_.size() && mixer_->Send(backlog_[n])) ++n;
  backlog_.erase(backlog_.begin(), backlog_.begin() + static_cast<std::ptrdiff_t>(n));
}

void Audio::KeepUntilDone(std::shared_ptr<const void> thing) {
  // Call this after sending the command that drops the thing. Stamped at 12, it is held until the
  // mixer has done 12 commands.
  if (thing) kept_.emplace_back(sent_, std::move(thing));
}

void Audio::OnAudioPhase() {
  for (AudioSource* s : owners_)
    if (s) s->SendChanges(*this);
  mixer_->SetMasterGain(engine_.ListenerVolume());
  FlushBacklog();
  // Sound goes on in real time whatever the time scale, as a sound card plays it: a
  // paused game (time scale 0) does not freeze it, nor does a fast one hurry it.
  device_->Advance(engine_.GetTime().unscaledDeltaTime);
  // Rendering may have made room in the queue, so waiting commands get a second chance this frame.
  FlushBacklog();
  for (const FilterFailure& f : mixer_->TakeFilterFailures())
    engine_.GetLog().Error("the audio filter " + (f.filter.empty() ? std::string("of a source") : f.filter) +
                           " threw on the mixing thread (" +
                           (f.what.empty() ? std::string("not a standard exception") : f.what) +
                           "); the sound passes through it unchanged from now on");
  for (size_t v = 0; v < owners_.size(); ++v) {
    if (!owners_[v]) continue;
    owners_[v]->TakeReport(*this, mixer_->Report(static_cast<int>(v)));
  }
  const uint64_t done = mixer_->CommandsDone();
  std::erase_if(kept_, [done](const auto& k) { return k.first <= done; });
}

}  // namespace platform
