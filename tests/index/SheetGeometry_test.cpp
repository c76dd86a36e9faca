// The geometry of a printed sheet: lines, arcs and solids cut at its edge,
// and records placed by an insertion.
#include "index/SheetGeometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "index/SheetFixture.hpp"

namespace zorvik::index {
namespace {

using test::Circle;
using test::kA4;
using test::Line;
using test::OnSheet;
using test::Pen;

TEST(SheetGeometry, LinesAreCutAtTheSheetsEdge) {
  struct Case {
    const char* name;
    jww::Line line;
    bool kept;
    jww::Line cut;
  };
  const Case cases[] = {
      {"inside: as it was", Line(-10, -10, 10, 20), true, Line(-10, -10, 10, 20)},
      {"crosses the right edge", Line(100, 0, 200, 10), true, Line(100, 0, 148.5, 4.85)},
      {"crosses both sides", Line(-300, 50, 300, 50), true, Line(-148.5, 50, 148.5, 50)},
      {"crosses top and left", Line(-200, 0, -100, 200), true, Line(-148.5, 103, -147.5, 105)},
      {"on the edge", Line(148.5, -200, 148.5, 200), true, Line(148.5, -105, 148.5, 105)},
      {"wholly outside", Line(-705, 500, 377, 526), false, {}},
      {"outside across a corner", Line(140, 120, 160, 100), false, {}},
      {"not a number", Line(std::numeric_limits<double>::quiet_NaN(), 0, 1, 1), false, {}},
      // Far-away ends: the cut points come out on the edges all the same.
      {"from 1e18 away", Line(-1e18, 3, 300, 3), true, Line(-148.5, 3, 148.5, 3)},
      {"from 1e100 away, rising by 1", Line(-1e100, 0, 1e5, 1), true, Line(-148.5, 1, 148.5, 1)},
      {"both ends far away", Line(-1e20, 0, 1e17, 0), true, Line(-148.5, 0, 148.5, 0)},
      {"a diagonal from 1e18 away", Line(-1e18, -1e18, 100, 100), true, Line(-105, -105, 100, 100)},
      {"from one end of the doubles to the other", Line(-1.7e308, 1, 1.7e308, -1), true, Line(-148.5, 0, 148.5, 0)},
  };
  for (const Case& c : cases) {
    const std::optional<jww::Line> cut = CutLine(c.line, kA4);
    ASSERT_EQ(cut.has_value(), c.kept) << c.name;
    if (!c.kept) continue;
    const jww::Line& got = *cut;
    EXPECT_NEAR(got.StartX, c.cut.StartX, 1e-9) << c.name;
    EXPECT_NEAR(got.StartY, c.cut.StartY, 1e-9) << c.name;
    EXPECT_NEAR(got.EndX, c.cut.EndX, 1e-9) << c.name;
    EXPECT_NEAR(got.EndY, c.cut.EndY, 1e-9) << c.name;
  }
}

// A point of an arc at its parameter t.
std::pair<double, double> At(const jww::Arc& arc, double t) {
  const double ct = std::cos(arc.TiltAngle), st = std::sin(arc.TiltAngle);
  const double u = arc.Radius * std::cos(t), v = arc.Radius * arc.Flatness * std::sin(t);
  return {arc.CenterX + ct * u - st * v, arc.CenterY + st * u + ct * v};
}

bool OnEdge(std::pair<double, double> p) {
  return OnSheet(p) && (std::abs(std::abs(p.first) - 148.5) < 1e-9 || std::abs(std::abs(p.second) - 105) < 1e-9);
}

TEST(SheetGeometry, ArcsAreCutIntoTheArcsOnTheSheet) {
  jww::Arc ellipse = Circle(150, 0, 20);
  ellipse.Flatness = 0.1;  // its long axis along x reaches in; turned upright, it is off the sheet
  jww::Arc upright = ellipse;
  upright.TiltAngle = std::numbers::pi / 2;
  upright.CenterX = 160;
  jww::Arc arch = Circle(0, 20, 100);  // a half circle rising above the top edge: two feet
  arch.ArcAngle = std::numbers::pi, arch.FullCircle = 0;
  jww::Arc clockwise = arch;
  clockwise.StartAngle = std::numbers::pi, clockwise.ArcAngle = -std::numbers::pi;
  jww::Arc inside = Circle(0, 0, 50);
  const struct {
    const char* name;
    jww::Arc arc;
    std::size_t pieces;
  } cases[] = {
      {"a circle crossing the right edge", Circle(150, 0, 10), 1},
      {"a circle round a corner", Circle(148.5, 105, 10), 1},
      {"a circle crossing every edge", Circle(0, 0, 150), 4},
      {"a circle of radius 1e6 round the sheet", Circle(0, 0, 1e6), 0},
      {"a circle of radius 1e6 through the sheet", Circle(1e6, 0, 1e6), 1},
      {"a flat ellipse reaching in", ellipse, 1},
      {"the flat ellipse turned upright, off the sheet", upright, 0},
      {"an arch", arch, 2},
      {"the arch drawn clockwise", clockwise, 2},
      {"a circle inside", inside, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<jww::Arc> pieces = CutArc(c.arc, kA4);
    ASSERT_EQ(pieces.size(), c.pieces);
    for (const jww::Arc& piece : pieces) {
      if (piece.FullCircle != 0) {
        EXPECT_EQ(piece.Radius, 50) << "a circle on the sheet stays whole";
        continue;
      }
      EXPECT_GT(piece.ArcAngle, 0);
      for (int k = 0; k <= 16; ++k) EXPECT_TRUE(OnSheet(At(piece, piece.StartAngle + piece.ArcAngle * k / 16)));
      // A piece ends on the edge, or where the arc itself ends.
      const auto end = [&](double t) {
        const auto p = At(piece, t);
        const bool own = c.arc.FullCircle == 0 && (std::hypot(p.first - At(c.arc, c.arc.StartAngle).first,
                                                              p.second - At(c.arc, c.arc.StartAngle).second) < 1e-9 ||
                                                   std::hypot(p.first - At(c.arc, c.arc.StartAngle + c.arc.ArcAngle).first,
                                                              p.second - At(c.arc, c.arc.StartAngle + c.arc.ArcAngle).second) < 1e-9);
        return OnEdge(p) || own;
      };
      EXPECT_TRUE(end(piece.StartAngle));
      EXPECT_TRUE(end(piece.StartAngle + piece.ArcAngle));
    }
  }
}

// A solid across each edge in turn, and one round the whole sheet: what is
// left fills the part on the sheet, every corner of every piece on it.
TEST(SheetGeometry, ASolidIsCutAtEveryEdge) {
  const auto square = [](double left, double bottom, double right, double top) {
    jww::Solid s;
    s.Attr = Pen();
    s.StartX = s.Point3X = left, s.EndX = s.Point2X = right;
    s.StartY = s.EndY = bottom, s.Point2Y = s.Point3Y = top;
    return s;
  };
  jww::Solid diamond = square(0, 0, 0, 0);
  diamond.StartX = 130, diamond.StartY = 0, diamond.EndX = 140, diamond.EndY = -10;
  diamond.Point2X = 150, diamond.Point2Y = 0, diamond.Point3X = 140, diamond.Point3Y = 10;
  const struct {
    const char* name;
    jww::Solid solid;
    double area;  // of the part on the sheet
    std::size_t pieces;
  } cases[] = {
      {"across the left edge", square(-160, 0, -140, 10), 8.5 * 10, 1},
      {"across the right edge", square(140, 0, 160, 10), 8.5 * 10, 1},
      {"across the bottom edge", square(0, -120, 10, -100), 10 * 5, 1},
      {"across the top edge", square(0, 100, 10, 120), 10 * 5, 1},
      {"round the whole sheet", square(-200, -200, 200, 200), 297 * 210, 1},
      // Its right corner beyond the edge: the pentagon left is a
      // quadrilateral and a triangle.
      {"a diamond across the right edge", diamond, 200 - 1.5 * 1.5, 2},
      {"wholly beyond the right edge", square(150, 0, 160, 10), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<jww::Solid> pieces = CutSolid(c.solid, kA4);
    ASSERT_EQ(pieces.size(), c.pieces);
    double area = 0;
    for (const jww::Solid& s : pieces) {
      const std::pair<double, double> corners[] = {
          {s.StartX, s.StartY}, {s.EndX, s.EndY}, {s.Point2X, s.Point2Y}, {s.Point3X, s.Point3Y}};
      double twice = 0;
      for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(OnSheet(corners[i])) << corners[i].first << ", " << corners[i].second;
        const auto& next = corners[(i + 1) % 4];
        twice += corners[i].first * next.second - next.first * corners[i].second;
      }
      area += std::abs(twice) / 2;
    }
    EXPECT_NEAR(area, c.area, 1e-9);
  }
}

// An arc placed by any map is the arc the map makes of it: the points along
// the placed arc are the original's mapped, from the other end when the map
// mirrors.
TEST(SheetGeometry, AnArcPlacedIsTheArcTheMapMakes) {
  const double pi = std::numbers::pi;
  jww::Arc arc = Circle(3, 4, 10);
  arc.FullCircle = 0, arc.Flatness = 0.5, arc.TiltAngle = pi / 6, arc.StartAngle = pi / 4, arc.ArcAngle = pi / 2;
  const struct {
    const char* name;
    jww::Transform m;
    bool mirrors;
  } cases[] = {
      {"moved", {1, 0, 0, 1, 5, -7}, false},
      {"turned a quarter and doubled", {0, 2, -2, 0, 0, 0}, false},
      {"stretched along x", {3, 0, 0, 1, 0, 0}, false},
      {"sheared", {1, 0, 0.5, 1, 0, 0}, false},
      {"mirrored in the y axis", {-1, 0, 0, 1, 0, 0}, true},
      {"mirrored in the x axis and stretched", {2, 0, 0, -1, 1, 1}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const jww::Arc placed = PlaceRecord(arc, c.m);
    EXPECT_GT(placed.Radius, 0);
    EXPECT_LE(placed.Flatness, 1);
    EXPECT_NEAR(placed.ArcAngle, arc.ArcAngle, 1e-12);
    for (int k = 0; k <= 8; ++k) {
      const auto [x, y] = At(placed, placed.StartAngle + placed.ArcAngle * k / 8);
      const auto [ox, oy] = At(arc, arc.StartAngle + arc.ArcAngle * (c.mirrors ? 8 - k : k) / 8);
      const jww::Vec expected = c.m({ox, oy});
      EXPECT_NEAR(x, expected.x, 1e-9) << k;
      EXPECT_NEAR(y, expected.y, 1e-9) << k;
    }
  }
}

// The insertion whose placement is a map, when an insertion can place so:
// a move, a turn and a scale along each turned axis, mirrored or not.
TEST(SheetGeometry, TheInsertionThatPlacesAsAMapDoes) {
  const double inf = std::numeric_limits<double>::infinity();
  const auto placing = [](double x, double y, double sx, double sy, double angle) {
    return jww::PlacementOf(jww::BlockInsert{Pen(), x, y, sx, sy, angle, 1});
  };
  const struct {
    const char* name;
    jww::Transform m;
    bool places;
  } cases[] = {
      {"moved, turned and scaled", placing(5, 6, 2, 3, 0.5), true},
      {"mirrored", placing(1, 2, 2, -2, 1), true},
      {"mirrored along x", placing(0, 0, -1, 1, 0), true},
      {"the first axis scaled to nothing: the turn from the second", placing(0, 0, 0, 2, 0.3), true},
      {"sheared", {1, 0, 0.5, 1, 0, 0}, false},
      {"not finite", {inf, 0, 0, 1, 0, 0}, false},
  };
  const jww::BlockInsert insert{Pen(1, 2), 0, 0, 1, 1, 0, 7};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<jww::BlockInsert> placed = InsertPlacing(insert, c.m);
    ASSERT_EQ(placed.has_value(), c.places);
    if (!placed) continue;
    EXPECT_EQ(placed->BlockNumber, 7);
    EXPECT_EQ(placed->Attr.PenColor, 2);
    const jww::Transform got = jww::PlacementOf(*placed);
    for (const jww::Vec p : {jww::Vec{0, 0}, jww::Vec{1, 0}, jww::Vec{0, 1}}) {
      EXPECT_NEAR(got(p).x, c.m(p).x, 1e-12);
      EXPECT_NEAR(got(p).y, c.m(p).y, 1e-12);
    }
  }
}

}  // namespace
}  // namespace zorvik::index
