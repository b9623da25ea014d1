// The store's loading of its file, which the user, a crash or a full disk may have left in
// any state. Each input is written as the store's file in this process's own folder, loaded,
// changed by one key and flushed, and read back by a second store once the first is gone.
// Beyond "no crash":
// - Flush succeeds (the folder is writable) and leaves no temporary file behind.
// - A file that is a JSON object by the grammar (numbers of any size: the grammar sets no
//   limit) and within the store's depth limit is never moved aside whole: an odd entry
//   costs only itself.
// - What the store wrote reads back: the key it set and every value it could read.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Require.h"
#include "platform/store/Store.h"

namespace fs = std::filesystem;
using nlohmann::json;
using platform::Store;

namespace {

// A folder of this process's own under the system's temporary folder, removed at exit.
class Scratch {
 public:
  Scratch() : dir_(fs::temp_directory_path() / ("tavik-fuzz-store-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // Empties the folder and returns it.
  const fs::path& Fresh() const {
    for (const fs::directory_entry& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    return dir_;
  }

 private:
  fs::path dir_;
};

// What the JSON grammar alone says of a text.
struct Shape {
  bool object = false;  // a JSON text whose top level is an object
  size_t depth = 0;     // the deepest nesting of objects and lists
  std::vector<std::string> keys;  // of the top-level object
};

// Follows the parse without building a document, so any depth is fine. A number too large
// for a double is a parse error to nlohmann_json, not to the grammar: its place is noted so
// that it can be replaced and the text parsed again.
class ShapeReader final : public json::json_sax_t {
 public:
  Shape shape;
  bool first = true;
  size_t depth = 0;
  bool overflow = false;
  size_t overflowEnd = 0;
  std::string overflowToken;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    if (first) shape.object = true;
    return Open();
  }
  bool key(string_t& k) override {
    if (depth == 1) shape.keys.push_back(k);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& e) override {
    if (e.id == 406) {
      overflow = true;
      overflowEnd = position;
      overflowToken = lastToken;
    }
    return false;
  }

 private:
  bool Value() {
    first = false;
    return true;
  }
  bool Open() {
    first = false;
    shape.depth = std::max(shape.depth, ++depth);
    return true;
  }
  bool Close() {
    --depth;
    return true;
  }
};

Shape ShapeOf(std::string text) {
  // nlohmann_json ends its input at a NUL byte; the grammar allows none outside a string, and
  // none raw inside one.
  if (text.find('\0') != std::string::npos) return {};
  for (;;) {
    ShapeReader reader;
    if (json::sax_parse(text, &reader)) return reader.shape;
    const size_t length = reader.overflowToken.size();
    if (!reader.overflow || length == 0 || reader.overflowEnd < length ||
        text.compare(reader.overflowEnd - length, length, reader.overflowToken) != 0)
      return {};
    text.replace(reader.overflowEnd - length, length, "0");
  }
}

// Past the store's depth limit, a file is unreadable by design.
constexpr size_t kPlainDepth = Store::kMaxDepth;

fs::path WithSuffix(fs::path p, const char* suffix) { return p += suffix; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Scratch scratch;
  const fs::path file = scratch.Fresh() / "settings.json";
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary) << text;
  const Shape shape = ShapeOf(text);

  std::string probe = "fuzz probe";
  while (std::find(shape.keys.begin(), shape.keys.end(), probe) != shape.keys.end()) probe += '+';

  // What the stores reported, shown when a check fails.
  std::vector<std::string> reports;
  auto report = [&reports](const std::string& message) { reports.push_back(message); };
  auto check = [&reports](bool holds, const char* what) {
    if (!holds)
      for (const std::string& r : reports) std::fprintf(stderr, "store reported: %.300s\n", r.c_str());
    Require(holds, what);
  };

  // What the first store read of each key, to compare with what the second reads back.
  std::vector<std::pair<std::optional<Store::Kind>, std::optional<std::string>>> read;
  {
    Store first(file, report, report);
    for (const std::string& key : shape.keys) {
      (void)first.GetInt(key);
      (void)first.GetFloat(key);
      (void)first.GetString(key);
      check(first.HasKey(key) == first.KindOf(key).has_value() && first.HasKey(key) == first.Describe(key).has_value(),
            "HasKey, KindOf and Describe disagree on a key");
      read.emplace_back(first.KindOf(key), first.Describe(key));
    }
    first.SetInt(probe, 1);
    check(first.Flush(), "Flush failed in a writable folder");
  }
  for (const fs::directory_entry& e : fs::directory_iterator(file.parent_path()))
    check(e.path().filename().string().rfind(file.filename().string() + ".tmp", 0) != 0,
          "a save left its temporary file behind");
  if (shape.object && shape.depth <= kPlainDepth)
    check(!fs::exists(WithSuffix(file, ".bad")), "a JSON object was moved aside whole");

  // Opened once the first has let go of the file, as the next start of the program would.
  const Store second(file, report, report);
  check(second.GetInt(probe) == 1, "the store did not read back the key it wrote");
  for (size_t i = 0; i < shape.keys.size(); ++i) {
    check(read[i].first == second.KindOf(shape.keys[i]) && read[i].second == second.Describe(shape.keys[i]),
          "a value read back differs from the one written");
  }
  return 0;
}
