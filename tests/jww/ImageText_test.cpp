/*
 * Checks the texts that stand for images in a drawing: built from a name and a number string,
 * split back into name and numbers, and searched for the name of a bound image. In ParseImageText
 * the unbroken run of numeric fields at the end gives the numbers, and what stands before it,
 * commas included, is the name. BoundImageName stops at the first comma instead, so the two can
 * give different names for one text.
 */
#include "jww/ImageText.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorvik::jww {
namespace {

TEST(ImageText, MadeAndReadBack) {
  const std::string text = MakeImageText("a.jww", "144.5");
  EXPECT_EQ(text, "^@BMa.jww,144.5");
  const ImageTextParts parts = ParseImageText(text);
  EXPECT_EQ(parts.Image, "a.jww");
  EXPECT_EQ(parts.Numbers, std::vector<double>{144.5});
}

TEST(ParseImageText, NamesWithCommasAndBrokenNumbers) {
  const struct {
    const char* name;
    const char* text;
    const char* image;
    std::vector<double> numbers;
  } cases[] = {
      {"width and height", "^@BMpic.bmp,50,20", "pic.bmp", {50, 20}},
      {"bound image", "^@BM%temp%pic.bmp,50,20", "pic.bmp", {50, 20}},
      {"comma in the name", "^@BMa,b.jww,144.5", "a,b.jww", {144.5}},
      {"numbers in the name after a word", "^@BMa,5,x,7", "a,5,x", {7}},
      {"all numbers after the first comma", "^@BMa,5,7", "a", {5, 7}},
      {"last field not a number", "^@BMa,5,x", "a,5,x", {}},
      {"empty last field", "^@BMa,5,", "a,5,", {}},
      {"prefix alone", "^@BM", "", {}},
      {"commas alone", "^@BM,,", ",,", {}},
      {"no name", "^@BM,10", "", {10}},
      {"not an image text", "plain,10", "", {}},
  };
  // In "^@BMa,5,x,7" the field x ends the run of numbers, so 5 stays in the name and 7 is the one
  // number.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ImageTextParts parts = ParseImageText(c.text);
    EXPECT_EQ(parts.Image, c.image);
    EXPECT_EQ(parts.Numbers, c.numbers);
  }
}

// 400 KB of commas: each field is read once, however many there are (a
// parse that reads the rest again after every comma takes minutes here).
TEST(ParseImageText, ManyCommas) {
  std::string numbers = "^@BMx";
  // The single 2 comes first so that front() and back() show the order of the numbers, not just
  // their count.
  for (int i = 0; i < 200'000; ++i) numbers += i == 0 ? ",2" : ",1";
  const ImageTextParts parts = ParseImageText(numbers);
  EXPECT_EQ(parts.Image, "x");
  ASSERT_EQ(parts.Numbers.size(), 200'000u);
  EXPECT_EQ(parts.Numbers.front(), 2);
  EXPECT_EQ(parts.Numbers.back(), 1);

  // The last field no number: everything is the name.
  const std::string named = numbers + ",a";
  const ImageTextParts name = ParseImageText(named);
  // The 4 is the length of the prefix ^@BM.
  EXPECT_EQ(name.Image.size(), named.size() - 4);
  EXPECT_TRUE(name.Numbers.empty());
}

// Needs the prefix ^@BM%temp% at the very start and a comma after the name; without either the
// result is empty.
TEST(BoundImageName, UpToTheFirstComma) {
  const struct {
    const char* text;
    const char* name;
  } cases[] = {{"^@BM%temp%a.bmp,10", "a.bmp"}, {"^@BM%temp%a,b.bmp,10", "a"}, {"^@BM%temp%a.bmp", ""},
               {"^@BM%temp%,10", ""},           {"^@BMa.bmp,10", ""},         {" ^@BM%temp%a.bmp,10", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(BoundImageName(c.text), c.name);
  }
}

}  // namespace
}  // namespace zorvik::jww
