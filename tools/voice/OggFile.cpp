/*
 * Encodes mono samples into a ".part" file and renames it to the final name only after the encoder
 * has closed without error.
 */
#include "OggFile.h"

#include <sndfile.h>

#include <algorithm>
#include <system_error>

namespace voice {

bool WriteOgg(const std::filesystem::path& file, std::span<const float> samples, int rate, std::string& error) {
  std::filesystem::path part = file;
  part += ".part";
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* out = sf_open(part.c_str(), SFM_WRITE, &info);
  if (!out) {
    // There is no handle after a failed open, so the reason is asked for with a null one.
    error = "cannot write " + part.string() + ": " + sf_strerror(nullptr);
    return false;
  }
  double quality = kVorbisQuality;
  // Has to come before the first write, when the encoder is set up.
  sf_command(out, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
  // In blocks: libsndfile 1.2.0's Vorbis encoder crashes when handed a long clip at once.
  constexpr size_t kBlock = 4096;
  bool ok = true;
  for (size_t at = 0; ok && at < samples.size(); at += kBlock) {
    const auto n = static_cast<sf_count_t>(std::min(kBlock, samples.size() - at));
    ok = sf_write_float(out, samples.data() + at, n) == n;
  }
  if (!ok) error = "writing " + part.string() + " failed: " + sf_strerror(out);
  // The file is closed even after a failed write, but an earlier error message is kept.
  if (sf_close(out) != 0 && ok) {
    error = "closing " + part.string() + " failed";
    ok = false;
  }
  std::error_code ec;
  if (ok) std::filesystem::rename(part, file, ec);
  if (ok && ec) {
    error = "cannot rename " + part.string() + ": " + ec.message();
    ok = false;
  }
  if (!ok) std::filesystem::remove(part, ec);
  return ok;
}

}  // namespace voice
