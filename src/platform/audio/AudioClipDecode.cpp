// Decoding with libsndfile: it reads WAV, FLAC and Ogg Vorbis alike and hands out floats
// already scaled to -1..1 whatever the file's sample format.

#include <sndfile.h>

#include "platform/audio/AudioClip.h"

namespace platform {

std::shared_ptr<AudioClip> AudioClip::Decode(const std::filesystem::path& file, std::string& error) {
  SF_INFO info{};
  SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
  if (!sf) {
    error = sf_strerror(nullptr);
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip;
  if (info.channels < 1 || info.channels > kMaxChannels) {
    error = "unsupported channel count " + std::to_string(info.channels);
  } else if (info.samplerate <= 0) {
    error = "no sample rate";
  } else {
    std::vector<float> data(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t read = info.frames > 0 ? sf_readf_float(sf, data.data(), info.frames) : 0;
    if (read < 0) {
      error = sf_strerror(sf);
    } else {
      // A file shorter than its header says keeps what could be read.
      data.resize(static_cast<size_t>(read) * static_cast<size_t>(info.channels));
      clip = std::make_shared<AudioClip>(file.stem().string(), info.channels, info.samplerate, std::move(data));
    }
  }
  sf_close(sf);
  return clip;
}

}  // namespace platform
