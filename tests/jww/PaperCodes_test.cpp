#include "jww/PaperCodes.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace zorvik::jww {
namespace {

TEST(SheetOfPaperCode, EveryCodeAndTheFallback) {
  const struct {
    std::int32_t code;
    double width, height;
  } cases[] = {{0, 1189, 841},    {1, 841, 594},    {2, 594, 420},       {3, 420, 297},
               {4, 297, 210},     {8, 1682, 1189},  {9, 2378, 1682},     {10, 3364, 2378},
               {11, 4756, 3364},  {12, 10000, 7073}, {13, 50000, 35366}, {14, 100000, 70732},
               // No sheet of its own: A1, as a drawing without a paper choice.
               {5, 841, 594},     {6, 841, 594},    {7, 841, 594},       {15, 841, 594},
               {-1, 841, 594}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(SheetOfPaperCode(c.code).Width, c.width);
    EXPECT_EQ(SheetOfPaperCode(c.code).Height, c.height);
  }
}

// A height equal to a limit takes that limit's code; the next double above
// it takes the next sheet's.
TEST(PaperCodeForHeight, LimitsAreInclusive) {
  struct Step {
    double limit;
    std::int32_t atLimit, above;
  };
  const Step ladder[] = {{210, 4, 3},  {297, 3, 2},   {420, 2, 1},    {594, 1, 0},
                         {841, 0, 8},  {1189, 8, 9},  {1682, 9, 10},  {2378, 10, 11},
                         {3364, 11, 12}, {7073, 12, 13}, {35366, 13, 14}};
  for (const Step& s : ladder) {
    EXPECT_EQ(PaperCodeForHeight(s.limit), s.atLimit) << s.limit;
    EXPECT_EQ(PaperCodeForHeight(std::nextafter(s.limit, 1e9)), s.above) << s.limit;
  }
  EXPECT_EQ(PaperCodeForHeight(0.0), 4);
  EXPECT_EQ(PaperCodeForHeight(1e300), 14);
}

}  // namespace
}  // namespace zorvik::jww
