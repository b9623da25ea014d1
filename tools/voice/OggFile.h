#pragma once
// Writes a clip as an Ogg Vorbis file through libsndfile.

#include <filesystem>
#include <span>
#include <string>

namespace voice {

// Vorbis quality (libsndfile's 0 to 1): about 40 kbit/s for mono speech at 22,050 Hz.
inline constexpr double kVorbisQuality = 0.2;

// Writes samples (mono, -1 to 1) at rate samples a second to file, through a temporary file
// beside it, so that a failed write leaves no half file under the name. False, with the
// reason in error, when it cannot be written.
bool WriteOgg(const std::filesystem::path& file, std::span<const float> samples, int rate, std::string& error);

}  // namespace voice
