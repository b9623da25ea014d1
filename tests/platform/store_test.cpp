/*
 * Puts a settings store through its paces against real files and compares what it holds, what it
 * reports and what lands on disk. The fixture gives each test a fresh folder and gathers the
 * store's messages in one list, which tests clear before a step whose messages they count. Many
 * tests write through one store, let its scope close it, then open a second store on the same
 * path, so that the values checked come from the file. The failure tests run one scenario over
 * several ways to block a save, and the background tests poll, because the worker writes at a time
 * of its own. The outline tests need no files: they compare the outline of a JSON text with what
 * nlohmann-json makes of it.
 */
#include "platform/store/Store.h"

#include "platform/store/JsonOutline.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::Store;
using Value = std::variant<int, float, std::string>;

// A file that cannot be opened reads as an empty string, just like an empty one, so tests that
// care about the difference ask fs::exists as well.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes in place and creates no folders; the parent folder must exist already, and a failed open
// goes unnoticed here.
void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// {"K": [[...]]}, `depth` levels in all.
std::string Nested(int depth) {
  // The object itself is the first level, so only depth - 1 arrays go inside: Nested(3) gives
  // {"K": [[]]}.
  return "{\"K\": " + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

// The int the file holds under `key`, read with nlohmann-json; nullopt when it holds none.
std::optional<int> StoredInt(const fs::path& file, const std::string& key) {
  // With exceptions off, a missing or incomplete file parses to a discarded value, which is not an
  // object and so ends as nullopt. That lets tests poll a file before it has been written.
  const nlohmann::json doc = nlohmann::json::parse(ReadText(file), nullptr, false);
  // The const operator[] requires the key to be there, so each contains() has to come before the
  // lookup it guards.
  if (!doc.is_object() || !doc.contains(key) || !doc[key].is_object() || !doc[key].contains("int")) return std::nullopt;
  return doc[key]["int"].get<int>();
}

// Waits for something the worker does; true once `done` holds.
bool WaitUntil(const std::function<bool()>& done) {
  // The condition is tested before the deadline, so one that already holds returns at once without
  // sleeping. Callers put SaveInBackground inside `done`, which makes each poll, about a
  // millisecond apart, stand for one frame.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The variant holds one alternative at a time, so exactly one of the three setters runs.
void Set(Store& s, const std::string& key, const Value& v) {
  if (const int* i = std::get_if<int>(&v)) s.SetInt(key, *i);
  if (const float* f = std::get_if<float>(&v)) s.SetFloat(key, *f);
  if (const std::string* t = std::get_if<std::string>(&v)) s.SetString(key, *t);
}

// What `key` holds, read through the getter of its kind; nullopt when absent.
std::optional<Value> Read(const Store& s, const std::string& key) {
  const auto kind = s.KindOf(key);
  if (!kind) return std::nullopt;
  switch (*kind) {
    case Store::Kind::Int:
      return s.GetInt(key);
    case Store::Kind::Float:
      return s.GetFloat(key);
    case Store::Kind::Text:
      return s.GetString(key);
  }
  // Only a kind outside the three cases above gets here; each of them returns by itself.
  return std::nullopt;
}

// Floats compare bit for bit, so -0.0 and 0.0 differ.
bool Same(const std::optional<Value>& a, const Value& b) {
  // The index is compared first, so an int 1 and a float 1.0 count as different: a value that came
  // back under another kind must not pass.
  if (!a || a->index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&b)) {
    // With == the two zeros would be equal; their bits are 0x00000000 and 0x80000000.
    return std::bit_cast<std::uint32_t>(std::get<float>(*a)) == std::bit_cast<std::uint32_t>(*f);
  }
  return *a == b;
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so the string must be writable and holds the real
    // folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "store_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "settings.json";
  }
  void TearDown() override {
    // The error_code overload keeps a failed clean-up from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  Store Open(const fs::path& file) {
    // The callback keeps a pointer to the fixture, so a store must be gone before the fixture is;
    // the tests hold theirs as locals. errors_ has no lock, so the tests need the messages to
    // arrive on their own thread.
    return Store(file, [this](const std::string& message) { errors_.push_back(message); });
  }
  Store Open() { return Open(file_); }

  // Counts messages, not occurrences. An empty text is found in every string, so
  // ErrorsContaining("") is the number of messages; the unreadable-file table relies on that where
  // it names no reason.
  int ErrorsContaining(const std::string& text) const {
    int n = 0;
    for (const auto& e : errors_) n += e.find(text) != std::string::npos;
    return n;
  }
  std::string Errors() const {
    std::ostringstream out;
    for (const auto& e : errors_) out << "\n  " << e;
    return out.str();
  }

  fs::path dir_;
  fs::path file_;
  // Grows across all stores opened in a test, and takes the "is saved again" notices too, since
  // they come through the same callback.
  std::vector<std::string> errors_;
};

TEST_F(StoreTest, EveryKindReadsBackExactlyAfterAReopen) {
  // The keys with a blank before or after are separate entries, so trimming would merge them. The
  // text with a NUL passes its length, 3, because the constructor would otherwise stop at the NUL.
  // The floats cover both ends of the range, the smallest denormal, and values such as 0.1f that
  // have no short exact binary form.
  const std::vector<std::pair<std::string, Value>> entries = {
      {"NARRATION_MODE", 1},
      {"NARRATION_MODE ", 2},
      {" NARRATION_MODE", std::string("leading blank")},
      {"", std::string("empty key")},
      {"niño 🐉 ключ", std::string("añadir ✓")},
      {"quote \" backslash \\ newline \n tab \t", std::string("a\0b", 3)},
      {"INT_MIN", std::numeric_limits<int>::min()},
      {"INT_MAX", std::numeric_limits<int>::max()},
      {"TENTH", 0.1f},
      {"THIRD", 1.0f / 3.0f},
      {"PI", 3.14159265f},
      {"WHOLE", 16777216.0f},
      {"DENORM_MIN", std::numeric_limits<float>::denorm_min()},
      {"FLOAT_MIN", std::numeric_limits<float>::min()},
      {"FLOAT_MAX", std::numeric_limits<float>::max()},
      {"FLOAT_LOWEST", std::numeric_limits<float>::lowest()},
      {"NEGATIVE_ZERO", -0.0f},
      {"EMPTY_TEXT", std::string()},
  };
  {
    Store s = Open();
    for (const auto& [key, value] : entries) Set(s, key, value);
    ASSERT_TRUE(s.Flush());
  }
  const Store s = Open();
  EXPECT_TRUE(errors_.empty()) << Errors();
  // Loading must not count as a change, or each start of the program would rewrite the file.
  EXPECT_FALSE(s.Dirty());
  for (const auto& [key, value] : entries) {
    EXPECT_TRUE(Same(Read(s, key), value)) << "key \"" << key << "\" read back as " << s.Describe(key).value_or("absent");
  }
}

// The keys are set out of order to show that the file sorts them by bytes: Ñ begins with 0xC3 in
// UTF-8, above every ASCII letter, so ÑANDÚ comes last. 0.1f must appear as 0.1, not as the longer
// digits it would get once widened to double.
TEST_F(StoreTest, FileIsSortedPrettyJsonOfTypedEntries) {
  Store s = Open();
  s.SetInt("SOUND_MODE", 1);
  s.SetString("ÑANDÚ", "sí");
  s.SetFloat("TENTH", 0.1f);
  s.SetString("LANGUAGE", "ES");
  s.SetFloat("SLIDER_POS_FONT_SIZE", 2.5f);
  ASSERT_TRUE(s.Flush());
  EXPECT_EQ(ReadText(file_),
            "{\n"
            "  \"LANGUAGE\": {\n    \"text\": \"ES\"\n  },\n"
            "  \"SLIDER_POS_FONT_SIZE\": {\n    \"float\": 2.5\n  },\n"
            "  \"SOUND_MODE\": {\n    \"int\": 1\n  },\n"
            "  \"TENTH\": {\n    \"float\": 0.1\n  },\n"
            "  \"ÑANDÚ\": {\n    \"text\": \"sí\"\n  }\n"
            "}\n");
}

TEST_F(StoreTest, KindsAreStrictAndAbsentKeysReadAsDefaults) {
  struct Row {
    std::string key;
    int i;
    float f;
    std::string text;
    std::optional<Store::Kind> kind;
  };
  // Each row gives what all three getters return for one key. Only the getter of the entry's own
  // kind sees the value: the int 7 reads as 0.0f and "" through the others, with no conversion. "I
  // " has a trailing blank and is therefore absent.
  const std::vector<Row> rows = {
      {"I", 7, 0.0f, "", Store::Kind::Int},
      {"F", 0, 2.5f, "", Store::Kind::Float},
      {"T", 0, 0.0f, "x", Store::Kind::Text},
      {"I ", 0, 0.0f, "", std::nullopt},
      {"ABSENT", 0, 0.0f, "", std::nullopt},
  };
  // Runs once on the store that set the values and once on one that loaded them, so both paths
  // must agree on kinds and defaults.
  const auto check = [&](const Store& s, const std::string& how) {
    for (const Row& r : rows) {
      SCOPED_TRACE(how + ", key " + r.key);
      EXPECT_EQ(s.GetInt(r.key), r.i);
      EXPECT_EQ(s.GetFloat(r.key), r.f);
      EXPECT_EQ(s.GetString(r.key), r.text);
      EXPECT_EQ(s.KindOf(r.key), r.kind);
      EXPECT_EQ(s.HasKey(r.key), r.kind.has_value());
      EXPECT_EQ(s.Describe(r.key).has_value(), r.kind.has_value());
    }
  };
  {
    Store written = Open();
    written.SetInt("I", 7);
    written.SetFloat("F", 2.5f);
    written.SetString("T", "x");
    ASSERT_TRUE(written.Flush());
    check(written, "as set");
  }
  check(Open(), "reopened");
  EXPECT_TRUE(errors_.empty()) << Errors();
}

TEST_F(StoreTest, DescribeGivesTheShortestExactText) {
  struct Row {
    std::string key;
    Value value;
    std::string text;
  };
  // The text is the shortest that reads back as the same float: 1/3 needs eight digits, while
  // 1e-45 is enough for the smallest denormal, about 1.4e-45, because no other float is nearer. A
  // whole float such as 3.0f gives "3", so the text alone does not tell the kind.
  const std::vector<Row> rows = {
      {"ONE", 1, "1"},
      {"MINUS", -42, "-42"},
      {"HALVES", 2.5f, "2.5"},
      {"TENTH", 0.1f, "0.1"},
      {"WHOLE", 3.0f, "3"},
      {"THIRD", 1.0f / 3.0f, "0.33333334"},
      {"DENORM_MIN", std::numeric_limits<float>::denorm_min(), "1e-45"},
      {"BIG", 1e20f, "1e+20"},
      {"LANGUAGE", std::string("ES"), "ES"},
      {"BLANKS", std::string(" a b "), " a b "},
  };
  {
    Store s = Open();
    for (const Row& r : rows) Set(s, r.key, r.value);
    ASSERT_TRUE(s.Flush());
    for (const Row& r : rows) EXPECT_EQ(s.Describe(r.key), r.text);
  }
  const Store reopened = Open();
  for (const Row& r : rows) EXPECT_EQ(reopened.Describe(r.key), r.text);
  EXPECT_TRUE(errors_.empty()) << Errors();
}

TEST_F(StoreTest, RefusedValuesChangeNothing) {
  // A lone 0xFF byte never occurs in UTF-8, and 0xC3 must be followed by a continuation byte,
  // which "(" is not. Setting NaN on "T" shows that the value is checked before the old entry of
  // another kind is given up.
  const std::vector<std::pair<std::string, std::function<void(Store&)>>> refusals = {
      {"NaN", [](Store& s) { s.SetFloat("F", std::numeric_limits<float>::quiet_NaN()); }},
      {"infinity", [](Store& s) { s.SetFloat("F", std::numeric_limits<float>::infinity()); }},
      {"minus infinity", [](Store& s) { s.SetFloat("F", -std::numeric_limits<float>::infinity()); }},
      {"NaN over a text", [](Store& s) { s.SetFloat("T", std::numeric_limits<float>::quiet_NaN()); }},
      {"text not UTF-8", [](Store& s) { s.SetString("T", "bad \xff byte"); }},
      {"key not UTF-8", [](Store& s) { s.SetInt("\xc3(", 1); }},
  };
  // One store serves all the rows, so damage done by one refusal would also show in the rows after
  // it.
  Store s = Open();
  s.SetFloat("F", 2.5f);
  s.SetString("T", "kept");
  ASSERT_TRUE(s.Flush());
  const std::string before = ReadText(file_);
  for (const auto& [name, refuse] : refusals) {
    SCOPED_TRACE(name);
    errors_.clear();
    refuse(s);
    EXPECT_EQ(errors_.size(), 1u) << Errors();
    EXPECT_FALSE(s.Dirty());
    EXPECT_EQ(s.GetFloat("F"), 2.5f);
    EXPECT_EQ(s.GetString("T"), "kept");
    EXPECT_FALSE(s.HasKey("\xc3("));
  }
  // With nothing changed, a flush succeeds and the file keeps the same bytes.
  EXPECT_TRUE(s.Flush());
  EXPECT_EQ(ReadText(file_), before);
}

TEST_F(StoreTest, DirtyOnlyWhenSomethingChanged) {
  {
    Store s = Open();
    EXPECT_FALSE(s.Dirty());
    // Flush returns true when there is nothing to save; false is kept for changes that did not
    // reach the file.
    EXPECT_TRUE(s.Flush());
    EXPECT_FALSE(fs::exists(file_)) << "a store with nothing to say wrote a file";

    s.SetFloat("F", 0.0f);
    s.SetInt("GONE", 1);
    EXPECT_TRUE(s.Dirty());
    ASSERT_TRUE(s.Flush());
    EXPECT_FALSE(s.Dirty());

    // Setting the value already held, or deleting a key that was never there, must not cost a
    // write.
    s.SetFloat("F", 0.0f);
    s.DeleteKey("NEVER_SET");
    EXPECT_FALSE(s.Dirty()) << "nothing changed";
    s.SetFloat("F", -0.0f);
    EXPECT_TRUE(s.Dirty()) << "-0.0 is another float";
    // The same key takes another kind here, so the old float must go; after the reopen only the
    // int is left.
    s.SetInt("F", 0);
    s.DeleteKey("GONE");
    ASSERT_TRUE(s.Flush());
  }

  {
    Store reopened = Open();
    EXPECT_EQ(reopened.KindOf("F"), Store::Kind::Int);
    EXPECT_FALSE(reopened.HasKey("GONE"));
    reopened.DeleteAll();
    EXPECT_TRUE(reopened.Dirty());
    ASSERT_TRUE(reopened.Flush());
  }
  EXPECT_FALSE(Open().HasKey("F"));
  EXPECT_TRUE(errors_.empty()) << Errors();
}

TEST_F(StoreTest, UnreadableFilesAreMovedAsideAndNeverOverwritten) {
  struct Case {
    std::string name;
    std::string content;
    std::string why;  // part of the error, when it matters
  };
  const std::vector<Case> files = {
      {"empty", "", ""},
      {"truncated", "{\n  \"A\": {\n    \"int\": 1\n", ""},
      {"binary garbage", std::string("\x00\xff\xfe\x01\x7fgarbage\x00", 13), ""},
      {"an array", "[{\"A\": {\"int\": 1}}]", ""},
      {"a bare number", "42", ""},
      {"text not UTF-8", "{\"A\": {\"text\": \"\xff\"}}", ""},
      {"junk after the object", "{\"A\": {\"int\": 1}} }", ""},
      // The parser stops at a NUL byte; what follows it must not be taken for an entry.
      {"a NUL byte after the object", std::string("{\"\":1}\0{\"\":}", 12), "NUL byte"},
      // Written out, these took the stack (100,000) or 800 MB of disk (20,000).
      {"nested one level too deep", Nested(Store::kMaxDepth + 1), "nested deeper than 64 levels"},
      {"nested 20,000 deep", Nested(20'000), "nested deeper than 64 levels"},
      {"nested 100,000 deep", Nested(100'000), "nested deeper than 64 levels"},
      {"arrays nested 100,000 deep", std::string(100'000, '[') + std::string(100'000, ']'), "nested deeper"},
      {"never closed, 100,000 deep", "{\"A\": " + std::string(100'000, '{'), "nested deeper"},
  };
  // Every file moved aside so far, with its content. Each round checks the whole list again, so a
  // later move that overwrote an earlier file would show.
  std::vector<std::pair<fs::path, std::string>> movedAside;
  for (const Case& c : files) {
    SCOPED_TRACE(c.name);
    errors_.clear();
    WriteText(file_, c.content);
    // The first file goes to ".bad" and later ones get a number, the count of those before: the
    // second case becomes ".bad.1", the third ".bad.2". The name is worked out before the list
    // grows.
    const fs::path bad =
        movedAside.empty() ? fs::path(file_.string() + ".bad") : fs::path(file_.string() + ".bad." + std::to_string(movedAside.size()));
    movedAside.emplace_back(bad, c.content);
    {
      Store s = Open();
      EXPECT_EQ(errors_.size(), 1u) << Errors();
      EXPECT_EQ(ErrorsContaining(file_.string()), 1) << Errors();
      // For rows without a reason this counts all messages, which must again be one.
      EXPECT_EQ(ErrorsContaining(c.why), 1) << Errors();
      EXPECT_FALSE(s.HasKey("A"));
      EXPECT_EQ(s.GetInt("A"), 0);
      EXPECT_FALSE(fs::exists(file_));
      for (const auto& [path, text] : movedAside) EXPECT_EQ(ReadText(path), text) << path;
      // Nothing has been set, yet the store is dirty, unlike one opened where no file was. The
      // flush below then puts a readable "{}" in place of the file that was moved.
      EXPECT_TRUE(s.Dirty());
      EXPECT_TRUE(s.Flush());
      EXPECT_EQ(ReadText(file_), "{}\n");
    }
    errors_.clear();
    Store good = Open();
    EXPECT_TRUE(errors_.empty()) << Errors();
    EXPECT_FALSE(good.HasKey("A"));
    // The list has grown by now, so this is the next free name: after the first round it is
    // ".bad.1". It must not exist, since the second open found a good file and had nothing to
    // move.
    EXPECT_FALSE(fs::exists(file_.string() + ".bad." + std::to_string(movedAside.size())));
  }
}

// If a store did hang, SIGALRM would end the whole test process after a minute instead of leaving
// the run stuck.
TEST_F(StoreTest, WhatIsNotARegularFileIsMovedAsideUnopened) {
  // A store that opened the FIFO for reading would wait here for a writer for ever.
  ::alarm(60);
  struct Case {
    std::string name;
    std::function<void()> make;
    std::function<bool(const fs::path&)> movedAsideWhole;
  };
  // The directory case relies on the comma operator: the folder is created first, and only then is
  // the path of the note inside it formed and written. Finding the note under the new name shows
  // that the folder was moved with its content.
  const std::vector<Case> cases = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file_.c_str(), 0644), 0); }, [](const fs::path& p) { return fs::is_fifo(p); }},
      {"a directory", [&] { WriteText((fs::create_directories(file_), file_ / "note"), "mine"); },
       [](const fs::path& p) { return ReadText(p / "note") == "mine"; }},
  };
  for (std::size_t n = 0; n < cases.size(); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.name);
    errors_.clear();
    // From the second round on, the settings file saved by the round before is still here and
    // would be in the way of what make() creates.
    fs::remove(file_);
    c.make();
    const fs::path bad = n == 0 ? fs::path(file_.string() + ".bad") : fs::path(file_.string() + ".bad." + std::to_string(n));
    {
      Store s = Open();
      EXPECT_EQ(errors_.size(), 1u) << Errors();
      EXPECT_EQ(ErrorsContaining("not a regular file"), 1) << Errors();
      EXPECT_TRUE(c.movedAsideWhole(bad)) << bad;
      // After the move the path is free again, so the store must be able to save an ordinary file
      // there; the reopen below reads it.
      s.SetInt("A", 1);
      EXPECT_TRUE(s.Flush());
    }
    errors_.clear();
    EXPECT_EQ(Open().GetInt("A"), 1);
    EXPECT_TRUE(errors_.empty()) << Errors();
  }
  ::alarm(0);
}

// DEEPEST sits exactly on the limit: its kMaxDepth - 1 arrays plus the outer object make kMaxDepth
// levels, so it is kept as one odd entry instead of condemning the file.
TEST_F(StoreTest, OddEntriesReadAsAbsentAndSurviveRewritesByteForByte) {
  // Each value as the file holds it, one level in, as the store writes it.
  const std::map<std::string, std::string> odd = {
      {"BARE", "5"},
      {"BIG", "{\n    \"float\": 1e999\n  }"},
      {"BIG_NEGATIVE", "{\n    \"float\": -1.5E+400\n  }"},
      {"BIG_INSIDE", "{\n    \"blob\": [1, {\"x\": -2e308}, \"1e999\"]\n  }"},
      {"DEEPEST", std::string(Store::kMaxDepth - 1, '[') + std::string(Store::kMaxDepth - 1, ']')},
      {"FRACTION", "{\n    \"int\": 1.5\n  }"},
      {"HUGE_FLOAT", "{\n    \"float\": 1e300\n  }"},
      {"INT_BEYOND_DOUBLE", "{\n    \"int\": 1000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                            "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                            "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                            "000000000000000000000000000000000000000000000000000000000000000000000000\n  }"},
      {"NOT_FLOAT", "{\n    \"float\": true\n  }"},
      {"NOT_INT", "{\n    \"int\": \"x\"\n  }"},
      {"NO_KIND", "{}"},
      {"NULL", "null"},
      {"ODD ", "{\n    \"text\": 3\n  }"},
      {"TOO_BIG", "{\n    \"int\": 10000000000\n  }"},
      {"TWO_KINDS", "{\n    \"int\": 1,\n    \"text\": \"a\"\n  }"},
      {"UNKNOWN_KIND", "{\n    \"blob\": 1\n  }"},
      {"we\"ird {key}: [,]", "{\n    \"blob\": \"}, \\\"a\\\": {\"\n  }"},
  };
  // The expected content of the whole file, kept in step with each change below. std::map orders
  // its keys by bytes, the same order the store writes.
  std::map<std::string, std::string> entries = odd;
  entries["GOOD_INT"] = "{\n    \"int\": 7\n  }";
  entries["GOOD_TEXT"] = "{\n    \"text\": \"Ana\"\n  }";
  const auto fileText = [](const std::map<std::string, std::string>& e) {
    std::string text = "{";
    // A size of 1 means that only the opening brace is there, so the first entry gets no comma.
    // The key goes through dump() to have its quotes escaped.
    for (const auto& [key, value] : e) text += (text.size() == 1 ? "\n  " : ",\n  ") + nlohmann::json(key).dump() + ": " + value;
    return text + "\n}\n";
  };
  const std::string original = fileText(entries);
  WriteText(file_, original);

  const auto expectOddEntriesAbsent = [&](const Store& s, const std::map<std::string, std::string>& oddNow) {
    for (const auto& [key, text] : oddNow) {
      SCOPED_TRACE(key);
      // The key is searched for with its quotes; bare, BIG would also be found in the messages
      // about BIG_INSIDE, BIG_NEGATIVE and TOO_BIG.
      EXPECT_EQ(ErrorsContaining(nlohmann::json(key).dump()), 1) << Errors();
      EXPECT_FALSE(s.HasKey(key));
      EXPECT_FALSE(s.KindOf(key));
      EXPECT_FALSE(s.Describe(key));
      EXPECT_EQ(s.GetInt(key), 0);
      EXPECT_EQ(s.GetFloat(key), 0.0f);
      EXPECT_EQ(s.GetString(key), "");
    }
    // Together with one message per key, the total shows that the good entries caused none.
    EXPECT_EQ(errors_.size(), oddNow.size()) << Errors();
  };

  {
    Store s = Open();
    expectOddEntriesAbsent(s, odd);
    EXPECT_EQ(ErrorsContaining("number too large to read (1e999)"), 1) << Errors();
    EXPECT_EQ(s.GetInt("GOOD_INT"), 7);
    EXPECT_EQ(s.GetString("GOOD_TEXT"), "Ana");
    // Odd entries are reported but left as they are, so loading them is no change to save.
    EXPECT_FALSE(s.Dirty());

    s.SetInt("GOOD_INT", 8);
    ASSERT_TRUE(s.Flush());
    entries["GOOD_INT"] = "{\n    \"int\": 8\n  }";
    EXPECT_EQ(ReadText(file_), fileText(entries));
    // Going back to 7 must give the original file byte for byte, so two rewrites in a row have not
    // altered the odd entries.
    s.SetInt("GOOD_INT", 7);
    ASSERT_TRUE(s.Flush());
    EXPECT_EQ(ReadText(file_), original);
    entries["GOOD_INT"] = "{\n    \"int\": 7\n  }";
  }

  errors_.clear();
  {
    Store again = Open();
    expectOddEntriesAbsent(again, odd);
    EXPECT_EQ(again.GetInt("GOOD_INT"), 7);
    // An odd entry reads as absent but can still be replaced or deleted by its key. Setting it
    // must drop the old raw text, and deleting it must take it out of the file although HasKey is
    // false.
    again.SetString("NOT_INT", "fixed");
    again.DeleteKey("BIG");
    ASSERT_TRUE(again.Flush());
    entries["NOT_INT"] = "{\n    \"text\": \"fixed\"\n  }";
    entries.erase("BIG");
    EXPECT_EQ(ReadText(file_), fileText(entries));
  }

  errors_.clear();
  const Store last = Open();
  // The two entries dealt with above must no longer be reported, while the others are reported
  // again at each load.
  std::map<std::string, std::string> oddLast = odd;
  oddLast.erase("NOT_INT");
  oddLast.erase("BIG");
  expectOddEntriesAbsent(last, oddLast);
  EXPECT_EQ(last.GetString("NOT_INT"), "fixed");
  EXPECT_EQ(last.GetString("GOOD_TEXT"), "Ana");
}

TEST_F(StoreTest, ANumberTooLargeIsOneOddEntryAndTheRestLoads) {
  // Written by hand on one line, a key twice: the last one counts, as for the parser.
  WriteText(file_, R"({"k": {"float": 1e999}, "A":{"int":1},"DUP": {"float": 1e999}, "DUP": {"int": 3}})");
  {
    Store s = Open();
    // Only "k" is reported: the first DUP is too large as well, but the second one replaces it, so
    // its number no longer matters.
    EXPECT_EQ(errors_.size(), 1u) << Errors();
    EXPECT_EQ(ErrorsContaining("\"k\""), 1) << Errors();
    EXPECT_FALSE(s.HasKey("k"));
    EXPECT_EQ(s.GetInt("A"), 1);
    EXPECT_EQ(s.GetInt("DUP"), 3);
    s.SetInt("A", 2);
    ASSERT_TRUE(s.Flush());
  }
  // The entries the store understands are laid out afresh, while "k" keeps its one-line form
  // because its text is copied as it stood. DUP is written once.
  EXPECT_EQ(ReadText(file_), "{\n"
                             "  \"A\": {\n    \"int\": 2\n  },\n"
                             "  \"DUP\": {\n    \"int\": 3\n  },\n"
                             "  \"k\": {\"float\": 1e999}\n"
                             "}\n");
}

// The outline of a file says where each entry is written and which numbers a parser cannot
// hold; nlohmann-json is the judge of both, on documents made at random.
TEST(JsonOutlineTest, FindsEachMemberAsTheParserReadsIt) {
  // The fixed seed lets a failing round come up again on the next run.
  std::mt19937 random(7);
  // Brackets, quotes, commas and "1e999" appear here inside strings, where an outline that did not
  // follow quotes and escapes would take them for structure or for a number.
  const std::vector<std::string> texts = {"", "a", "\"", "\\", "{", "}", "[", "]", ":", ",", " ", "\n", "\x01", "ñ", "1e999"};
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const auto text = [&] { return texts[pick(texts.size())] + texts[pick(texts.size())]; };
  // A std::function, so that the lambda can call itself. Beyond depth 4 the choice shrinks from
  // eight cases to six, which leaves out arrays and objects: with the outer object, at most five
  // levels are nested, well within the limit.
  std::function<nlohmann::json(int)> value = [&](int depth) -> nlohmann::json {
    switch (pick(depth > 4 ? 6 : 8)) {
      case 0: return nullptr;
      case 1: return pick(2) == 0;
      case 2: return static_cast<int>(random()) - 1'000'000;
      // The factor is below 2^32 and the exponent runs from -200 to 199, so the result stays below
      // 2^232, inside the range of a double. No document made here can therefore overflow.
      case 3: return std::ldexp(static_cast<double>(random()), static_cast<int>(pick(400)) - 200);
      case 4: return -0.5;
      case 5: return text();
      case 6: {
        nlohmann::json array = nlohmann::json::array();
        for (std::size_t n = pick(4); n > 0; --n) array.push_back(value(depth + 1));
        return array;
      }
      default: {
        nlohmann::json object = nlohmann::json::object();
        for (std::size_t n = pick(4); n > 0; --n) object[text()] = value(depth + 1);
        return object;
      }
    }
  };
  for (int round = 0; round < 500; ++round) {
    nlohmann::json doc = nlohmann::json::object();
    for (std::size_t n = pick(6); n > 0; --n) doc[text()] = value(1);
    // Gives an indent of -1, 1 or 3: the first writes everything on one line, the others spread it
    // over lines, so the outline meets both layouts.
    const std::string written = doc.dump(static_cast<int>(pick(3)) * 2 - 1);
    SCOPED_TRACE(written);
    const platform::JsonOutline outline = platform::OutlineJson(written, Store::kMaxDepth);
    ASSERT_FALSE(outline.tooDeep);
    EXPECT_TRUE(outline.overflows.empty());
    // A key drawn twice overwrites the earlier value in doc, so the count compared is that of
    // distinct keys.
    ASSERT_EQ(outline.members.size(), doc.size());
    for (const platform::JsonOutline::Member& m : outline.members) {
      // The outline keeps the key as written, quotes and escapes included; it has to be parsed
      // before it can be looked up.
      const std::string key = nlohmann::json::parse(m.key).get<std::string>();
      EXPECT_EQ(nlohmann::json::parse(m.value), doc.at(key)) << "key " << m.key;
      EXPECT_TRUE(m.overflow.empty());
    }
  }
}

TEST(JsonOutlineTest, ANumberOverflowsExactlyWhenTheParserRefusesIt) {
  // The exponent alone does not decide. 0e99999 is zero, and 400 zeros after the point followed by
  // 1e700 come to 1e-401 times 1e700, or 1e299, which fits. The number with 292 zeros has 309
  // digits and no exponent, yet lies just above the largest double. Numbers too small to hold are
  // in the list to tell underflow from overflow.
  const std::vector<std::string> numbers = {
      "1e999", "-1e999", "1E+309", "1.8e308", "-2e308", "17976931348623159" + std::string(292, '0'),
      "1.7976931348623157e308", "1e308", "1e-999", "-1e-400", "0e99999", "0.0000001e-400", "4.9e-324", "2.4e-324",
      "0." + std::string(400, '0') + "1e700", "10000000000000000000000", "123",
  };
  for (const std::string& number : numbers) {
    SCOPED_TRACE(number);
    const std::string text = "{\"K\": [1, " + number + ", 2]}";
    bool refused = false;
    // nlohmann-json throws out_of_range for a number that a double cannot hold, so the expected
    // answer comes from the parser and not from a table.
    try {
      EXPECT_TRUE(nlohmann::json::parse(text).is_object());
    } catch (const nlohmann::json::out_of_range&) {
      refused = true;
    }
    const platform::JsonOutline outline = platform::OutlineJson(text, Store::kMaxDepth);
    ASSERT_EQ(outline.members.size(), 1u);
    EXPECT_EQ(!outline.overflows.empty(), refused);
    // The member must name the very number, as written, even though it stands inside an array
    // between two harmless ones.
    EXPECT_EQ(outline.members[0].overflow, refused ? number : "");
    // Holds whether or not something overflowed: a text without such numbers must stay valid as
    // well.
    EXPECT_TRUE(nlohmann::json::accept(platform::WithoutOverflows(text, outline)));
  }
}

// A save that cannot be made, one way or another, and then can again.
struct Breakage {
  // Becomes part of the test's name, where googletest takes only letters, digits and underscores.
  std::string name;
  // Root is not held back by permission bits, so under root this breakage would break nothing and
  // the test is skipped.
  bool rootWritesAnyway;
  fs::path file;  // under the test's folder
  // Runs after the store has been opened and given values, so it is the save that fails and not
  // the load.
  std::function<void(const fs::path& dir)> breakIt;
  std::function<void(const fs::path& dir)> repair;
};

// googletest finds this by argument-dependent lookup and prints the name; otherwise a failure
// would show the raw bytes of the struct.
void PrintTo(const Breakage& b, std::ostream* out) { *out << b.name; }

class StoreFailureTest : public StoreTest, public ::testing::WithParamInterface<Breakage> {};

TEST_P(StoreFailureTest, IsReportedOnceKeepsTheValuesAndIsReportedAgainWhenItWorks) {
  const Breakage& b = GetParam();
  if (b.rootWritesAnyway && ::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const fs::path file = dir_ / b.file;
  {
    Store s = Open(file);
    s.SetInt("LEVEL", 3);
    s.SetString("NAME", "Ana");
    b.breakIt(dir_);
    EXPECT_FALSE(s.Flush());
    EXPECT_FALSE(s.Flush());
    s.SetInt("LEVEL", 4);
    // Frames go on while saving is impossible. However many attempts come of it, the count below
    // stays at one message.
    for (int frame = 0; frame < 100; ++frame) s.SaveInBackground();
    EXPECT_FALSE(s.Flush());
    EXPECT_EQ(errors_.size(), 1u) << Errors();
    EXPECT_EQ(ErrorsContaining("cannot save " + file.string()), 1) << Errors();
    EXPECT_NE(s.SaveFailure(), "");
    EXPECT_TRUE(s.Dirty());
    EXPECT_EQ(s.GetInt("LEVEL"), 4);
    EXPECT_EQ(s.GetString("NAME"), "Ana");
    // A failed save must clear up after itself; otherwise each new attempt could leave another
    // temporary file in the folder.
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "left behind " << entry.path();
    }

    b.repair(dir_);
    // In the first case the repair leaves neither "blocker" nor "deeper", so this flush also has
    // to create the folders on the way to the file.
    EXPECT_TRUE(s.Flush());
    EXPECT_FALSE(s.Dirty());
    EXPECT_EQ(s.SaveFailure(), "");
    // The second message is the notice that saving works again, not another failure.
    EXPECT_EQ(errors_.size(), 2u) << Errors();
    EXPECT_EQ(ErrorsContaining(file.string() + " is saved again"), 1) << Errors();
  }
  errors_.clear();
  const Store reopened = Open(file);
  EXPECT_TRUE(errors_.empty()) << Errors();
  EXPECT_EQ(reopened.GetInt("LEVEL"), 4);
  EXPECT_EQ(reopened.GetString("NAME"), "Ana");
}

INSTANTIATE_TEST_SUITE_P(
    Saves, StoreFailureTest,
    ::testing::Values(
        Breakage{"AParentIsARegularFile", false, "blocker/deeper/settings.json",
                 [](const fs::path& dir) { WriteText(dir / "blocker", "x"); },
                 [](const fs::path& dir) { fs::remove(dir / "blocker"); }},
        Breakage{"ADirectoryStandsWhereTheFileGoes", false, "occupied.json",
                 [](const fs::path& dir) { fs::create_directories(dir / "occupied.json" / "child"); },
                 [](const fs::path& dir) { fs::remove_all(dir / "occupied.json"); }},
        Breakage{"TheFolderIsReadOnly", true, "read-only/settings.json",
                 [](const fs::path& dir) {
                   // The folder has to exist before its rights are cut. Read and execute still
                   // allow listing it and reaching names in it, which the search for temporary
                   // files needs, but no file can be created. The repair gives the rights back,
                   // which TearDown needs too.
                   fs::create_directories(dir / "read-only");
                   fs::permissions(dir / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
                 },
                 [](const fs::path& dir) { fs::permissions(dir / "read-only", fs::perms::owner_all); }}),
    [](const ::testing::TestParamInfo<Breakage>& param) { return param.param.name; });

TEST_F(StoreTest, TheWorkerTriesAFailedSaveAgainUntilItWorks) {
  const fs::path blocker = dir_ / "blocker";
  WriteText(blocker, "x");
  // A regular file stands where a folder is needed, so every attempt fails with "Not a directory"
  // until the blocker is removed.
  const fs::path file = blocker / "settings.json";
  {
    Store s = Open(file);
    EXPECT_TRUE(errors_.empty()) << Errors();
    s.SetInt("LEVEL", 5);
    // The failure happens on the worker, so the test keeps running frames until it has been
    // reported.
    ASSERT_TRUE(WaitUntil([&] {
      s.SaveInBackground();
      return !errors_.empty();
    }));
    for (int frame = 0; frame < 100; ++frame) {
      // A new value each frame keeps the store changing, so this also shows that fresh changes do
      // not bring fresh reports.
      s.SetInt("FRAME", frame);
      s.SaveInBackground();
    }
    EXPECT_EQ(errors_.size(), 1u) << "one report, not one a frame:" << Errors();
    EXPECT_EQ(ErrorsContaining("Not a directory"), 1) << Errors();

    fs::remove(blocker);
    // No Flush is called in this test: the recovery must come from the frame calls alone.
    ASSERT_TRUE(WaitUntil([&] {
      s.SaveInBackground();
      return !s.Dirty();
    }));
    // One more frame after the store is clean, to show that the notice is not repeated.
    s.SaveInBackground();
    EXPECT_EQ(errors_.size(), 2u) << Errors();
    EXPECT_EQ(ErrorsContaining("is saved again"), 1) << Errors();
    EXPECT_EQ(StoredInt(file, "LEVEL"), 5);
    // The last value set while saving was blocked, so the retry wrote the newest state and not the
    // copy that first failed.
    EXPECT_EQ(StoredInt(file, "FRAME"), 99);
  }
}

TEST_F(StoreTest, SavingInTheBackgroundWritesTheNewestValues) {
  Store s = Open();
  for (int i = 1; i <= 300; ++i) {
    s.SetInt("N", i);
    EXPECT_TRUE(s.Dirty());
    s.SaveInBackground();
    // Clean only once the file holds what the store holds.
    if (!s.Dirty()) {
      // The store may turn clean in any frame, depending on the worker's speed; whenever it does,
      // the file must hold this frame's number, not an earlier one.
      EXPECT_EQ(StoredInt(file_, "N"), i);
    }
  }
  ASSERT_TRUE(WaitUntil([&] {
    s.SaveInBackground();
    return !s.Dirty();
  }));
  EXPECT_EQ(StoredInt(file_, "N"), 300);

  // A change made while the worker writes an older copy keeps the store dirty.
  s.SetInt("N", 1000);
  s.SaveInBackground();
  s.SetInt("LATE", 1);
  // This wait does not call SaveInBackground, so LATE cannot be handed over meanwhile and the two
  // checks below do not depend on timing.
  ASSERT_TRUE(WaitUntil([&] { return StoredInt(file_, "N") == 1000; }));
  EXPECT_TRUE(s.Dirty()) << "the file does not hold LATE yet";
  EXPECT_EQ(StoredInt(file_, "LATE"), std::nullopt);
  ASSERT_TRUE(WaitUntil([&] {
    s.SaveInBackground();
    return !s.Dirty();
  }));
  EXPECT_EQ(StoredInt(file_, "LATE"), 1);
  EXPECT_TRUE(errors_.empty()) << Errors();
}

TEST_F(StoreTest, FlushWaitsForTheWorkerAndNothingOlderComesAfter) {
  {
    Store s = Open();
    for (int i = 1; i <= 50; ++i) {
      s.SetInt("N", i);
      s.SaveInBackground();
      // Set after the hand-over, so the worker's copy lacks this M. If that copy reached the file
      // after the flush, M would fall back to the round before.
      s.SetInt("M", i);
      ASSERT_TRUE(s.Flush());
      EXPECT_FALSE(s.Dirty());
      EXPECT_EQ(StoredInt(file_, "N"), i);
      EXPECT_EQ(StoredInt(file_, "M"), i);
    }
  }
  // The worker is gone: had it written an older copy late, it would show here.
  EXPECT_EQ(StoredInt(file_, "N"), 50);
  EXPECT_EQ(StoredInt(file_, "M"), 50);
  EXPECT_TRUE(errors_.empty()) << Errors();
}

TEST_F(StoreTest, ClosingTheStoreSavesWhatIsPending) {
  {
    Store s = Open();
    s.SetInt("HANDED", 1);
    s.SaveInBackground();
    // One value has been handed to the worker and one has not, and no Flush follows: the
    // destructor alone must get both into the file.
    s.SetInt("NOT_HANDED", 2);
  }
  const Store s = Open();
  EXPECT_EQ(s.GetInt("HANDED"), 1);
  EXPECT_EQ(s.GetInt("NOT_HANDED"), 2);
  EXPECT_TRUE(errors_.empty()) << Errors();
}

TEST_F(StoreTest, ASecondStoreOnTheFileReadsItButNeverWrites) {
  const fs::path othersTemporary = file_.string() + ".tmp.4242.7";
  {
    Store first = Open();
    first.SetInt("X", 1);
    ASSERT_TRUE(first.Flush());
    // Taken while only the first store has written, to compare once the second is gone.
    const std::string before = ReadText(file_);
    WriteText(othersTemporary, "{\"X\"");  // as if the first one were writing
    {
      // Both stores live in one process, so the lock must tell stores apart and not only
      // processes; POSIX record locks taken with fcntl would not clash here.
      Store second = Open();
      EXPECT_EQ(errors_.size(), 1u) << Errors();
      EXPECT_EQ(ErrorsContaining("in use by another copy of this program; the changes made in this copy will not be saved"),
                1)
          << Errors();
      EXPECT_EQ(second.GetInt("X"), 1);
      EXPECT_TRUE(fs::exists(othersTemporary)) << "only the lock holder removes temporary files";
      second.SetInt("X", 2);
      second.SetInt("Y", 2);
      for (int frame = 0; frame < 10; ++frame) second.SaveInBackground();
      EXPECT_FALSE(second.Flush());
      // The changes stay visible in this copy and count as unsaved, because they never reach the
      // file.
      EXPECT_TRUE(second.Dirty());
      EXPECT_EQ(second.SaveFailure(), "") << "not a failure: by design";
      EXPECT_EQ(errors_.size(), 1u) << Errors();
    }
    // Checked after the second store has closed, since closing normally saves what is pending;
    // without the lock it must not.
    EXPECT_EQ(ReadText(file_), before) << "the second store wrote";
    first.SetInt("Z", 3);
    EXPECT_TRUE(first.Flush());
  }
  errors_.clear();
  // The first store is closed by now, so this one can take the lock, and the temporary file that
  // the second had to leave is gone.
  const Store last = Open();
  EXPECT_TRUE(errors_.empty()) << Errors();
  EXPECT_EQ(last.GetInt("X"), 1);
  EXPECT_FALSE(last.HasKey("Y"));
  EXPECT_EQ(last.GetInt("Z"), 3);
  EXPECT_FALSE(fs::exists(othersTemporary));
}

TEST_F(StoreTest, WithoutAFolderYetTheFirstStoreToWriteTakesTheLock) {
  const fs::path file = dir_ / "new" / "settings.json";
  Store a = Open(file);
  Store b = Open(file);
  // Neither store can take a lock while the folder is missing, so opening both is silent and the
  // first write decides.
  EXPECT_TRUE(errors_.empty()) << Errors();
  a.SetInt("A", 1);
  b.SetInt("B", 2);
  EXPECT_TRUE(a.Flush());
  // b's worker finds the lock taken at its first write.
  ASSERT_TRUE(WaitUntil([&] {
    b.SaveInBackground();
    return !errors_.empty();
  }));
  EXPECT_FALSE(b.Flush());
  EXPECT_EQ(errors_.size(), 1u) << Errors();
  EXPECT_EQ(ErrorsContaining("in use by another copy"), 1) << Errors();
  EXPECT_EQ(StoredInt(file, "A"), 1);
  EXPECT_EQ(StoredInt(file, "B"), std::nullopt);
}

TEST_F(StoreTest, LeftoverTemporaryFilesAreIgnoredAndRemoved) {
  {
    Store s = Open();
    s.SetInt("LEVEL", 4);
    ASSERT_TRUE(s.Flush());
  }
  // Both forms of name count as leftovers, with and without the numbers. Their content is cut
  // short, so a store that read one would lose LEVEL.
  const std::vector<fs::path> leftovers = {file_.string() + ".tmp", file_.string() + ".tmp.4242.7"};
  for (const fs::path& tmp : leftovers) WriteText(tmp, "{\"LEVEL\": {\"int\"");
  // Has the shape of a temporary file but belongs to another name, so the clean-up must match this
  // store's own file name and not just ".tmp".
  const fs::path notOurs = dir_ / "notes.json.tmp.1.1";
  WriteText(notOurs, "x");
  const Store s = Open();
  EXPECT_TRUE(errors_.empty()) << Errors();
  EXPECT_EQ(s.GetInt("LEVEL"), 4);
  for (const fs::path& tmp : leftovers) EXPECT_FALSE(fs::exists(tmp)) << tmp;
  EXPECT_TRUE(fs::exists(notOurs));
}

}  // namespace
