// The store's loading of its file, which the user, a crash or a full disk may have left in
// any state. Each input is written as the store's file in this process's own folder, loaded,
// changed by one key and flushed, and read back by a second store. Beyond "no crash":
// - Flush succeeds (the folder is writable) and leaves no temporary file behind.
// - A file that is a JSON object by the grammar (numbers of any size: the grammar sets no
//   limit) is never moved aside whole: an odd entry costs only itself.
// - What the store wrote reads back: the key it set and every value it could read.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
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

// Settings files are two levels deep. Past this depth the harness asks nothing of how the
// store reads the whole file: refusing such a file is a fair choice, crashing is not.
constexpr size_t kPlainDepth = 64;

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

  Store first(file, report);
  for (const std::string& key : shape.keys) {
    (void)first.GetInt(key);
    (void)first.GetFloat(key);
    (void)first.GetString(key);
    check(first.HasKey(key) == first.KindOf(key).has_value() && first.HasKey(key) == first.Describe(key).has_value(),
          "HasKey, KindOf and Describe disagree on a key");
  }
  first.SetInt(probe, 1);
  check(first.Flush(), "Flush failed in a writable folder");
  check(!fs::exists(WithSuffix(file, ".tmp")), "Flush left its temporary file behind");
  if (shape.object && shape.depth <= kPlainDepth)
    check(!fs::exists(WithSuffix(file, ".bad")), "a JSON object was moved aside whole");

  const Store second(file, report);
  check(second.GetInt(probe) == 1, "the store did not read back the key it wrote");
  for (const std::string& key : shape.keys) {
    check(first.KindOf(key) == second.KindOf(key) && first.Describe(key) == second.Describe(key),
          "a value read back differs from the one written");
  }
  return 0;
}
