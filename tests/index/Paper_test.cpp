/*
 * Checks the list of papers by position, by name and from a paper back to its position. The list
 * holds 13 sheets, each landscape first and then portrait, so sheet i stands at 2i and 2i + 1. The
 * lookups differ on bad input: a position outside the list falls back to A1 landscape, while an
 * unknown name gives no paper and an unlisted paper gives -1.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "index/Paper.hpp"

namespace zorvik::index {
namespace {

TEST(PaperAt, EveryRowOfThePaperList) {
  struct Row {
    const char* item;
    double width, height;
    std::int32_t code;
  };
  // In these rows the code is that of the smallest A sheet in landscape that holds the paper, with
  // 8 and 9 for those too large for A0. A4 portrait is 297 high, more than the 210 of A4
  // landscape, so it has A3's code 3.
  const Row rows[] = {
      {"A0 landscape", 1189, 841, 0}, {"A0 portrait", 841, 1189, 8},  {"A1 landscape", 841, 594, 1},
      {"A1 portrait", 594, 841, 0},   {"A2 landscape", 594, 420, 2},  {"A2 portrait", 420, 594, 1},
      {"A3 landscape", 420, 297, 3},  {"A3 portrait", 297, 420, 2},   {"A4 landscape", 297, 210, 4},
      {"A4 portrait", 210, 297, 3},   {"A5 landscape", 210, 148, 4},  {"A5 portrait", 148, 210, 4},
      {"B0 landscape", 1456, 1028, 8}, {"B0 portrait", 1028, 1456, 9}, {"B1 landscape", 1028, 728, 0},
      {"B1 portrait", 728, 1028, 8},  {"B2 landscape", 728, 514, 1},  {"B2 portrait", 514, 728, 0},
      {"B3 landscape", 514, 364, 2},  {"B3 portrait", 364, 514, 1},   {"B4 landscape", 364, 257, 3},
      {"B4 portrait", 257, 364, 2},   {"B5 landscape", 257, 182, 4},  {"B5 portrait", 182, 257, 3},
      {"B6 landscape", 182, 128, 4},  {"B6 portrait", 128, 182, 4},
  };
  ASSERT_EQ(std::size(rows), 26u);
  for (std::int32_t i = 0; i < 26; ++i) {
    const Paper& paper = PaperAt(i);
    EXPECT_EQ(paper.Width, rows[i].width) << i << " " << rows[i].item;
    EXPECT_EQ(paper.Height, rows[i].height) << i << " " << rows[i].item;
    EXPECT_EQ(paper.Code, rows[i].code) << i << " " << rows[i].item;
  }
}

TEST(PaperAt, NoSelectionOrPastTheEndGivesA1Landscape) {
  // Both sides of the range: -1 and 26 are the nearest positions outside 0 to 25.
  for (std::int32_t index : {-1, std::numeric_limits<std::int32_t>::min(), 26, 1000}) {
    const Paper& paper = PaperAt(index);
    EXPECT_EQ(paper.Width, 841.0) << index;
    EXPECT_EQ(paper.Height, 594.0) << index;
    EXPECT_EQ(paper.Code, 1) << index;
  }
}

// zorvik-cli's names in either letter case and the window's items, in the
// order of the list; nothing else names a paper.
TEST(PaperNamed, EveryPaperInBothSpellings) {
  const char* sheets[] = {"A0", "A1", "A2", "A3", "A4", "A5", "B0", "B1", "B2", "B3", "B4", "B5", "B6"};
  for (std::int32_t i = 0; i < 13; ++i) {
    const std::string sheet = sheets[i];
    SCOPED_TRACE(sheet);
    for (const std::string& name : {sheet + "L", sheet + "l", sheet + "横"}) EXPECT_EQ(PaperNamed(name), PaperAt(2 * i)) << name;
    for (const std::string& name : {sheet + "P", sheet + "p", sheet + "縦"}) EXPECT_EQ(PaperNamed(name), PaperAt(2 * i + 1)) << name;
    EXPECT_EQ(PositionOf(PaperAt(2 * i + 1)), 2 * i + 1);
  }
  // Near misses: a sheet that is not listed, no orientation, or more than one.
  for (const char* name : {"A6L", "A4", "A4LL", "a4横L", "", "A4æ¨"}) EXPECT_EQ(PaperNamed(name), std::nullopt) << name;
  // Several listed papers share code 4, so a matching code alone must not find a position.
  EXPECT_EQ(PositionOf(Paper{"C4L", "C4横", 324, 229, 4}), -1);
}

}  // namespace
}  // namespace zorvik::index
