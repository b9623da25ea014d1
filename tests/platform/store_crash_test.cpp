// Kills a process that writes the store over and over, at random moments, and checks that
// the file left behind is always whole: the old settings or the new ones, never a mix.

#include "platform/store/Store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::Store;

long Counter(const std::string& text) {
  long n = 0;
  std::from_chars(text.data(), text.data() + text.size(), n);
  return n;
}

// The child: only the store, a byte to say it is ready, and _exit; never the test framework.
// Carries on from the counter in the file, so that progress shows across children.
[[noreturn]] void WriteForever(const fs::path& file, int ready) {
  Store s(file, [](const std::string&) { ::_exit(2); });
  if (::write(ready, "r", 1) != 1) ::_exit(4);
  for (long n = Counter(s.GetString("A")) + 1;; ++n) {
    const std::string text = std::to_string(n);
    s.SetString("A", text);
    s.SetString("B", text);
    s.SetString("C", text);
    if (!s.Flush()) ::_exit(3);
  }
}

// How long one flush of the child's settings takes here, at the slowest of a few.
int WriteMicroseconds(const fs::path& file) {
  Store s(file);
  std::chrono::steady_clock::duration slowest{};
  for (int n = 0; n < 5; ++n) {
    const auto start = std::chrono::steady_clock::now();
    for (const char* key : {"A", "B", "C"}) s.SetString(key, std::to_string(n));
    s.Flush();
    slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
  }
  return static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(slowest).count());
}

struct TempDir {
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "store_crash.XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  fs::path path;
};

TEST(StoreCrash, AKilledWriterLeavesTheOldOrTheNewFile) {
  constexpr int kRounds = 300;
  const TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  const fs::path file = dir.path / "progress.json";
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  int longest = 0;
  int longestEver = 0;

  long last = 0;
  int advanced = 0;
  for (int round = 0; round < kRounds; ++round) {
    // Kills must land among writes: on a slow (or suddenly busy) disk the longest delay
    // grows to span a few of them.
    if (round % 30 == 0) {
      longest = std::clamp(3 * WriteMicroseconds(dir.path / "probe.json"), 3000, 30000);
      longestEver = std::max(longestEver, longest);
    }
    const std::chrono::microseconds delay(static_cast<int>(fraction(random) * longest));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) WriteForever(file, ready[1]);
    ::close(ready[1]);
    // The delay counts from when the child is about to write, so that the time a fork takes
    // (long under the sanitizers) does not eat it.
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (started) std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "round " << round << ": the writer stopped by itself, exit status "
        << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << " (2: load error, 3: flush failed, 4: pipe failed)";

    std::vector<std::string> errors;
    const Store s(file, [&](const std::string& message) { errors.push_back(message); });
    ASSERT_TRUE(errors.empty()) << "round " << round << ": " << errors.front();
    ASSERT_FALSE(fs::exists(file.string() + ".bad")) << "round " << round;
    const std::string a = s.GetString("A");
    ASSERT_EQ(s.GetString("B"), a) << "round " << round;
    ASSERT_EQ(s.GetString("C"), a) << "round " << round;
    const long value = Counter(a);
    ASSERT_GE(value, last) << "round " << round << ": the settings went back";
    advanced += value > last;
    last = value;
  }
  // Without progress the checks above prove nothing; most children live to write at least once.
  EXPECT_GE(advanced, kRounds / 4) << "the settings advanced in only " << advanced << " of " << kRounds << " rounds";
  RecordProperty("advanced_rounds", advanced);
  RecordProperty("last_counter", static_cast<int>(last));
  RecordProperty("longest_delay_us", longestEver);
}

}  // namespace
