// Audio clips decoded from the files of a pack (written here with libsndfile), and what
// happens to a path with no file or a file that is not sound.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <ostream>
#include <unistd.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioResources.h"
#include "platform/audio/AudioSource.h"
#include "support/AudioTestSupport.h"
#include "support/TestEngine.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A pack of sound files in a fresh folder, removed with it.
class SoundPack {
 public:
  SoundPack() {
    // The process id keeps test programs that run side by side apart, and the counter keeps packs
    // within one process apart. An id can be reused, so anything left under the same name is
    // removed before the folder is made.
    static std::atomic<int> n{0};
    root_ = fs::temp_directory_path() / ("tavik-audio-pack-" + std::to_string(getpid()) + "-" + std::to_string(n++));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~SoundPack() {
    // The error_code overload reports a failure without throwing. An exception leaving a
    // destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // A copy would share the folder, and the first of the two to be destroyed would delete it under
  // the other.
  SoundPack(const SoundPack&) = delete;
  SoundPack& operator=(const SoundPack&) = delete;

  const fs::path& Root() const { return root_; }

  // Writes rel (a resource path with its extension) as sound in the given format: a 440 Hz
  // sine at half scale in channel 0, and in channel c the same times 1 / (c + 1).
  void Write(const std::string& rel, int format, int channels, int rate, int frames) {
    const fs::path file = root_ / rel;
    fs::create_directories(file.parent_path());
    // When writing, libsndfile reads the rate, channels and format from here, so all three are set
    // before sf_open. The braces zero the remaining fields.
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
    // A failed ASSERT returns from Write only: the calling test is marked as failed but still runs
    // on. With no file open, sf_strerror(nullptr) tells why the last open failed.
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    std::vector<float> data(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    // Samples are interleaved, frame by frame: in stereo, channel 1 of frame 3 is at 3 * 2 + 1 =
    // 7.
    for (int i = 0; i < frames; ++i)
      for (int c = 0; c < channels; ++c)
        data[static_cast<size_t>(i * channels + c)] = Expected(i, c, rate);
    // sf_writef_float counts frames, not single samples, so the result is compared with frames
    // whatever the channel count. Zero frames is a valid call and leaves a file with a header and
    // no sound.
    EXPECT_EQ(sf_writef_float(sf, data.data(), frames), frames);
    // Closing completes the header and flushes the data, so the file must be closed before an
    // engine reads it.
    sf_close(sf);
  }
  // Writes the bytes as they are, zero bytes included, since a std::string is written by its
  // length. The stream is a temporary, so the file is closed and complete when the statement ends.
  void WriteBytes(const std::string& rel, const std::string& bytes) {
    const fs::path file = root_ / rel;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  // The one formula for both writing and checking. Channels differ in level so that swapped or
  // doubled ones are noticed: at 8000 Hz, frame 5 is about 0.494 in channel 0 and 0.247 in channel
  // 1.
  static float Expected(int frame, int channel, int rate) {
    return static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440.0 * frame / rate) / (channel + 1));
  }

 private:
  fs::path root_;
};

// The tests declare the pack before the engine, so the engine is destroyed first and its folder
// exists for as long as it runs.
TestEngine::Config PackConfig(const SoundPack& pack) {
  TestEngine::Config c;
  c.pack = pack.Root();
  return c;
}

// ---- formats --------------------------------------------------------------------------------

struct FormatCase {
  // With the dot, as it is appended to the path when writing; loading uses the path without it.
  const char* ext;
  int format;
  int channels;
  int rate;
  double tolerance;  // of a decoded sample (Ogg Vorbis is lossy)
};

// Cases are printed by name: googletest would print their bytes, padding included.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.ext << ", " << c.channels << " channels at " << c.rate; }

class AudioClipFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(AudioClipFormats, AFileDecodesToItsSamplesRateAndChannels) {
  const FormatCase c = GetParam();
  SoundPack pack;
  // The rates in the table are even, so this is exactly half a second, as the length check below
  // needs: 22050 Hz gives 11025 frames.
  const int frames = c.rate / 2;  // half a second
  pack.Write(std::string("Sounds/Test/tone") + c.ext, c.format, c.channels, c.rate, frames);
  TestEngine e(PackConfig(pack));
  auto clip = LoadClip(*e, "Sounds/Test/tone");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Name(), "tone");
  EXPECT_EQ(clip->Channels(), c.channels);
  EXPECT_EQ(clip->Frequency(), c.rate);
  EXPECT_EQ(clip->Samples(), frames);
  EXPECT_DOUBLE_EQ(clip->Length(), 0.5);
  // Fatal, because the loop below indexes the data by the expected size and would read past the
  // end of a shorter clip.
  ASSERT_EQ(clip->Data().size(), static_cast<size_t>(frames * c.channels));
  // Keeping the largest error gives one failure with one number, where a check per sample could
  // fail tens of thousands of times.
  double worst = 0;
  for (int i = 0; i < frames; ++i)
    for (int ch = 0; ch < c.channels; ++ch)
      worst = std::max(worst, std::abs(clip->Data()[static_cast<size_t>(i * c.channels + ch)] -
                                       static_cast<double>(SoundPack::Expected(i, ch, c.rate))));
  EXPECT_LT(worst, c.tolerance);
  EXPECT_EQ(audio_test::Errors(e.Log()), 0);
}

// Tolerances follow the sample format: a 16-bit step is 1/32768, about 3.1e-5, below 1e-4; a
// 24-bit step is about 1.2e-7, below 1e-6. The lossy Vorbis files get 0.05, a tenth of the sine's
// peak.
INSTANTIATE_TEST_SUITE_P(
    WavFlacOgg, AudioClipFormats,
    ::testing::Values(FormatCase{".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 1e-4},
                      FormatCase{".wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 1e-7},
                      FormatCase{".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 44100, 1e-6},
                      FormatCase{".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 22050, 1e-4},
                      FormatCase{".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 48000, 1e-4},
                      FormatCase{".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, 0.05},
                      FormatCase{".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 22050, 0.05}));

// A valid header with no frames is not an error: the clip exists, with length 0. Play on it must
// leave the source stopped at once, without waiting for a frame to be rendered.
TEST(AudioClipFile, AFileOfNoSamplesIsAnEmptyClipThatEndsAtOnce) {
  SoundPack pack;
  pack.Write("Sounds/empty.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 0);
  TestEngine e(PackConfig(pack));
  auto clip = LoadClip(*e, "Sounds/empty");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Samples(), 0);
  EXPECT_EQ(clip->Length(), 0);
  AudioSource* s = audio_test::NewSource(*e, clip);
  s->Play();
  EXPECT_FALSE(s->IsPlaying());
}

struct PlayedFile {
  int rate;
  int channels;
};

class AudioClipPlayed : public ::testing::TestWithParam<PlayedFile> {};

// The length in frames passed to Write equals the rate, so each file lasts one second whatever its
// rate. The engine's frames are 1/60 s each.
TEST_P(AudioClipPlayed, AOneSecondFilePlaysForOneSecond) {
  SoundPack pack;
  pack.Write("Audios/EN/Story/c1_1.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, GetParam().channels, GetParam().rate,
             GetParam().rate);
  TestEngine e(PackConfig(pack));
  AudioSource* s = audio_test::NewSource(*e, LoadClip(*e, "Audios/EN/Story/c1_1"));
  // Fatal: without a clip, the checks on time and playing below would mean nothing.
  ASSERT_TRUE(s->clip);
  s->Play();
  // 45 / 60 = 0.75 s. The 14 frames after it make 59, just short of the end, and one more makes
  // the full second, so the play must end in exactly the 60th frame.
  e.Frames(45);
  EXPECT_NEAR(s->Time(), 0.75, 1e-4);
  e.Frames(14);
  EXPECT_TRUE(s->IsPlaying());
  e.Frames(1);
  EXPECT_FALSE(s->IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(MonoStereo, AudioClipPlayed,
                         ::testing::Values(PlayedFile{8000, 1}, PlayedFile{8000, 2}, PlayedFile{48000, 1},
                                           PlayedFile{48000, 2}));

// Each copy of a sound has its own rate, so the clip's frequency tells which file was chosen:
// 16000 is a.wav and 32000 is b.ogg, while 8000 would be a .flac.
TEST(AudioClipFile, OggIsPreferredThenWavThenFlac) {
  SoundPack pack;
  pack.Write("Sounds/a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, 100);
  pack.Write("Sounds/a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 16000, 100);
  pack.Write("Sounds/b.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, 100);
  pack.Write("Sounds/b.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 32000, 1000);
  TestEngine e(PackConfig(pack));
  EXPECT_EQ(LoadClip(*e, "Sounds/a")->Frequency(), 16000);
  EXPECT_EQ(LoadClip(*e, "Sounds/b")->Frequency(), 32000);
}

TEST(AudioClipFile, GetDataCopiesFromAnOffset) {
  // Seven values in two channels make three whole frames, (1,2), (3,4) and (5,6); the 7 has no
  // partner.
  auto clip = std::make_shared<AudioClip>("c", 2, 8000, std::vector<float>{1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(clip->Samples(), 3) << "the incomplete last frame is dropped";
  std::vector<float> out(4, 0);
  // The offset counts frames, not samples: 1 skips the first pair, so the copy starts at the value
  // 3.
  EXPECT_TRUE(clip->GetData(out, 1));
  EXPECT_EQ(out, (std::vector<float>{3, 4, 5, 6}));
  std::vector<float> tail(4, -1);
  // From frame 2 only one frame is left. The call still succeeds, and the part of the buffer
  // beyond the clip's end is left untouched, which the -1 values show.
  EXPECT_TRUE(clip->GetData(tail, 2));
  EXPECT_EQ(tail, (std::vector<float>{5, 6, -1, -1}));
  // An offset beyond the three frames, or a negative one, is refused with false rather than
  // clamped.
  EXPECT_FALSE(clip->GetData(out, 4));
  EXPECT_FALSE(clip->GetData(out, -1));
  // The constructor refuses no channels, more than kMaxChannels, and a rate of 0, even when there
  // are no samples.
  EXPECT_THROW(AudioClip("c", 0, 8000, {}), std::invalid_argument);
  EXPECT_THROW(AudioClip("c", AudioClip::kMaxChannels + 1, 8000, {}), std::invalid_argument);
  EXPECT_THROW(AudioClip("c", 1, 0, {}), std::invalid_argument);
}

// ---- missing and broken files ---------------------------------------------------------------

TEST(AudioClipFile, AMissingClipLoadsAsNothingAndIsReportedOncePerPath) {
  SoundPack pack;
  TestEngine e(PackConfig(pack));
  EXPECT_EQ(LoadClip(*e, "Audios/EN/Story/c9_9"), nullptr);
  // The second request for the same path gives null again but adds no log entry; the different
  // path after it gets its own, hence two errors in total.
  EXPECT_EQ(LoadClip(*e, "Audios/EN/Story/c9_9"), nullptr);
  EXPECT_EQ(LoadClip(*e, "Sounds/ES/Wolf/none"), nullptr);
  EXPECT_EQ(e.Log().Count("audio clip 'Audios/EN/Story/c9_9' is missing from the pack"), 1);
  EXPECT_EQ(e.Log().Count("audio clip 'Sounds/ES/Wolf/none' is missing from the pack"), 1);
  EXPECT_EQ(audio_test::Errors(e.Log()), 2);
}

struct BrokenCase {
  const char* file;
  // A std::string carries its length, so all 64 zero bytes of the .ogg case reach the file.
  std::string bytes;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.file; }

class AudioClipBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(AudioClipBroken, AFileThatIsNotSoundLoadsAsNothingAndIsReportedOnceByName) {
  SoundPack pack;
  pack.WriteBytes(GetParam().file, GetParam().bytes);
  TestEngine e(PackConfig(pack));
  EXPECT_EQ(LoadClip(*e, "Sounds/broken"), nullptr);
  // Goes to the resources directly, past LoadClip: the result is null here too, and the failure
  // already reported is not logged again.
  EXPECT_EQ(e->GetResources().Load<AudioClip>("Sounds/broken"), nullptr);
  // Fatal, because back() on an empty log would be undefined.
  ASSERT_EQ(audio_test::Errors(e.Log()), 1);
  const std::string& text = e.Log().Entries().back().text;
  // The message must hold the full path with its extension, as the requested path alone does not
  // tell which file was tried.
  EXPECT_NE(text.find((pack.Root() / GetParam().file).string()), std::string::npos) << text;
  EXPECT_NE(text.find("could not be decoded"), std::string::npos) << text;
}

// The empty .flac differs from the clip without samples above: that one has a valid header, while
// here there is nothing to decode, so it is an error.
INSTANTIATE_TEST_SUITE_P(Files, AudioClipBroken,
                         ::testing::Values(BrokenCase{"Sounds/broken.wav", "this is not a sound file at all"},
                                           BrokenCase{"Sounds/broken.ogg", std::string(64, '\0')},
                                           BrokenCase{"Sounds/broken.flac", ""},
                                           BrokenCase{"Sounds/broken.wav", "RIFF\x24\x00\x00\x00WAVEfmt "}));

TEST(AudioClipFile, ABrokenMixerFileLoadsAsNothingAndIsReportedOnce) {
  SoundPack pack;
  // Valid JSON that breaks a rule of the mixer format, so the refusal comes from the check of the
  // groups and not from the JSON parser.
  pack.WriteBytes("Sounds/Mixers/Bad.json", R"({"groups": [{"name": "Master"}, {"name": "Master"}]})");
  TestEngine e(PackConfig(pack));
  EXPECT_EQ(LoadMixer(*e, "Sounds/Mixers/Bad"), nullptr);
  EXPECT_EQ(LoadMixer(*e, "Sounds/Mixers/Bad"), nullptr);
  EXPECT_EQ(e.Log().Count("is not used: two groups are named \"Master\""), 1);
  EXPECT_EQ(audio_test::Errors(e.Log()), 1);
}

}  // namespace
