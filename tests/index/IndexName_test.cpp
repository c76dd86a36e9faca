// The index drawing's name, checked before any file is touched.
#include "index/IndexName.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text/Encoding.hpp"

namespace zorvik::index {
namespace {

std::string Sjis(std::string_view utf8) { return text::Utf8ToSjis(utf8).value(); }

TEST(CheckIndexName, RefusesNamesThatChangeThePathOrNameADevice) {
  const struct {
    std::string name;
    NameProblem problem;
  } cases[] = {
      {"INDEX", NameProblem::None},
      {Sjis("表"), NameProblem::None},  // its second byte is 0x5C, the byte of "\"
      {Sjis("ソ|"), NameProblem::BadCharacter},
      {Sjis("ソ"), NameProblem::None},  // 0x83 0x5C
      {"plan.v2", NameProblem::None},
      {" INDEX ", NameProblem::None},
      {"CONSOLE", NameProblem::None},
      {"COM0", NameProblem::None},
      {"LPT10", NameProblem::None},
      {Sjis("　"), NameProblem::Blank},
      {"", NameProblem::Blank},
      {"..\\up", NameProblem::BadCharacter},
      {"../up", NameProblem::BadCharacter},
      {"a:b", NameProblem::BadCharacter},
      {"C:", NameProblem::BadCharacter},
      {"a*b", NameProblem::BadCharacter},
      {"a?b", NameProblem::BadCharacter},
      {"a\"b", NameProblem::BadCharacter},
      {"a<b", NameProblem::BadCharacter},
      {"a>b", NameProblem::BadCharacter},
      {"a|b", NameProblem::BadCharacter},
      {"a\tb", NameProblem::BadCharacter},
      {"a\x1F", NameProblem::BadCharacter},
      {"CON", NameProblem::Reserved},
      {"nul", NameProblem::Reserved},
      {"Aux.old", NameProblem::Reserved},
      {"prn ", NameProblem::Reserved},
      {"COM1", NameProblem::Reserved},
      {"com9.x", NameProblem::Reserved},
      {"nul.a.b", NameProblem::Reserved},  // the device name ends at the first dot
      {"CON.tar.gz", NameProblem::Reserved},
      {"LPT5", NameProblem::Reserved},
      {std::string(251, 'n'), NameProblem::None},  // 255 with ".JWW"
      {std::string(252, 'n'), NameProblem::TooLong},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckIndexName(c.name, {}), c.problem) << c.name;
}

// The extension typed with the name is the index drawing's own; any other
// text is the name as it stands, blanks and all.
TEST(IndexNameTyped, TakesTheNameWithoutATypedJwwEnding) {
  const struct {
    const char* typed;
    const char* name;
  } cases[] = {
      {"plan.jww", "plan"},
      {"plan.JWW", "plan"},
      {"plan.Jww \xE3\x80\x80\t", "plan"},  // blanks, a full-width blank, a tab after it
      {"別件_敷地図.jww", "別件_敷地図"},
      {"plan.jww.jww", "plan.jww"},  // one ending, once
      {" plan ", " plan "},
      {"plan.jw", "plan.jw"},
      {"plan.jwwx", "plan.jwwx"},
      {"plan.bak", "plan.bak"},
      {"plan.j ww", "plan.j ww"},
      {".jww", ""},
      {"jww", "jww"},
  };
  for (const auto& c : cases) EXPECT_EQ(IndexNameTyped(c.typed), c.name) << c.typed;
}

// The user types Unicode; the name must be Shift-JIS. The message shows the
// character at fault, not a list of the ones Windows refuses.
TEST(CharacterShiftJisLacks, TheFirstCharacterWithoutAShiftJisForm) {
  const struct {
    const char* name;
    const char* character;
  } cases[] = {
      {"INDEX", ""},
      {"索引図", ""},
      {"表ソ", ""},
      {"", ""},
      {"索引🏠", "🏠"},
      {"한국", "한"},       // the first of two
      {"𠮷田邸", "𠮷"},    // four bytes in UTF-8, outside Shift-JIS
      {"a€b", "€"},         // three bytes, not in Shift-JIS
      {"a\xE3\x80\x9C", "\xE3\x80\x9C"},  // a wave dash: its Shift-JIS form reads back as a full-width tilde
  };
  for (const auto& c : cases) EXPECT_EQ(CharacterShiftJisLacks(c.name), c.character) << c.name;
}

TEST(ExactShiftJis, OnlyWhenItNamesTheSameCharacters) {
  EXPECT_EQ(ExactShiftJis("\xE5\xB9\xB3\xE9\x9D\xA2\xE5\x9B\xB3.jww"), "\x95\xBD\x96\xCA\x90\x7D.jww");  // 平面図.jww
  EXPECT_EQ(ExactShiftJis("\xE8\xA1\xA8"), "\x95\x5C");                                                // 表
  EXPECT_FALSE(ExactShiftJis("\xE3\x80\x9C"));      // wave dash: comes back as a full-width tilde
  EXPECT_FALSE(ExactShiftJis("\xF0\x9F\x98\x80"));  // an emoji
  EXPECT_FALSE(ExactShiftJis("caf\xC3\xA9"));       // é
  EXPECT_FALSE(ExactShiftJis("\xFF"));              // not UTF-8
}

// A drawing's name becomes its cell's label and the image reference
// "^@BM" + name + "," + width: nothing in it may read as a command, a bound
// image or a field of the reference.
TEST(CheckDrawingName, NamesThatWouldChangeWhatTheCellSays) {
  const struct {
    std::string name;
    DrawingNameProblem problem;
  } cases[] = {
      {"plan.jww", DrawingNameProblem::None},
      {"a^@b.jww", DrawingNameProblem::None},
      {"x%temp%.jww", DrawingNameProblem::None},
      {Sjis("タ@.jww"), DrawingNameProblem::None},  // 0x83 0x5E: "^" as the second byte of a character
      {Sjis("　^@.jww"), DrawingNameProblem::None},  // 0x81 0x40: "@" as the second byte
      {"^@BMk.jww", DrawingNameProblem::ControlText},
      {"^@.jww", DrawingNameProblem::ControlText},
      {"%temp%g.jww", DrawingNameProblem::BoundImage},
      {"%TEMP%g.jww", DrawingNameProblem::BoundImage},
      {"%temp%", DrawingNameProblem::BoundImage},
      {"a,1.jww", DrawingNameProblem::Comma},
      {"^@BMevil.bmp,100,50.jww", DrawingNameProblem::ControlText},
      {"evil.bmp,100,50.jww", DrawingNameProblem::Comma},
      {Sjis("図面,2.jww"), DrawingNameProblem::Comma},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckDrawingName(c.name), c.problem) << c.name;
}

#ifdef _WIN32
// The whole path, name and ".JWW", as Windows counts it without the "\\?\"
// prefix: 259 characters at most.
TEST(CheckIndexName, APathBeyondMaxPathIsTooLong) {
  const std::filesystem::path folder = L"C:\\\x56F3\x9762\\";  // C:\図面\ : 6 characters
  EXPECT_EQ(CheckIndexName(std::string(249, 'n'), folder), NameProblem::None);
  EXPECT_EQ(CheckIndexName(std::string(250, 'n'), folder), NameProblem::TooLong);
  EXPECT_EQ(CheckIndexName(std::string(245, 'n'), L"C:\\\xD842\xDFB7\x7530\x90B8\\"), NameProblem::None);
}
#endif

}  // namespace
}  // namespace zorvik::index
