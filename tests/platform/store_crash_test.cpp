// Kills a process that writes the store over and over, at random moments, and checks that
// the file left behind is always whole: the old settings or the new ones, never a mix.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/Store.h"

namespace {

namespace fs = std::filesystem;
using platform::Store;

long Counter(const std::string& text) {
  long n = 0;
  std::from_chars(text.data(), text.data() + text.size(), n);
  return n;
}

// The child: only the store and _exit, never the test framework. Carries on from the
// counter in the file, so that progress shows across children.
[[noreturn]] void WriteForever(const fs::path& file) {
  Store s(file, [](const std::string&) { ::_exit(2); });
  for (long n = Counter(s.GetString("A")) + 1;; ++n) {
    const std::string text = std::to_string(n);
    s.SetString("A", text);
    s.SetString("B", text);
    s.SetString("C", text);
    if (!s.Flush()) ::_exit(3);
  }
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
  std::uniform_int_distribution<int> delayMicroseconds(0, 3000);

  long last = 0;
  int advanced = 0;
  for (int round = 0; round < kRounds; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) WriteForever(file);
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "round " << round << ": the writer stopped by itself, exit status "
        << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << " (2: load error, 3: flush failed)";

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
  // Most children live long enough to write; without progress the checks above prove nothing.
  EXPECT_GT(advanced, kRounds / 2) << "the settings advanced in only " << advanced << " of " << kRounds << " rounds";
  RecordProperty("advanced_rounds", advanced);
  RecordProperty("last_counter", static_cast<int>(last));
}

}  // namespace
