#pragma once
// A new, empty folder for one benchmark under the system's temporary folder, named after
// `what`, this process and a counter, so runs side by side never share one.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

inline std::filesystem::path FreshDir(const std::string& what) {
  static std::atomic<int> n{0};
  auto d = std::filesystem::temp_directory_path() /
           ("tavik-" + what + "-" + std::to_string(getpid()) + "-" + std::to_string(n++));
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}
