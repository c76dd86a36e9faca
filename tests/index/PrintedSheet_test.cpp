// What an embedded drawing keeps of itself: what its printed sheet shows.
#include "index/PrintedSheet.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

#include "index/SheetFixture.hpp"
#include "jww/Entities.hpp"
#include "support/Documents.hpp"

namespace zorvik::index {
namespace {

using test::Circle;
using test::kA4;
using test::Line;
using test::OnSheet;
using test::Pen;

// Every layer and layer group shown, paper A4: the sheet -148.5..148.5 x
// -105..105.
jww::Document Drawing() {
  // State 2 everywhere is the starting point from which a test hides a group or layer by setting
  // it to 0. PaperSize 4 goes with the landscape area in kA4.
  jww::Document doc = test::SizedDocument();
  for (jww::LayerGroup& group : doc.LayerGroups) group.State = 2;
  for (jww::Layer& layer : doc.Layers) layer.State = 2;
  doc.Header.PaperSize = 4;
  return doc;
}

// The lines left, in order, as their start x.
std::vector<double> StartsOf(const jww::EntityArrays& arrays, std::int32_t count) {
  // The count is the caller's, from the header or the definition. at() throws when it runs past
  // the list, or when an entry points past the records that are left.
  std::vector<double> starts;
  for (std::int32_t k = 0; k < count; ++k) {
    const jww::EntityRef& ref = arrays.EntityList.at(static_cast<std::size_t>(k));
    if (ref.Kind == jww::entLine) starts.push_back(arrays.Lines.at(static_cast<std::size_t>(ref.Index)).StartX);
  }
  return starts;
}

TEST(PrintedSheet, WhatThePrintoutLeavesOut) {
  // Each line's start x names it; 0 and 100 print.
  jww::Document doc = Drawing();
  doc.LayerGroups.at(3).State = 0;
  // Layers lie in one flat array, 16 to a group: group 2, layer 5 is entry 37, the one the line
  // starting at 2 is drawn on.
  doc.Layers.at(2 * 16 + 5).State = 0;
  test::AddEntity(doc, Line(0, 0, 1, 1));
  test::AddEntity(doc, Line(1, 0, 1, 1, Pen(1, 1, 3, 0)));  // hidden layer group
  test::AddEntity(doc, Line(2, 0, 1, 1, Pen(1, 1, 2, 5)));  // hidden layer
  test::AddEntity(doc, Line(3, 0, 1, 1, Pen(9, 1)));        // auxiliary line type
  test::AddEntity(doc, Line(4, 0, 1, 1, Pen(1, 9)));        // auxiliary colour
  test::AddEntity(doc, Line(100, 0, 1, 1, Pen(1, 1, 2, 4)));  // shown layer of the same group
  jww::Point temporary;
  temporary.Attr = Pen();
  temporary.Temporary = 1;
  test::AddEntity(doc, temporary);
  jww::Point kept = temporary;
  kept.Temporary = 0;
  kept.X = 7;
  test::AddEntity(doc, kept);
  jww::Text text;
  text.Attr = Pen(9, 2);  // a text has no line type: it prints
  text.Text = "T";
  test::AddEntity(doc, text);
  text.Attr = Pen(1, 9);  // but not in the auxiliary colour
  test::AddEntity(doc, text);

  // The same rules inside a block definition.
  jww::BlockDefinition& def = test::AddBlockDef(doc, "part");
  def.Number = 1;
  test::AddMember(def, Line(10, 0, 1, 1));
  test::AddMember(def, Line(11, 0, 1, 1, Pen(9, 1)));
  test::AddMember(def, Line(12, 0, 1, 1, Pen(1, 1, 3, 0)));
  // The insert goes because of its own hidden group. The definition it places stays, and its
  // members are sorted out separately.
  jww::BlockInsert hiddenInsert;
  hiddenInsert.Attr = Pen(1, 1, 3, 0);
  hiddenInsert.BlockNumber = 1;
  test::AddEntity(doc, hiddenInsert);

  LeaveOutUnprinted(doc);
  EXPECT_EQ(StartsOf(doc, doc.Header.EntityCount), (std::vector<double>{0, 100}));
  // Of eleven entities, two lines, one point and one text remain. Header count, list and record
  // arrays must all shrink together.
  ASSERT_EQ(doc.Header.EntityCount, 4);
  EXPECT_EQ(doc.EntityList.size(), 4u);
  EXPECT_EQ(doc.Lines.size(), 2u);
  ASSERT_EQ(doc.Points.size(), 1u);
  EXPECT_EQ(doc.Points[0].X, 7);
  ASSERT_EQ(doc.Texts.size(), 1u);
  EXPECT_EQ(doc.Texts[0].Attr.PenColor, 2);
  EXPECT_EQ(doc.Blocks.size(), 0u);
  EXPECT_EQ(StartsOf(doc.BlockDefs[0], doc.BlockDefs[0].EntityCount), (std::vector<double>{10}));
  EXPECT_EQ(doc.BlockDefs[0].Lines.size(), 1u);
}

TEST(PrintedSheet, TheAuxiliaryLineTypeOfEachKindThatHasOne) {
  // A point's pen style 100 marks a symbol, which has no line type.
  jww::Point point;
  point.Attr = Pen(9);
  jww::Point mark;
  mark.Attr = Pen(100);
  mark.Code = 3;
  jww::Arc arc;
  arc.Attr = Pen(9);
  arc.Radius = 5;
  jww::Dimension dim;
  dim.Attr = Pen(9);
  dim.Line = Line(0, 0, 10, 0, Pen(9));
  const struct {
    const char* name;
    std::function<void(jww::Document&)> add;
    bool kept;
  } cases[] = {
      {"a line", [](jww::Document& d) { test::AddEntity(d, Line(0, 0, 1, 1, Pen(9))); }, false},
      {"an arc", [&](jww::Document& d) { test::AddEntity(d, arc); }, false},
      {"a dimension", [&](jww::Document& d) { test::AddEntity(d, dim); }, false},
      {"a point", [&](jww::Document& d) { test::AddEntity(d, point); }, false},
      {"a point mark", [&](jww::Document& d) { test::AddEntity(d, mark); }, true},
  };
  for (const auto& c : cases) {
    jww::Document doc = Drawing();
    c.add(doc);
    LeaveOutUnprinted(doc);
    EXPECT_EQ(doc.Header.EntityCount, c.kept ? 1 : 0) << c.name;
  }
}

TEST(PrintedSheet, AListInAnyOrderKeepsItsOrder) {
  // Readers list each array in order; a list that runs backwards, or names
  // a record twice, keeps its order and its records all the same.
  for (const std::vector<std::int32_t>& order : {std::vector<std::int32_t>{0, 1, 2, 3}, {3, 2, 1, 0}, {2, 2, 0, 3}}) {
    jww::Document doc = Drawing();
    // Record i starts at x = i, so an index in the order is also the start x expected back. Record
    // 1 alone has line type 9 and must go.
    for (double x : {0, 1, 2, 3}) test::AddRecord(doc, Line(x, 0, 1, 1, Pen(x == 1 ? 9 : 1)));
    doc.EntityList.clear();
    for (std::int32_t i : order) doc.EntityList.push_back({jww::entLine, i});
    doc.Header.EntityCount = static_cast<std::int32_t>(order.size());
    LeaveOutUnprinted(doc);
    std::vector<double> expected;
    // The order 3, 2, 1, 0 gives 3, 2, 0; the order 2, 2, 0, 3 comes back unchanged. Taking out
    // record 1 must not leave the entries for 2 and 3 pointing at another line.
    for (std::int32_t i : order)
      if (i != 1) expected.push_back(i);
    EXPECT_EQ(StartsOf(doc, doc.Header.EntityCount), expected);
  }
}

TEST(PrintedSheet, SolidsAreCutAndTextsStayWhole) {
  jww::Document doc = Drawing();
  jww::Solid square;  // 140..160 x 0..10 across the right edge
  square.Attr = Pen();
  square.StartX = square.Point3X = 140;
  square.EndX = square.Point2X = 160;
  square.Point2Y = square.Point3Y = 10;
  test::AddEntity(doc, square);
  jww::Solid diamond = square;  // its right corner beyond the edge: a pentagon stays
  diamond.StartX = 130, diamond.StartY = 0, diamond.EndX = 140, diamond.EndY = -10;
  diamond.Point2X = 150, diamond.Point2Y = 0, diamond.Point3X = 140, diamond.Point3Y = 10;
  test::AddEntity(doc, diamond);
  jww::Solid off = square;
  off.StartX = off.Point3X = 150;
  test::AddEntity(doc, off);

  jww::Text text;
  text.Attr = Pen();
  text.StartX = -160;
  text.EndX = -140;
  text.SizeY = 5;
  test::AddEntity(doc, text);
  text.StartX = 0, text.EndX = 20, text.StartY = text.EndY = -108;  // its characters rise onto the sheet
  test::AddEntity(doc, text);
  text.StartY = text.EndY = -116;
  test::AddEntity(doc, text);

  jww::Dimension dim;
  dim.Attr = Pen();
  dim.Line = Line(100, 0, 200, 0);
  dim.Text.StartX = 150, dim.Text.EndX = 160, dim.Text.SizeY = 3;
  test::AddEntity(doc, dim);
  dim.Line = Line(200, 0, 300, 0);
  test::AddEntity(doc, dim);

  CutToSheet(doc, kA4);
  // The square's part, and the pentagon as a quadrilateral and a triangle.
  ASSERT_EQ(doc.Solids.size(), 3u);
  ASSERT_EQ(doc.Texts.size(), 2u);
  EXPECT_EQ(doc.Texts[0].StartX, -160) << "a text that crosses the edge stays whole";
  EXPECT_EQ(doc.Texts[1].StartY, -108);
  ASSERT_EQ(doc.Dimensions.size(), 1u) << "the dimension wholly outside goes";
  EXPECT_EQ(doc.Dimensions[0].Line.StartX, 100);
  EXPECT_EQ(doc.Dimensions[0].Line.EndX, 148.5) << "a dimension's line is cut";
  EXPECT_EQ(doc.Header.EntityCount, 6);
}

TEST(PrintedSheet, AListInAnyOrderTakesThePiecesInItsPlace) {
  // The arch in two pieces between two lines, the list running forwards
  // and backwards.
  for (const bool backwards : {false, true}) {
    jww::Document doc = Drawing();
    jww::Arc arch = Circle(0, 20, 100);
    arch.ArcAngle = std::numbers::pi, arch.FullCircle = 0;
    test::AddRecord(doc, Line(1, 0, 2, 0));
    test::AddRecord(doc, Line(3, 0, 4, 0));
    test::AddRecord(doc, arch);
    doc.EntityList = {{jww::entLine, backwards ? 1 : 0}, {jww::entArc, 0}, {jww::entLine, backwards ? 0 : 1}};
    doc.Header.EntityCount = 3;
    CutToSheet(doc, kA4);
    ASSERT_EQ(doc.Header.EntityCount, 4);
    std::vector<std::int32_t> kinds;
    for (const jww::EntityRef& ref : doc.EntityList) kinds.push_back(ref.Kind);
    EXPECT_EQ(kinds, (std::vector<std::int32_t>{jww::entLine, jww::entArc, jww::entArc, jww::entLine}));
    EXPECT_EQ(doc.Lines.at(static_cast<std::size_t>(doc.EntityList[0].Index)).StartX, backwards ? 3 : 1);
    EXPECT_NE(doc.EntityList[1].Index, doc.EntityList[2].Index);
    EXPECT_EQ(doc.Arcs.size(), 2u);
  }
}

TEST(PrintedSheet, AnInsertThatReachesBeyondTheSheetIsExpandedAndCut) {
  jww::Document doc = Drawing();
  jww::BlockDefinition& inner = test::AddBlockDef(doc, "inner");
  inner.Number = 2;
  test::AddMember(inner, Line(0, 0, 10, 0));
  jww::BlockDefinition& outer = test::AddBlockDef(doc, "outer");
  outer.Number = 1;
  test::AddMember(outer, Line(-500, 0, -490, 0));  // the definition's members themselves stay whole
  jww::BlockInsert nested;
  nested.Attr = Pen();
  nested.BlockNumber = 2;
  nested.ScaleX = nested.ScaleY = 1;
  nested.X = 20;
  test::AddMember(outer, nested);

  // outer holds -500..-490 and 20..30 along x; placed, its box spans the
  // sheet even when neither part reaches it.
  jww::BlockInsert insert = nested;
  insert.BlockNumber = 1;
  const double pi = std::numbers::pi;
  const struct {
    const char* name;
    double x, y, scaleX, scaleY, angle, nestedAngle;
    std::int32_t kept;  // the insert that stays: 1 outer, 2 the nested, 0 none
    std::size_t lines;  // the lines the expanded part leaves
  } cases[] = {
      {"the nested insert on the sheet whole stays an insert", 100, 0, 1, 1, 0, 0, 2, 0},
      {"the nested part reaches beyond: cut", 120, 0, 1, 1, 0, 0, 0, 1},
      {"both parts off the sheet", 130, 0, 1, 1, 0, 0, 0, 0},
      {"scaled down onto the sheet whole", 130, 0, 0.5, 0.5, 0, 0, 1, 0},
      {"turned a half turn across the left edge", -120, 0, 1, 1, pi, 0, 0, 1},
      {"turned a quarter turn across the top edge", 0, 80, 1, 1, pi / 2, 0, 0, 1},
      {"turned a quarter turn off the sheet", 0, 90, 1, 1, pi / 2, 0, 0, 0},
      {"stretched, the nested insert on the sheet", 50, 0, 2, 1, pi / 4, 0, 2, 0},
      {"stretched and the nested turned: no insert places it so", 50, 0, 2, 1, 0, pi / 4, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    jww::Document copy = doc;
    copy.BlockDefs[1].Blocks[0].Angle = c.nestedAngle;
    insert.X = c.x, insert.Y = c.y, insert.ScaleX = c.scaleX, insert.ScaleY = c.scaleY, insert.Angle = c.angle;
    test::AddEntity(copy, insert);
    CutToSheet(copy, kA4);
    ASSERT_EQ(copy.Blocks.size(), c.kept ? 1u : 0u);
    ASSERT_EQ(copy.Lines.size(), c.lines);
    EXPECT_EQ(copy.BlockDefs[1].Lines[0].StartX, -500);
    if (c.kept == 2) {
      // The nested insert, placed as the two placements together place it.
      const jww::Transform m = jww::PlacementOf(copy.Blocks[0]);
      const jww::Transform both = jww::PlacementOf(insert) * jww::PlacementOf(copy.BlockDefs[1].Blocks[0]);
      for (const double x : {0.0, 10.0}) {
        EXPECT_NEAR(m({x, 0}).x, both({x, 0}).x, 1e-9);
        EXPECT_NEAR(m({x, 0}).y, both({x, 0}).y, 1e-9);
        EXPECT_TRUE(OnSheet({m({x, 0}).x, m({x, 0}).y}));
      }
    } else if (c.kept == 1) {
      EXPECT_EQ(copy.Blocks[0].BlockNumber, 1);
    }
    for (const jww::Line& line : copy.Lines) {
      EXPECT_TRUE(OnSheet({line.StartX, line.StartY}));
      EXPECT_TRUE(OnSheet({line.EndX, line.EndY}));
    }
  }
  // 120: the nested line runs 140..150 and is cut at the edge.
  jww::Document cut = doc;
  insert.X = 120, insert.Y = 0, insert.ScaleX = insert.ScaleY = 1, insert.Angle = 0;
  test::AddEntity(cut, insert);
  CutToSheet(cut, kA4);
  ASSERT_EQ(cut.Lines.size(), 1u);
  EXPECT_EQ(cut.Lines[0].StartX, 140);
  EXPECT_EQ(cut.Lines[0].EndX, 148.5);
}

TEST(PrintedSheet, AValueThatIsNotFiniteCostsItsEntityAlone) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  jww::Document doc = Drawing();
  jww::BlockDefinition& part = test::AddBlockDef(doc, "part");
  part.Number = 1;
  for (int k = 0; k < 100; ++k) test::AddMember(part, Line(k, 0, k, 10));
  test::AddMember(part, Line(nan, 0, 1, 1));
  jww::Arc arc = Circle(0, 0, 5);
  arc.StartAngle = inf;
  test::AddMember(part, arc);
  jww::BlockDefinition& holder = test::AddBlockDef(doc, "holder");
  holder.Number = 2;
  jww::BlockInsert nested;
  nested.BlockNumber = 1;
  nested.ScaleX = nan, nested.ScaleY = 1;
  test::AddMember(holder, nested);  // a nested insert with a scale that is not a number
  test::AddMember(holder, Line(0, 0, 1, 1));
  jww::BlockInsert insert;
  insert.Attr = Pen();
  insert.BlockNumber = 1;
  insert.ScaleX = insert.ScaleY = 1;
  test::AddEntity(doc, insert);
  insert.BlockNumber = 2;
  test::AddEntity(doc, insert);

  EXPECT_EQ(LeaveOutUnprinted(doc), 3u);
  EXPECT_EQ(doc.BlockDefs[0].EntityCount, 100);
  EXPECT_EQ(doc.BlockDefs[1].EntityCount, 1) << "the holder keeps its line";
  CutToSheet(doc, kA4);
  EXPECT_EQ(doc.Blocks.size(), 2u) << "both inserts still show their good members";
}

// Every field of a text that is not finite, in turn, costs that text: at
// the top level it is counted, and in a block definition it is left out of
// the definition as well.
TEST(PrintedSheet, ATextWithAnyFieldNotFiniteIsLeftOut) {
  using Field = double jww::Text::*;
  const struct {
    const char* name;
    Field field;
  } fields[] = {
      {"StartX", &jww::Text::StartX}, {"StartY", &jww::Text::StartY}, {"EndX", &jww::Text::EndX},
      {"EndY", &jww::Text::EndY},     {"SizeX", &jww::Text::SizeX},   {"SizeY", &jww::Text::SizeY},
      {"Spacing", &jww::Text::Spacing}, {"Angle", &jww::Text::Angle},
  };
  jww::Text good;
  good.Attr = Pen();
  good.EndX = 10, good.SizeX = good.SizeY = 2;
  good.Text = "T";
  for (const auto& f : fields) {
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
      SCOPED_TRACE(std::string(f.name) + " " + std::to_string(bad));
      jww::Text text = good;
      text.*f.field = bad;
      jww::Document doc = Drawing();
      test::AddEntity(doc, text);
      test::AddEntity(doc, good);
      jww::BlockDefinition& def = test::AddBlockDef(doc, "part");
      def.Number = 1;
      test::AddMember(def, text);
      test::AddMember(def, good);
      EXPECT_EQ(LeaveOutUnprinted(doc), 2u);
      EXPECT_EQ(doc.Header.EntityCount, 1);
      EXPECT_EQ(doc.BlockDefs[0].EntityCount, 1);
      EXPECT_EQ(doc.BlockDefs[0].Texts.size(), 1u);
      for (const jww::Text& kept : doc.BlockDefs[0].Texts) EXPECT_TRUE(std::isfinite(kept.*f.field));
    }
  }
}

}  // namespace
}  // namespace zorvik::index
