#pragma once
// The sound card, through SDL: the mixer is pulled on SDL's audio thread in blocks of
// about 21 ms (1024 frames), in the mixer's own format (float stereo at 48 kHz; SDL
// converts where the card wants another). Opening fails, with SDL's reason, when there
// is no sound card; the audio module then goes on silent (Audio::SetDevice).

#include <cstdint>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace platform {

class SdlAudioDevice final : public AudioDevice {
 public:
  static constexpr int kBlockFrames = 1024;

  SdlAudioDevice() = default;
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  bool Open(AudioRenderer& renderer, std::string& error) override;
  void Close() override;
  // The name of the sound system SDL plays through ("pulseaudio", "alsa"), "" when closed.
  const std::string& Driver() const { return driver_; }

 private:
  static void Callback(void* self, uint8_t* stream, int bytes);

  AudioRenderer* renderer_ = nullptr;
  uint32_t device_ = 0;  // SDL_AudioDeviceID; 0 when closed
  bool subsystem_ = false;
  std::string driver_;
};

}  // namespace platform
