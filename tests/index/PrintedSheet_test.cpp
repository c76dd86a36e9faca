// What an embedded drawing keeps of itself: what its printed sheet shows.
#include "index/PrintedSheet.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

#include "support/Documents.hpp"

namespace zorvik::index {
namespace {

// Every layer and layer group shown, paper A4: the sheet -148.5..148.5 x
// -105..105.
jww::Document Drawing() {
  jww::Document doc = test::SizedDocument();
  for (jww::LayerGroup& group : doc.LayerGroups) group.State = 2;
  for (jww::Layer& layer : doc.Layers) layer.State = 2;
  doc.Header.PaperSize = 4;
  return doc;
}

const Area kA4{-148.5, -105, 297, 210};

jww::Attributes Pen(std::uint8_t style = 1, std::uint16_t color = 1, std::uint16_t group = 0,
                    std::uint16_t layer = 0) {
  jww::Attributes attr;
  attr.PenStyle = style;
  attr.PenColor = color;
  attr.LayerGroup = group;
  attr.Layer = layer;
  return attr;
}

jww::Line Line(double x1, double y1, double x2, double y2, jww::Attributes attr = Pen()) {
  return {attr, x1, y1, x2, y2};
}

// The lines left, in order, as their start x.
std::vector<double> StartsOf(const jww::EntityArrays& arrays, std::int32_t count) {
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
  jww::BlockInsert hiddenInsert;
  hiddenInsert.Attr = Pen(1, 1, 3, 0);
  hiddenInsert.BlockNumber = 1;
  test::AddEntity(doc, hiddenInsert);

  LeaveOutUnprinted(doc);
  EXPECT_EQ(StartsOf(doc, doc.Header.EntityCount), (std::vector<double>{0, 100}));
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
    for (double x : {0, 1, 2, 3}) test::AddRecord(doc, Line(x, 0, 1, 1, Pen(x == 1 ? 9 : 1)));
    doc.EntityList.clear();
    for (std::int32_t i : order) doc.EntityList.push_back({jww::entLine, i});
    doc.Header.EntityCount = static_cast<std::int32_t>(order.size());
    LeaveOutUnprinted(doc);
    std::vector<double> expected;
    for (std::int32_t i : order)
      if (i != 1) expected.push_back(i);
    EXPECT_EQ(StartsOf(doc, doc.Header.EntityCount), expected);
  }
}

TEST(PrintedSheet, LinesAreCutAtTheSheetsEdge) {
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
  };
  for (const Case& c : cases) {
    jww::Document doc = Drawing();
    test::AddEntity(doc, c.line);
    CutToSheet(doc, kA4);
    ASSERT_EQ(doc.Header.EntityCount, c.kept ? 1u : 0u) << c.name;
    if (!c.kept) continue;
    const jww::Line& got = doc.Lines.at(0);
    EXPECT_NEAR(got.StartX, c.cut.StartX, 1e-9) << c.name;
    EXPECT_NEAR(got.StartY, c.cut.StartY, 1e-9) << c.name;
    EXPECT_NEAR(got.EndX, c.cut.EndX, 1e-9) << c.name;
    EXPECT_NEAR(got.EndY, c.cut.EndY, 1e-9) << c.name;
  }
}

TEST(PrintedSheet, WhatCrossesTheEdgeOtherwiseStaysWhole) {
  jww::Document doc = Drawing();
  jww::Arc arc;
  arc.Attr = Pen();
  arc.Radius = 10;
  arc.Flatness = 1;
  arc.CenterX = 150;  // reaches in by 8.5
  test::AddEntity(doc, arc);
  arc.CenterX = 170;  // wholly off the sheet
  test::AddEntity(doc, arc);
  jww::Arc ellipse = arc;  // its long axis along x reaches in; turned upright, it is off the sheet
  ellipse.CenterX = 160;
  ellipse.Radius = 20;
  ellipse.Flatness = 0.1;
  test::AddEntity(doc, ellipse);
  ellipse.TiltAngle = std::numbers::pi / 2;
  test::AddEntity(doc, ellipse);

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

  jww::Solid solid;
  solid.Attr = Pen();
  solid.StartX = solid.Point3X = 140;
  solid.EndX = solid.Point2X = 160;
  solid.Point2Y = solid.Point3Y = 10;
  test::AddEntity(doc, solid);

  jww::Dimension dim;
  dim.Attr = Pen();
  dim.Line = Line(100, 0, 200, 0);
  dim.Text.StartX = 150, dim.Text.EndX = 160, dim.Text.SizeY = 3;
  test::AddEntity(doc, dim);
  dim.Line = Line(200, 0, 300, 0);
  test::AddEntity(doc, dim);

  CutToSheet(doc, kA4);
  ASSERT_EQ(doc.Arcs.size(), 2u);
  EXPECT_EQ(doc.Arcs[0].CenterX, 150);
  EXPECT_EQ(doc.Arcs[0].ArcAngle, 0);
  EXPECT_EQ(doc.Arcs[1].TiltAngle, 0) << "the flat ellipse turned upright goes";
  ASSERT_EQ(doc.Texts.size(), 2u);
  EXPECT_EQ(doc.Texts[0].StartX, -160);
  EXPECT_EQ(doc.Texts[1].StartY, -108);
  ASSERT_EQ(doc.Solids.size(), 1u);
  EXPECT_EQ(doc.Solids[0].EndX, 160);
  ASSERT_EQ(doc.Dimensions.size(), 1u) << "the dimension wholly outside goes";
  EXPECT_EQ(doc.Dimensions[0].Line.StartX, 100);
  EXPECT_EQ(doc.Dimensions[0].Line.EndX, 148.5) << "a dimension's line is cut";
  EXPECT_EQ(doc.Header.EntityCount, 6);
}

TEST(PrintedSheet, AnInsertGoesOnlyWhenAllItPlacesIsOffTheSheet) {
  jww::Document doc = Drawing();
  jww::BlockDefinition& inner = test::AddBlockDef(doc, "inner");
  inner.Number = 2;
  test::AddMember(inner, Line(0, 0, 10, 0));
  jww::BlockDefinition& outer = test::AddBlockDef(doc, "outer");
  outer.Number = 1;
  test::AddMember(outer, Line(-500, 0, -490, 0));  // members stay whole, wherever they lie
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
  const struct {
    const char* name;
    double x, y, scale, angle;
    bool kept;
  } cases[] = {
      {"the nested part reaches the sheet", 120, 0, 1, 0, true},
      {"both parts off the sheet", 130, 0, 1, 0, false},
      {"scaled down onto the sheet", 130, 0, 0.5, 0, true},
      {"turned a half turn onto the sheet", -120, 0, 1, std::numbers::pi, true},
      {"turned a quarter turn onto the sheet", 0, 80, 1, std::numbers::pi / 2, true},
      {"turned a quarter turn off the sheet", 0, 90, 1, std::numbers::pi / 2, false},
  };
  for (const auto& c : cases) {
    jww::Document copy = doc;
    insert.X = c.x, insert.Y = c.y, insert.ScaleX = insert.ScaleY = c.scale, insert.Angle = c.angle;
    test::AddEntity(copy, insert);
    CutToSheet(copy, kA4);
    EXPECT_EQ(copy.Blocks.size(), c.kept ? 1u : 0u) << c.name;
    EXPECT_EQ(copy.BlockDefs[1].Lines[0].StartX, -500) << c.name;
  }
}

}  // namespace
}  // namespace zorvik::index
