/*
 * Prints each entry, then passes a copy to the listeners in the order they were added; LogCapture
 * is such a listener from its constructor to its destructor, so the log must outlive it.
 */
#include "platform/engine/Log.h"

#include <algorithm>

namespace platform {

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
  if (outputEnabled_ && out_) {
    // The precision bounds the read, since a string_view need not end in a zero byte.
    std::fprintf(out_, "%s: %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    std::fflush(out_);
  }
  if (listeners_.empty()) return;
  const LogEntry entry{level, std::string(text)};
  // A listener may add or remove listeners; call those present when the entry came.
  const auto snapshot = listeners_;
  for (const auto& [id, listener] : snapshot) listener(entry);
}

int Log::AddListener(Listener l) {
  listeners_.emplace_back(nextId_, std::move(l));
  return nextId_++;
}

void Log::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

LogCapture::LogCapture(Log& log) : log_(log) {
  // The listener holds this object's address, which is why the destructor must remove it.
  id_ = log_.AddListener([this](const LogEntry& e) { entries_.push_back(e); });
}

LogCapture::~LogCapture() { log_.RemoveListener(id_); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

int LogCapture::Count(std::string_view text) const {
  // Counts entries, not occurrences: a text found twice in one entry adds 1.
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [&](const LogEntry& e) { return e.text.find(text) != std::string::npos; }));
}

}  // namespace platform
