// Drawings put into the cells of an index drawing: each drawing's sheet fitted
// into the image area the cell grid gave its cell.
#include "index/Embed.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "index/IndexDrawing.hpp"
#include "support/TempDir.hpp"

namespace zorvik::index {
namespace {

TEST(Embed, SheetFitsTheAreaCentredWithItsAspect) {
  struct Case {
    const char* name;
    Area sheet, area;
    double scale, x, y;
  };
  const Case cases[] = {
      {"wide sheet: the width decides", {-150, -50, 300, 100}, {0, 0, 30, 30}, 0.1, 15, 15},
      {"tall sheet: the height decides", {-50, -100, 100, 200}, {10, 20, 100, 40}, 0.2, 60, 40},
      {"sheet off the origin", {0, 0, 100, 100}, {0, 0, 10, 10}, 0.1, 0, 0},
  };
  for (const Case& c : cases) {
    const jww::BlockInsert insert = FitSheet(c.sheet, c.area);
    EXPECT_DOUBLE_EQ(insert.ScaleX, c.scale) << c.name;
    EXPECT_DOUBLE_EQ(insert.ScaleY, c.scale) << c.name;
    EXPECT_DOUBLE_EQ(insert.X, c.x) << c.name;
    EXPECT_DOUBLE_EQ(insert.Y, c.y) << c.name;
  }
  const Area a3 = SheetArea(3);
  EXPECT_EQ(a3.Left, -210);
  EXPECT_EQ(a3.Bottom, -148.5);
  EXPECT_EQ(a3.Width, 420);
  EXPECT_EQ(a3.Height, 297);
}

}  // namespace
}  // namespace zorvik::index
