// Telling a whole resource pack from a missing, unmarked or incomplete one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/resources/Resources.h"
#include "support/TestEngine.h"

using platform::Resources;
namespace fs = std::filesystem;

namespace {

struct PackCase {
  const char* what;
  const char* marker;  // nullptr: no marker at all
  const char* problem;  // what the problem says after the pack's folder; "" when whole
};

void PrintTo(const PackCase& c, std::ostream* os) { *os << c.what; }

class PackCheck : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackCheck, NamesTheFolderAndWhatIsWrong) {
  const PackCase& c = GetParam();
  TestEngine e;  // for its fresh folder
  const fs::path pack = e.DataDir() / "pack";
  fs::create_directories(pack / "Images");
  std::ofstream(pack / "Images" / "a.png") << "a";
  std::ofstream(pack / "b.json") << "{}";
  if (c.marker) std::ofstream(pack / Resources::kPackMarker) << c.marker;
  const std::string problem = Resources::CheckPack(pack);
  if (*c.problem == '\0')
    EXPECT_EQ(problem, "");
  else
    EXPECT_EQ(problem, "the resource pack " + pack.string() + c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackCheck,
    ::testing::Values(
        PackCase{"every listed file there", R"({"files": ["Images/a.png", "b.json"]})", ""},
        PackCase{"a marker with no list", "{}", ""},
        PackCase{"no marker", nullptr, " is not whole: it has no pack.json, which the content build writes last"},
        PackCase{"a marker that is not JSON", "{\"files\": [", " has a pack.json that is not a JSON object"},
        PackCase{"a list that is not one", R"({"files": "b.json"})", " has a pack.json whose \"files\" is not a list"},
        PackCase{"one file missing", R"({"files": ["Images/a.png", "Images/c.png", "b.json"]})",
                 " is incomplete: Images/c.png is missing"},
        PackCase{"a folder listed as a file", R"({"files": ["Images"]})", " is incomplete: Images is missing"},
        PackCase{"three files missing", R"({"files": ["x.wav", "b.json", "y.wav", "Images/z.png"]})",
                 " is incomplete: x.wav and 2 other files are missing"}));

TEST(PackCheck, AFolderThatIsNotThere) {
  EXPECT_EQ(Resources::CheckPack("/nonexistent/pack"), "the resource pack /nonexistent/pack does not exist");
}

// The content build lists what it made, so its own pack checks whole, and the list names
// the kinds of files a program needs from it.
TEST(PackCheck, TheBuiltPackIsWholeAndListsItsFiles) {
  EXPECT_EQ(Resources::CheckPack(TAVIK_PACK_DIR), "");
  std::ifstream in(fs::path(TAVIK_PACK_DIR) / Resources::kPackMarker);
  const std::string marker((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* file : {"\"Text Story/EN.json\"", "\"Images/UI/companion.png\"", "\"Sounds/UI/button_tok.wav\""})
    EXPECT_NE(marker.find(file), std::string::npos) << file;
  EXPECT_EQ(marker.find("Fonts/"), std::string::npos) << "the fonts are found on the system too";
}

TEST(PackCheck, AGivenFolderIsTakenAsItIs) { EXPECT_EQ(Resources::LocatePack("/some/pack"), fs::path("/some/pack")); }

}  // namespace
