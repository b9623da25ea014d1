// The field check (tools/fieldcheck): every data member of a component type is in its
// Describe or marked "not copied: REASON". Sources are given as text; the scanner must see
// exactly the data members that the compiler would, whatever else the class body holds.

#include "FieldCheck.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using fieldcheck::Check;
using fieldcheck::SourceFile;

// "Type::field" for every finding.
std::vector<std::string> Missing(const std::vector<SourceFile>& files) {
  // Keeps the order in which Check reports its findings. The tests compare whole vectors, so a
  // change of that order fails them just as a lost or extra finding does.
  std::vector<std::string> out;
  for (const auto& f : Check(files).findings) out.push_back(f.component + "::" + f.field);
  return out;
}

std::vector<std::string> Missing(const std::string& header) { return Missing({{"C.h", header}}); }

// One row of the table below: a label for failure messages, the source text handed to the scanner,
// and the findings expected from it in order of declaration. An empty list means that the scanner
// must report nothing.
struct Case {
  const char* what;
  const char* header;
  std::vector<std::string> missing;
};

// GoogleTest finds this overload through the namespace of Case and uses it to print a parameter.
// Without it, a failing case would be shown as raw bytes instead of its label.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class FieldCheckCases : public testing::TestWithParam<Case> {};

// Runs once per row of kCases. The comparison is exact, so it catches both a member that the
// scanner overlooks and something it wrongly takes for a member.
TEST_P(FieldCheckCases, FindsTheMembersThatCopyingWouldDrop) {
  EXPECT_EQ(Missing(GetParam().header), GetParam().missing) << GetParam().what;
}

// The texts are raw strings, so quotes, braces and line breaks reach the scanner as written. The
// marker rows show how far a marker reaches: the comment above playing_ also covers time_,
// although time_ has a comment of its own, and the blank line ends the block, so c is reported. A
// marker counts only with a reason, so a is a finding where nothing follows the colon. In that
// same row b is both described and marked, and this contradiction is a finding too.
const Case kCases[] = {
    {"every member described in the class",
     R"(class A : public B {
         public:
          TAVIK_COMPONENT(A, B)
          static void Describe(TypeBuilder<A>& t) { t.Field("x", &A::x).Field("y", &A::y_); }
          float x = 1;
         private:
          int y_{2};
        };)",
     {}},
    {"a member left out",
     R"(class A : public B {
         public:
          TAVIK_COMPONENT(A, B)
          static void Describe(TypeBuilder<A>& t) { t.Field("x", &A::x); }
          float x = 1;
          Ref<Object> target;
        };)",
     {"A::target"}},
    {"no description at all",
     R"(struct A : B {
          TAVIK_COMPONENT(A, B)
          bool on;
        };)",
     {"A::on"}},
    {"one declaration, several members, one of them left out",
     R"(class A : public B {
          TAVIK_COMPONENT(A, B)
          static void Describe(TypeBuilder<A>& t) { using S = A; t.Field("lo", &S::lo_).Field("hi", &S::hi_); }
          float lo_ = 0, mid_ = 0.5f, hi_ = 1;
        };)",
     {"A::mid_"}},
    {"what is not a data member: functions, statics, types, aliases, friends, operators",
     R"(class A : public B, public IDragHandler {
         public:
          TAVIK_COMPONENT(A, B)
          static void Describe(TypeBuilder<A>& t) {}
          enum class Mode { On = 1, Off = 2 };
          struct Part { int inner = 0; };
          using List = std::vector<Part>;
          typedef int Count;
          friend class Engine;
          static constexpr int kMost = 4;
          static inline bool shared = false;
          A() = default;
          explicit A(int n) : n_(n), m_{n} { if (n > 0) { Grow(); } }
          ~A() override;
          void Grow() { for (int i = 0; i < 2; ++i) n_ += i; }
          int Size() const noexcept { return n_; }
          bool operator<(const A& o) const { return n_ < o.n_; }
          std::function<void(int)> Handler() const;
          template <class T> T* As() { return nullptr; }
          [[nodiscard]] bool Ready() const;
          void OnDrag(PointerEventData& e) override;
         private:
          int n_ = 0;  // not copied: a test
          int m_ = 0;  // not copied: a test
        };)",
     {}},
    {"members of every shape",
     R"(class A : public B {
          TAVIK_COMPONENT(A, B)
          static void Describe(TypeBuilder<A>&) {}
          std::map<std::string, std::vector<Ref<Object>>> byName;
          std::function<void(int, float)> onChange = [](int, float) { return; };
          float weights[4] = {0, 0, 0, 0};
          const char* label = "a; b { c";
          Vec3 axis{0, 1, 0};
          mutable int cache_ = 0;
          unsigned flags : 3;
          SequenceHandle fade = SequenceHandle(), other;
        };)",
     {"A::byName", "A::onChange", "A::weights", "A::label", "A::axis", "A::cache_", "A::flags", "A::fade",
      "A::other"}},
    {"the marker on the line, in the comment above, and over a block up to a blank line",
     R"(class A : public B {
          TAVIK_COMPONENT(A, B)
          static void Describe(TypeBuilder<A>&) {}
          int a = 0;  // how many; not copied: counted again at start
          // Not copied: taken at start.
          int b = 0;
          // Not copied: the play in progress.
          bool playing_ = false;
          // its position
          double time_ = 0;

          int c = 0;
        };)",
     {"A::c"}},
    {"a marker without a reason, and one on a described member",
     R"(class A : public B {
          TAVIK_COMPONENT(A, B)
          static void Describe(TypeBuilder<A>& t) { t.Field("b", &A::b); }
          int a = 0;  // not copied:
          int b = 0;  // not copied: but it is
        };)",
     {"A::a", "A::b"}},
    {"classes that are not components, and comments, strings and directives that look like one",
     R"(// class C : public B { TAVIK_COMPONENT(C, B) int c; };
        #define TAVIK_COMPONENT(Type, BaseType) using Base = BaseType;
        struct Plain { int x; };
        const char* kText = "class D : B { TAVIK_COMPONENT(D, B) int d; };";
        /* class E : public B { TAVIK_COMPONENT(E, B) int e; }; */)",
     {}},
    {"a class template",
     R"(template <class T>
        class Single : public Behaviour {
         public:
          TAVIK_COMPONENT(Single, Behaviour)
          static void Describe(TypeBuilder<Single>& t) { t.Field("keep", &Single::keep); }
          bool keep = true;
          static inline Ref<T> instance;
          T* other = nullptr;
        };)",
     {"Single::other"}},
};

// ValuesIn turns each row into a test of its own, numbered from 0 in table order. A new row
// therefore needs no further registration, but inserting one in the middle renumbers those after
// it.
INSTANTIATE_TEST_SUITE_P(Sources, FieldCheckCases, testing::ValuesIn(kCases));

// The class and its Describe stand in separate files here, so Check has to match them across the
// whole list. If it looked at the header alone, openAngle would be reported as well and the count
// of findings would be 2.
TEST(FieldCheck, ReadsADescriptionOutsideTheClassAndReportsWhereTheMemberIs) {
  const std::vector<SourceFile> files = {
      {"ui/Door.h",
       "#pragma once\n"
       "namespace ui {\n"
       "class Door : public Behaviour {\n"
       " public:\n"
       "  TAVIK_COMPONENT(Door, Behaviour)\n"
       "  static void Describe(TypeBuilder<Door>& t);\n"
       "  float openAngle = 90;\n"
       "  Ref<Object> hinge;\n"
       "};\n"
       "}\n"},
      {"ui/Door.cpp",
       "#include \"ui/Door.h\"\n"
       "namespace ui {\n"
       "void Door::Describe(TypeBuilder<Door>& t) {\n"
       "  t.Field(\"openAngle\", &Door::openAngle);\n"
       "}\n"
       "}\n"},
  };
  const fieldcheck::Report r = Check(files);
  EXPECT_EQ(r.components, 1);
  // Counts the data members seen, described or not: openAngle and hinge.
  EXPECT_EQ(r.fields, 2);
  ASSERT_EQ(r.findings.size(), 1u);
  EXPECT_EQ(r.findings[0].path, "ui/Door.h");
  EXPECT_EQ(r.findings[0].line, 8);
  EXPECT_EQ(r.findings[0].component + "::" + r.findings[0].field, "Door::hinge");
}

// Goes through Main as the command line does, reading the Door fixture from disk. The exit codes
// differ by outcome: 1 when there are findings, 2 when the arguments give it nothing to check.
TEST(FieldCheck, TheCommandLineFailsOnAFixtureThatForgetsAField) {
  std::ostringstream out, err;
  EXPECT_EQ(fieldcheck::Main({TAVIK_FIELDCHECK_FIXTURE}, out, err), 1);
  // The expected text contains the line number of hinge in the fixture header, so adding or
  // removing lines above that member there means changing the 13 here.
  EXPECT_NE(out.str().find("Door.h:13: Door::hinge is not in Door::Describe"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("swing_"), std::string::npos) << out.str();  // marked
  EXPECT_EQ(out.str().find("openAngle"), std::string::npos) << out.str();
  // The three members are openAngle, hinge and swing_. A marked member still counts as a data
  // member, although it gives no finding and its name must not appear in the output.
  EXPECT_NE(out.str().find("1 component type, 3 data members, 1 finding"), std::string::npos) << out.str();

  // Both streams still hold the first run's text, so the checks on the output have to come before
  // these calls. The second call appends to the path by joining string literals, which requires
  // the fixture macro to be a literal itself.
  EXPECT_EQ(fieldcheck::Main({}, out, err), 2);
  EXPECT_EQ(fieldcheck::Main({TAVIK_FIELDCHECK_FIXTURE "/none"}, out, err), 2);
}

}  // namespace
