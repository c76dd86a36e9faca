// What every output takes from the primitives alike: a dot's length, an
// image frame's name, a text's width and its lines, a primitive mapped.
#include "render/Primitives.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zorvik::render {
namespace {

TEST(Primitives, ADotIsAThousandthOfTheLongerSideUnlessTheHeadSaysOtherwise) {
  EXPECT_DOUBLE_EQ(DotLength({{420, 297}, 0, {}}), 0.42);
  EXPECT_DOUBLE_EQ(DotLength({{420, 297}, 0, {2, 0, 0, -2, 5, 5}}), 0.84);  // as the frame maps it
  EXPECT_DOUBLE_EQ(DotLength({{420, 297}, 0, {8, 0, 0, 8, 0, 0}, 1.5}), 1.5);
  EXPECT_DOUBLE_EQ(DotLength({{0, 0}, 0, {}}), 0.4);  // a sheet without size
}

TEST(Primitives, TextsAreMeasuredAndWrappedBetweenCharacters) {
  EXPECT_DOUBLE_EQ(Ems("ab"), 1.2);
  EXPECT_DOUBLE_EQ(Ems("図面"), 2);
  EXPECT_DOUBLE_EQ(Ems("\xF0\x9F\x98\x80"), 1);  // one character, four bytes
  const struct {
    const char* name;
    std::string text;
    double ems;
    std::string mark;
    std::vector<std::string> lines;
  } cases[] = {
      {"fits", "図面", 2, "", {"図面"}},
      {"between characters", "図面A", 2, "", {"図面", "A"}},
      {"a character wider than the line stands alone", "図面", 0.5, "", {"図", "面"}},
      {"after the mark in the line's last half", "a.jww、b.jww、c.jww", 9, "、", {"a.jww、b.jww、", "c.jww"}},
      {"not after a mark in the first half", "a、bcdefghijk", 4, "、", {"a、bcde", "fghijk"}},
      {"never inside a character of four bytes", "a\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 1.5, "",
       {"a", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapInEms(c.text, c.ems, c.mark), c.lines) << c.name;
}

TEST(Primitives, TheNameOfAnImageFrameIsCentredAsLargeAsItFits) {
  // 100 wide, 50 high, y upwards.
  const ImageFrame frame{{Vec{0, 0}, {100, 0}, {100, 50}, {0, 50}}, 0, "ab"};
  const PlacedName name = NameOf(frame);
  EXPECT_DOUBLE_EQ(name.Height, 5);  // a tenth of the height: the width would allow 66
  EXPECT_DOUBLE_EQ(name.At.x, 50);
  EXPECT_DOUBLE_EQ(name.At.y, 25 - 0.35 * 5);  // its base line a little below the centre
  EXPECT_DOUBLE_EQ(NameOf({frame.Corners, 0, std::string(30, 'a')}).Height, 80.0 / (30 * 0.6));  // or the width
}

TEST(Primitives, AMappedLabelKeepsItsHeightAlongItsUprightDirection) {
  const Label label{{1, 2}, {11, 2}, {1, 0}, {0, 1}, 3, 0, "", "A"};
  const Transform m{2, 0, 0, -4, 10, 20};  // twice as wide, four times as high, y turned
  const Label mapped = std::get<Label>(Mapped(label, m));
  EXPECT_DOUBLE_EQ(mapped.Start.x, 12);
  EXPECT_DOUBLE_EQ(mapped.Start.y, 12);
  EXPECT_DOUBLE_EQ(mapped.End.x, 32);
  EXPECT_DOUBLE_EQ(mapped.Height, 12);
  EXPECT_DOUBLE_EQ(mapped.Up.y, -4);
  const EllipseArc arc = std::get<EllipseArc>(Mapped(EllipseArc{{1, 0, 0, 1, 3, 4}, 0, 1, false, 7}, m));
  EXPECT_DOUBLE_EQ(arc.Shape.e, 16);
  EXPECT_DOUBLE_EQ(arc.Shape.f, 4);
  EXPECT_EQ(arc.Pen, 7u);
}

}  // namespace
}  // namespace zorvik::render
