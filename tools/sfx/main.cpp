// tavik_sfx NAME OUT: synthesises the interface sound NAME into the WAV file OUT (mono,
// 16-bit). tavik_sfx --list prints the names. The build runs it once per sound.

#include <sndfile.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Dsp.h"
#include "Sounds.h"

namespace {

bool WriteWav(const char* path, const std::vector<float>& samples) {
  SF_INFO info{};
  info.samplerate = sfx::kRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path, SFM_WRITE, &info);
  if (!file) {
    std::fprintf(stderr, "tavik_sfx: cannot write %s: %s\n", path, sf_strerror(nullptr));
    return false;
  }
  const auto count = static_cast<sf_count_t>(samples.size());
  const bool ok = sf_write_float(file, samples.data(), count) == count;
  if (!ok) std::fprintf(stderr, "tavik_sfx: writing %s failed: %s\n", path, sf_strerror(file));
  return sf_close(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const std::string& name : sfx::SoundNames()) std::printf("%s\n", name.c_str());
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: tavik_sfx NAME OUT.wav | tavik_sfx --list\n");
    return 2;
  }
  const std::vector<float> samples = sfx::Synthesise(argv[1]);
  if (samples.empty()) {
    std::fprintf(stderr, "tavik_sfx: no sound is called %s (tavik_sfx --list names them)\n", argv[1]);
    return 2;
  }
  return WriteWav(argv[2], samples) ? 0 : 1;
}
