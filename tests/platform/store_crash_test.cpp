// Kills a process that writes the store over and over, at random moments, and checks that
// the file left behind is always whole: the old settings or the new ones, never a mix. And
// runs two copies on one file beside a reader, which must only ever find a whole file.

#include "platform/store/Store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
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

enum class Saving { Flush, InBackground };

// The child: only the store, a byte to say it is ready, and _exit; never the test framework.
// Carries on from the counter in the file, so that progress shows across children. Saves with
// Flush, or as the engine does at the end of every frame.
[[noreturn]] void WriteForever(const fs::path& file, int ready, Saving saving) {
  Store s(file, [](const std::string&) { ::_exit(2); });
  if (::write(ready, "r", 1) != 1) ::_exit(4);
  for (long n = Counter(s.GetString("A")) + 1;; ++n) {
    const std::string text = std::to_string(n);
    s.SetString("A", text);
    s.SetString("B", text);
    s.SetString("C", text);
    if (saving == Saving::InBackground) {
      s.SaveInBackground();
    } else if (!s.Flush()) {
      ::_exit(3);
    }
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

void KillWritersAtRandomMoments(Saving saving, int rounds) {
  const TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  const fs::path file = dir.path / "progress.json";
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  int longest = 0;
  int longestEver = 0;

  long last = 0;
  int advanced = 0;
  for (int round = 0; round < rounds; ++round) {
    // Kills must land among writes: on a slow (or suddenly busy) disk the longest delay
    // grows to span a few of them.
    if (round % 30 == 0) {
      longest = std::clamp(3 * WriteMicroseconds(dir.path / "probe.json"), 3000, 30000);
      // The worker first starts, then writes once, then waits: kills land around that write.
      if (saving == Saving::InBackground) longest *= 3;
      longestEver = std::max(longestEver, longest);
    }
    const std::chrono::microseconds delay(static_cast<int>(fraction(random) * longest));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) WriteForever(file, ready[1], saving);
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
  EXPECT_GE(advanced, rounds / 4) << "the settings advanced in only " << advanced << " of " << rounds << " rounds";
  ::testing::Test::RecordProperty("advanced_rounds", advanced);
  ::testing::Test::RecordProperty("last_counter", static_cast<int>(last));
  ::testing::Test::RecordProperty("longest_delay_us", longestEver);
}

TEST(StoreCrash, AKilledWriterLeavesTheOldOrTheNewFile) { KillWritersAtRandomMoments(Saving::Flush, 300); }

// The worker thread writes; the main thread is killed with it, anywhere in its loop.
TEST(StoreCrash, AKilledBackgroundWriterLeavesTheOldOrTheNewFile) {
  KillWritersAtRandomMoments(Saving::InBackground, 150);
}

// A copy of the program on the file: says when it is ready and, once, that another copy holds
// the file; saves as the engine does, with a Flush now and then as at a scene change. Any
// other report (a failed save, an unreadable file) ends it with status 2.
[[noreturn]] void RunCopy(const fs::path& file, char name, int ready, int lockedOut) {
  Store s(file, [lockedOut](const std::string& message) {
    if (message.find("in use by another copy") == std::string::npos || ::write(lockedOut, "x", 1) != 1) ::_exit(2);
  });
  if (::write(ready, "r", 1) != 1) ::_exit(4);
  for (long n = 1;; ++n) {
    const std::string text = std::string(1, name) + std::to_string(n);
    s.SetString("A", text);
    s.SetString("B", text);
    s.SetString("C", text);
    s.SaveInBackground();
    if (n % 4 == 0) s.Flush();
  }
}

std::optional<std::string> ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Killed and reaped when the test ends, however it ends.
struct Copies {
  ~Copies() {
    for (const pid_t pid : pids) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  std::vector<pid_t> pids;
};

TEST(StoreTwoCopies, OneWritesTheOtherSaysSoAndAReaderNeverSeesATornFile) {
  const TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  const fs::path file = dir.path / "settings.json";
  int ready[2];
  int lockedOut[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(lockedOut), 0);
  Copies copies;
  for (char name : {'p', 'q'}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << "fork failed";
    if (pid == 0) RunCopy(file, name, ready[1], lockedOut[1]);
    copies.pids.push_back(pid);
  }
  ::close(ready[1]);
  ::close(lockedOut[1]);
  for (int started = 0; started < 2; ++started) {
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "a copy did not start";
  }
  ::close(ready[0]);

  // Reads until the settings have changed many times, each time a whole file of one copy.
  std::set<std::string> seen;
  int reads = 0;
  std::vector<std::string> problems;
  for (; seen.size() < 200 && reads < 2'000'000 && problems.size() < 5; ++reads) {
    const auto text = ReadWhole(file);
    if (!text) continue;  // not written yet
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (text->empty() || !doc.is_object() || doc.size() != 3) {
      problems.push_back("read " + std::to_string(reads) + ": " + std::to_string(text->size()) + " bytes: " + *text);
      continue;
    }
    const nlohmann::json& a = doc["A"];
    if (doc["B"] != a || doc["C"] != a) problems.push_back("read " + std::to_string(reads) + ": a mix: " + *text);
    seen.insert(a.value("text", ""));
  }
  for (const pid_t pid : copies.pids) ::kill(pid, SIGKILL);
  for (const pid_t pid : copies.pids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "a copy stopped by itself, exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1)
        << " (2: it reported a failure or an unreadable file)";
  }
  copies.pids.clear();
  int told = 0;
  for (char byte; ::read(lockedOut[0], &byte, 1) == 1;) ++told;
  ::close(lockedOut[0]);

  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(told, 1) << "exactly one copy is told that the other holds the file";
  EXPECT_GE(seen.size(), 200u) << "the file changed only " << seen.size() << " times in " << reads << " reads";
  std::set<char> writers;
  for (const std::string& value : seen) writers.insert(value.front());
  EXPECT_EQ(writers.size(), 1u) << "both copies wrote";
  RecordProperty("reads", reads);
}

}  // namespace
