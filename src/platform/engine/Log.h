#pragma once
// The log: information, warnings and errors. Each entry goes to standard output as one
// line, "info: TEXT", "warning: TEXT" or "error: TEXT", unless output is switched off.
// Listeners (tests, the script runner) see every entry, also while output is off.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Listener = std::function<void(const LogEntry&)>;

  explicit Log(std::FILE* out = stdout) : out_(out) {}

  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  // The global output switch; listeners are called either way.
  void SetOutputEnabled(bool on) { outputEnabled_ = on; }
  bool OutputEnabled() const { return outputEnabled_; }

  // Returns an id for RemoveListener.
  int AddListener(Listener l);
  void RemoveListener(int id);

  static const char* LevelName(LogLevel level);

 private:
  std::FILE* out_;
  bool outputEnabled_ = true;
  int nextId_ = 1;
  std::vector<std::pair<int, Listener>> listeners_;
};

// Keeps every entry logged while it lives: for tests.
class LogCapture {
 public:
  explicit LogCapture(Log& log);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return entries_; }
  // True when some entry contains text.
  bool Contains(std::string_view text) const;
  // How many entries contain text.
  int Count(std::string_view text) const;
  void Clear() { entries_.clear(); }

 private:
  Log& log_;
  int id_;
  std::vector<LogEntry> entries_;
};

// The log of the running engine (standard output when no engine runs).
Log& CurrentLog();

}  // namespace platform
