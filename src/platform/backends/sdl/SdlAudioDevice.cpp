#include "platform/backends/sdl/SdlAudioDevice.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

namespace platform {

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::Open(AudioRenderer& renderer, std::string& error) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound system: ") + SDL_GetError();
    return false;
  }
  subsystem_ = true;
  renderer_ = &renderer;
  SDL_AudioSpec want{};
  want.freq = kAudioOutputRate;
  want.format = AUDIO_F32SYS;
  want.channels = kAudioOutputChannels;
  want.samples = kBlockFrames;
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the card plays, so the callback always
  // gets the mixer's format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error = std::string("no sound card: ") + SDL_GetError();
    Close();
    return false;
  }
  if (const char* d = SDL_GetCurrentAudioDriver()) driver_ = d;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioDevice::Close() {
  // Closing waits for a callback in progress: after it the renderer is never called.
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  renderer_ = nullptr;
  driver_.clear();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
}

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
  auto* d = static_cast<SdlAudioDevice*>(self);
  const int frames = bytes / static_cast<int>(sizeof(float) * kAudioOutputChannels);
  d->renderer_->Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace platform
