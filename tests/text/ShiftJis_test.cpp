/*
 * Checks the Shift-JIS text helpers with GoogleTest, mostly through tables of input and expected
 * output walked in a loop, so that a new case is one more row. The name or text streamed after an
 * expectation tells which row failed. Bytes above 0x7F are spelled as hex escapes, which keeps
 * them independent of the encoding of the source. The tests share no state and may run in any
 * order.
 */
#include "text/ShiftJis.hpp"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

namespace zorvik::text {
namespace {

TEST(CopyToField, CopiesAtMostTheTextAndNeverTerminates) {
  struct Case {
    const char* name;
    std::int32_t count;
    std::string expected;
  };
  // The field starts as eight z, so the expected string shows both the bytes copied and those left
  // alone. Count 5 is cut to the two bytes of "AB"; count -1 is taken as 1 and copies only "A".
  for (const Case& c : {Case{"count beyond the text copies the text", 5, "ABzzzzzz"},
                        Case{"negative count counts as its size", -1, "Azzzzzzz"},
                        Case{"count 0 copies nothing", 0, "zzzzzzzz"}}) {
    std::array<char, 8> field;
    field.fill('z');
    CopyToField(field, "AB", c.count);
    EXPECT_EQ(std::string(field.begin(), field.end()), c.expected) << c.name;
  }
}

TEST(CopyToField, RaisesRatherThanWritePastTheField) {
  std::array<char, 3> field{};
  // The fourth byte finds no room, so the throw comes after A, B and C are in place; the next line
  // holds that partial copy as part of the contract.
  EXPECT_THROW(CopyToField(field, "ABCDE", 5), std::out_of_range);
  EXPECT_EQ(std::string(field.begin(), field.end()), "ABC");
}

TEST(FillField, FillsCountBytesAndRefusesToOverrun) {
  std::array<char, 4> field;
  field.fill('z');
  // Unlike in CopyToField, a negative count is not taken as its size here.
  FillField(field, 0, -2);
  EXPECT_EQ(std::string(field.begin(), field.end()), "zzzz");
  FillField(field, 'a', 3);
  EXPECT_EQ(std::string(field.begin(), field.end()), "aaaz");
  EXPECT_THROW(FillField(field, 'b', 5), std::out_of_range);
}

TEST(TextToInt, ReadsTheStandardIntegerShapesAndGivesZeroForAnythingElse) {
  struct Case {
    std::string text;
    std::int32_t expected;
  };
  // Hexadecimal values are bit patterns, so "-$10" is 16 and "$FFFFFFFF" is -1. Decimal ones stop
  // at the 32-bit limits: 2147483648 is one too many and gives 0.
  const Case cases[] = {
      {"12", 12},           {" 12", 12},           {"12 ", 0},           {"-7", -7},
      {"+7", 7},            {"$1F", 31},           {"0x1F", 31},         {"x1f", 31},
      {"0X1f", 31},         {"-$10", 16},          {"2147483647", 2147483647},
      {"2147483648", 0},    {"-2147483648", INT32_MIN}, {"-2147483649", 0},
      {"$FFFFFFFF", -1},    {"$80000000", INT32_MIN},   {"$100000000", 0},
      {"-", 0},             {"$", 0},              {"", 0},              {"0x", 0},
      {"- 7", 0},           {"1a", 0},             {"abc", 0},           {"007", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToInt(c.text), c.expected) << "\"" << c.text << "\"";
}

TEST(StripBlanks, DropsBlanksFullWidthBlanksAndControls) {
  struct Case {
    const char* name;
    std::string text, expected;
  };
  // The separate "D" in the first row ends the escape before it; written together, \x62D would be
  // read as one longer hex escape.
  const Case cases[] = {
      {"full-width letters keep, blanks go", "\x82\x60\x82\x61\x81\x40\x82\x62 D", "\x82\x60\x82\x61\x82\x62" "D"},
      {"full-width and half-width blank", "\x81\x40 ", ""},
      {"tab and line feed", "\t\n", ""},
      {"empty", "", ""},
      {"second byte 0x40 of another character stays", "\x83\x40", "\x83\x40"},
      {"lone lead byte at the end stays", "A\x82", "A\x82"},
      {"one-byte katakana and DEL stay", "\xB1\x7F", "\xB1\x7F"},
      {"leading blank of a name goes", " INDEX", "INDEX"},
  };
  for (const Case& c : cases) EXPECT_EQ(StripBlanks(c.text), c.expected) << c.name;
}

TEST(StripControls, DropsControlsAndCaretMOnly) {
  struct Case {
    const char* name;
    std::string text, expected;
  };
  // 0x81 takes the byte after it as its second, so in "\x81^m" the ^ is used up and the m stands
  // alone.
  const Case cases[] = {
      {"^m goes", "A^mB", "AB"},
      {"^M stays", "A^MB", "A^MB"},
      {"blanks stay", "a b ", "a b "},
      {"line feed alone becomes a blank", "\n", " "},
      {"empty stays empty", "", ""},
      {"^ at the end stays", "A^", "A^"},
      {"full-width blank stays", "\x81\x40", "\x81\x40"},
      {"control as second byte stays with its character", "\x81\x1F", "\x81\x1F"},
      {"^ as second byte is no start of ^m", "\x81^m", "\x81^m"},
      {"lone lead byte at the end stays", "A\xE0", "A\xE0"},
      {"one-byte katakana and DEL stay", "\xDF\x7F", "\xDF\x7F"},
      {"only controls and ^m", "\x01^m\x1F", " "},
  };
  for (const Case& c : cases) EXPECT_EQ(StripControls(c.text), c.expected) << c.name;
}

TEST(UpperCase, ChangesOneByteLettersOnly) {
  EXPECT_EQ(UpperCase("pic.bmp"), "PIC.BMP");
  // 0x82 0x61 is a full-width letter whose second byte reads as "a".
  EXPECT_EQ(UpperCase("\x82\x61z"), "\x82\x61Z");
}

TEST(CompareText, IgnoresLetterCaseAndOrdersConsistently) {
  EXPECT_LT(CompareText("a.jww", "B.JWW"), 0);
  EXPECT_GT(CompareText("c.jww", "B.jww"), 0);
  EXPECT_NE(CompareText("A.jww", "a.jww"), 0);  // equal when folded, still one fixed order
  EXPECT_EQ(CompareText("A.jww", "a.jww"), -CompareText("a.jww", "A.jww"));
  EXPECT_EQ(CompareText("x", "x"), 0);
}

}  // namespace
}  // namespace zorvik::text
