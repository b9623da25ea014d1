#pragma once
// A resource pack of the cube experiences' tests in a fresh folder, removed with it: WAV
// files written from samples, and the mixers and animation controllers of content/.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/TestEngine.h"

namespace ar_test {

class TestPack {
 public:
  TestPack() {
    static std::atomic<int> n{0};
    root_ = std::filesystem::temp_directory_path() /
            ("tavik-ar-pack-" + std::to_string(getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    for (const char* dir : {"Sounds/Mixers", "Animations"}) {
      std::filesystem::create_directories(root_ / dir);
      std::filesystem::copy(std::filesystem::path(TAVIK_CONTENT_DIR) / dir, root_ / dir,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
  }
  ~TestPack() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TestPack(const TestPack&) = delete;
  TestPack& operator=(const TestPack&) = delete;

  // Writes the resource path rel + ".wav" (16-bit PCM) from interleaved samples.
  void Write(const std::string& rel, int channels, int rate, const std::vector<float>& interleaved) {
    const std::filesystem::path file = root_ / (rel + ".wav");
    std::filesystem::create_directories(file.parent_path());
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    const auto frames = static_cast<sf_count_t>(interleaved.size() / static_cast<size_t>(channels));
    EXPECT_EQ(sf_writef_float(sf, interleaved.data(), frames), frames);
    sf_close(sf);
  }
  // Writes seconds of a constant mono level at 8 kHz: a clip told apart by its length.
  void WriteMono(const std::string& rel, double seconds) {
    Write(rel, 1, 8000, std::vector<float>(static_cast<size_t>(std::llround(seconds * 8000)), 0.25f));
  }

  TestEngine::Config Config() const {
    TestEngine::Config c;
    c.pack = root_;
    return c;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace ar_test
