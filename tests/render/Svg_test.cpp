// The SVG picture of a document, read back with a strict XML reader: the
// element each entity kind gives, with its attributes, and what is left out.
#include "render/Svg.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "support/Xml.hpp"
#include "text/Encoding.hpp"

namespace zorvik::render {
namespace {

using test::ParseXml;
using test::XmlElement;

// Red sits in the lowest byte and blue in the third, the reverse of the "#rrggbb" the picture
// writes: Rgb(0, 192, 192) is 0xC0C000 and comes out as "#00c0c0".
constexpr std::int32_t Rgb(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }

// The source literals are UTF-8 while the document's texts are Shift-JIS. value() throws for a
// literal that has no conversion, so a bad literal fails the test instead of passing as an empty
// text.
std::string Sjis(const char* utf8) { return text::Utf8ToSjis(utf8).value(); }

// An A4 drawing (the sheet 297 x 210, so a screen dot is 0.297 mm) with every
// layer shown, pens 1 and 2 and line type 5.
jww::Document Drawing() {
  jww::Document doc;
  jww::SizeDocumentTables(doc);
  doc.Header.PaperSize = 4;
  for (auto& group : doc.LayerGroups) group.State = 2, group.Scale = 1.0;
  for (auto& layer : doc.Layers) layer.State = 2;
  doc.Colors[0] = {Rgb(255, 255, 255), 1, 0, 0, 0};
  doc.Colors[1] = {Rgb(0, 192, 192), 1, 0, 0, 0};
  doc.Colors[2] = {Rgb(0, 0, 0), 2, 0, 0, 0};
  // The cast keeps the 32 bits, though the value is past the largest positive int32. Read as a
  // ring, its 16-bit half has runs of 10 ones, 2 zeros, 2 ones and 2 zeros; at two dots of 0.297
  // mm a bit these are the dashes of 5.94 and 1.188 the line type case expects.
  doc.LineTypes[3] = {static_cast<std::int32_t>(0xF99FF99Fu), 16, 2, 10};        // line type 5
  return doc;
}

jww::Attributes Pen(std::uint16_t color, std::uint8_t style = 1) {
  jww::Attributes attr;
  attr.PenColor = color;
  attr.PenStyle = style;
  return attr;
}

// The array must be the one in arrays that belongs to kind, since an entry holds just the kind and
// an index. The record goes in first, so size() - 1 is its own index. No count is touched: Render
// sets the document's, and a block definition needs its EntityCount set by the caller.
template <typename T>
void Add(jww::EntityArrays& arrays, std::vector<T>& array, std::int32_t kind, T entity) {
  array.push_back(std::move(entity));
  arrays.EntityList.push_back({kind, static_cast<std::int32_t>(array.size() - 1)});
}

void AddLine(jww::EntityArrays& a, jww::Attributes attr, double x1, double y1, double x2, double y2) {
  Add(a, a.Lines, jww::entLine, jww::Line{attr, x1, y1, x2, y2});
}

// The length is counted in bytes, half the size for each, so a two-byte character is as wide as
// the text is high: three characters at size 4 are 6 bytes and give a textLength of 12. The end
// stays level whatever the angle (in degrees, unlike the radians of arcs and insertions), so the
// turned text case shows that the rotation comes from Angle. The expected positions lie 0.12 of
// the size above the base line: y -0.48 at size 4, and x 10 - 0.6 = 9.4 when turned 90 degrees at
// size 5.
jww::Text MakeText(const std::string& sjis, double x, double y, double size, double angle = 0) {
  jww::Text t;
  t.Attr = Pen(2);
  t.StartX = x, t.StartY = y, t.EndX = x + size * static_cast<double>(sjis.size()) / 2, t.EndY = y;
  t.SizeX = t.SizeY = size;
  t.Angle = angle;
  t.FontName = Sjis("ＭＳ 明朝");
  t.Text = sjis;
  return t;
}

// The counts are taken from the lists just before rendering, which is why doc is not const and why
// entities may be added between two calls. Members of a definition are not counted here.
std::string Render(jww::Document& doc, const SvgOptions& options = {}, SvgReport* report = nullptr) {
  doc.Header.EntityCount = static_cast<std::int32_t>(doc.EntityList.size());
  doc.Header.BlockDefCount = static_cast<std::int32_t>(doc.BlockDefs.size());
  return RenderSvg(doc, options, report);
}

// The group that holds the drawing's entities.
const XmlElement& DrawingGroup(const XmlElement& svg) {
  // The reference returned points into svg's tree, so the parsed root has to be kept in a variable
  // for as long as the group is used.
  for (const XmlElement* g : svg.All("g"))
    if (g->Attribute("class") == "drawing") return *g;
  throw std::runtime_error("no drawing group");
}

// Elements below e that draw something: all but groups.
std::size_t Shapes(const XmlElement& e) {
  // A group counts for what it holds, so an empty one adds nothing, and any other element counts
  // as one without a look at its children. A line beside a group with a circle gives 2.
  std::size_t n = 0;
  for (const XmlElement& child : e.Children) n += child.Name == "g" ? Shapes(child) : 1;
  return n;
}

// Values are compared as text, so an expectation also fixes how numbers are written: two dots of
// 0.297 mm must read "0.594".
struct Expected {
  const char* name;
  const char* value;  // nullptr: the attribute must be absent
};

// Each case adds one entity to a fresh drawing, renders it, and follows path down from the drawing
// group to the element whose attributes are compared. The y axis points up in the document and
// down in SVG, so expected y values and rotations have the opposite sign of the input.
TEST(RenderSvg, EachEntityKindGivesItsElement) {
  const struct {
    const char* name;
    std::function<void(jww::Document&)> add;
    std::vector<std::string> path;  // element names from the drawing group down, first of each
    std::vector<Expected> attributes;
    const char* text = nullptr;  // UTF-8 content, when checked
  } cases[] = {
      {"line in pen 2, two dots wide, y turned downwards",
       [](jww::Document& d) { AddLine(d, Pen(2), 10, 20, 30, -40); },
       {"line"},
       {{"x1", "10"},
        {"y1", "-20"},
        {"x2", "30"},
        {"y2", "40"},
        {"stroke", "#000000"},
        {"stroke-width", "0.594"},
        {"stroke-dasharray", nullptr}}},
      {"line type 5, two dots a bit: chain of 10, 2, 2, 2",
       [](jww::Document& d) { AddLine(d, Pen(1, 5), 0, 0, 100, 0); },
       {"line"},
       {{"stroke-dasharray", "1.188 1.188 5.94 1.188"}}},
      {"quarter arc anticlockwise: SVG's sweep 0 in its y-down frame",
       [](jww::Document& d) {
         // The quarter turn goes from (10, 0) to (0, 10), which the turned y axis writes as 0,-10.
         Add(d, d.Arcs, jww::entArc, jww::Arc{Pen(2), 0, 0, 10, 0, std::numbers::pi / 2, 0, 1, 0});
       },
       {"path"},
       {{"d", "M10,0 A10 10 0 0 0 0,-10"}, {"stroke", "#000000"}}},
      {"three-quarter arc clockwise: the large arc, sweep 1",
       [](jww::Document& d) {
         // Minus 270 degrees ends at the same point as the quarter turn above, so only the
         // large-arc and sweep flags tell the two paths apart.
         Add(d, d.Arcs, jww::entArc, jww::Arc{Pen(2), 0, 0, 10, 0, -1.5 * std::numbers::pi, 0, 1, 0});
       },
       {"path"},
       {{"d", "M10,0 A10 10 0 1 1 0,-10"}}},
      {"elliptical arc tilted a quarter turn: the major axis upright",
       [](jww::Document& d) {
         // The radii are 20 and 20 * 0.5 = 10. The tilt carries the start (20, 0) to (0, 20) and
         // the end (0, 10) to (-10, 0), then y changes sign. An ellipse turned by 90 or by -90
         // degrees is the same, so the sign of the 90 in the path does not matter.
         Add(d, d.Arcs, jww::entArc, jww::Arc{Pen(1), 0, 0, 20, 0, std::numbers::pi / 2, std::numbers::pi / 2, 0.5, 0});
       },
       {"path"},
       {{"d", "M0,-20 A20 10 90 0 0 -10,0"}}},
      {"full circle",
       [](jww::Document& d) {
         // The last field marks a full circle; the sweep of 0 then does not make the arc empty.
         Add(d, d.Arcs, jww::entArc, jww::Arc{Pen(1), 5, -6, 7, 0, 0, 0, 1, 1});
       },
       {"circle"},
       {{"cx", "5"}, {"cy", "6"}, {"r", "7"}, {"stroke", "#00c0c0"}, {"fill", nullptr}}},
      {"ellipse of flatness 0.5, tilted 30 degrees",
       [](jww::Document& d) {
         Add(d, d.Arcs, jww::entArc, jww::Arc{Pen(1), 5, 6, 20, 0, 0, std::numbers::pi / 6, 0.5, 1});
       },
       {"ellipse"},
       {{"cx", "5"}, {"cy", "-6"}, {"rx", "20"}, {"ry", "10"}, {"transform", "rotate(-30 5,-6)"}}},
      {"circle in layer group 1 at 1:100: the drawing holds sheet millimetres, the scale does not count",
       [](jww::Document& d) {
         // With the scale applied the radius of 5 would become 0.05 or 500; the expected 5 shows
         // that it is left alone.
         d.LayerGroups[1].Scale = 100;
         jww::Arc arc{Pen(1), 10, 5, 5, 0, 0, 0, 1, 1};
         arc.Attr.LayerGroup = 1;
         Add(d, d.Arcs, jww::entArc, arc);
       },
       {"circle"},
       {{"cx", "10"}, {"cy", "-5"}, {"r", "5"}}},
      {"point",
       [](jww::Document& d) {
         // The field after the coordinates is left at its default; set to 1 it would make a
         // temporary point, which is not drawn.
         Add(d, d.Points, jww::entPoint, jww::Point{Pen(2), 5, 5});
       },
       {"circle"},
       {{"cx", "5"}, {"cy", "-5"}, {"fill", "#000000"}}},
      {"text: size, colour, font list, base line length, Shift-JIS as UTF-8",
       [](jww::Document& d) { Add(d, d.Texts, jww::entText, MakeText(Sjis("平面図"), 0, 0, 4)); },
       {"text"},
       {{"x", "0"},
        {"y", "-0.48"},
        {"font-size", "4"},
        {"fill", "#000000"},
        {"textLength", "12"},
        {"transform", nullptr},
        {"font-family",
         "'ＭＳ 明朝', 'MS Gothic', 'IPAGothic', 'Noto Sans CJK JP', 'Hiragino Kaku Gothic ProN', "
         "sans-serif"}},
       "平面図"},
      {"text turned 90 degrees: the base line rises, the characters stand on it",
       [](jww::Document& d) { Add(d, d.Texts, jww::entText, MakeText("AB", 10, 0, 5, 90)); },
       {"text"},
       {{"x", "9.4"}, {"y", "0"}, {"transform", "rotate(-90 9.4,0)"}, {"font-size", "5"}},
       "AB"},
      {"markup characters in a text",
       [](jww::Document& d) { Add(d, d.Texts, jww::entText, MakeText("<a & \"b\">", 0, 0, 2)); },
       {"text"},
       {},
       "<a & \"b\">"},
      {"image-insertion text: a frame of the width, landscape A proportions; the name keeps its comma",
       [](jww::Document& d) { Add(d, d.Texts, jww::entText, MakeText("^@BMa,b.jww,144.5", 0, 0, 2)); },
       {"g", "polygon"},
       {{"points", "0,0 144.5,0 144.5,-102.177 0,-102.177"}, {"stroke", "#000000"}}},
      {"image-insertion text: the name inside the frame",
       [](jww::Document& d) { Add(d, d.Texts, jww::entText, MakeText("^@BMa,b.jww,144.5", 0, 0, 2)); },
       {"g", "text"},
       {{"text-anchor", "middle"}, {"x", "72.25"}},
       "a,b.jww"},
      {"bound image with its own height",
       [](jww::Document& d) { Add(d, d.Texts, jww::entText, MakeText("^@BM%temp%pic.bmp,50,20", 10, 10, 2)); },
       {"g", "polygon"},
       {{"points", "10,-10 60,-10 60,-30 10,-30"}},
       nullptr},
      {"solid in its own colour: corners start, end, second, third",
       [](jww::Document& d) {
         // Pen colour 10 is what makes the last field count as the colour. Drawing() sets up no
         // pen 10, so the expected fill can come only from that field.
         jww::Solid s{Pen(10), 0, 0, 10, 0, 10, 10, 0, 10, Rgb(255, 128, 0)};
         Add(d, d.Solids, jww::entSolid, s);
       },
       {"polygon"},
       {{"points", "0,0 10,0 10,-10 0,-10"}, {"fill", "#ff8000"}, {"stroke", nullptr}}},
      {"solid in its pen's colour",
       [](jww::Document& d) {
         // With an ordinary pen the last field is not used: its 0 would be black, yet the fill is
         // that of pen 1.
         Add(d, d.Solids, jww::entSolid, jww::Solid{Pen(1), 0, 0, 1, 0, 1, 1, 0, 1, 0});
       },
       {"polygon"},
       {{"fill", "#00c0c0"}}},
      {"dimension: its line",
       [](jww::Document& d) {
         // The dimension has pen 2 and its line pen 1, so the expected stroke shows that the
         // line's own pen wins.
         jww::Dimension dim;
         dim.Attr = Pen(2);
         dim.Line = {Pen(1), 0, 0, 50, 0};
         dim.Text = MakeText("50", 20, 1, 2.5);
         Add(d, d.Dimensions, jww::entDimension, dim);
       },
       {"g", "line"},
       {{"x2", "50"}, {"stroke", "#00c0c0"}}},
      {"dimension: its value, in the dimension's colour when the text has none",
       [](jww::Document& d) {
         jww::Dimension dim;
         dim.Attr = Pen(1);
         dim.Line = {Pen(1), 0, 0, 50, 0};
         dim.Text = MakeText("50", 20, 1, 2.5);
         // MakeText gives pen 2, which would come out as #000000. Colour 0 stands for no pen of
         // its own, and the text falls back to the dimension's pen 1.
         dim.Text.Attr.PenColor = 0;
         Add(d, d.Dimensions, jww::entDimension, dim);
       },
       {"g", "text"},
       {{"fill", "#00c0c0"}, {"font-size", "2.5"}},
       "50"},
      {"block insertion: moved, turned a quarter, doubled",
       [](jww::Document& d) {
         // The end (10, 0) is doubled to (20, 0), turned to (0, 20) and moved to (100, 70),
         // written as 100,-70; another order of the steps would give another point. The stroke is
         // that of the member's pen 2, not of the insertion's pen 1. The definition is copied into
         // the document, so its members and count have to be complete before push_back.
         jww::BlockDefinition def;
         def.Number = 7;
         AddLine(def, Pen(2), 0, 0, 10, 0);
         def.EntityCount = 1;
         d.BlockDefs.push_back(def);
         Add(d, d.Blocks, jww::entBlock, jww::BlockInsert{Pen(1), 100, 50, 2, 2, std::numbers::pi / 2, 7});
       },
       {"g", "line"},
       {{"x1", "100"}, {"y1", "-50"}, {"x2", "100"}, {"y2", "-70"}, {"stroke", "#000000"}}},
      {"nested block: a circle of the inner definition, both placements applied",
       [](jww::Document& d) {
         // The inner placement takes the centre (1, 0) to (3 + 10, 0) = (13, 0) with radius 3; the
         // outer one takes that to (26, 20) with radius 6.
         jww::BlockDefinition inner;
         inner.Number = 1;
         Add(inner, inner.Arcs, jww::entArc, jww::Arc{Pen(1), 1, 0, 1, 0, 0, 0, 1, 1});
         inner.EntityCount = 1;
         jww::BlockDefinition outer;
         outer.Number = 2;
         Add(outer, outer.Blocks, jww::entBlock, jww::BlockInsert{Pen(1), 10, 0, 3, 3, 0, 1});
         outer.EntityCount = 1;
         d.BlockDefs = {inner, outer};
         Add(d, d.Blocks, jww::entBlock, jww::BlockInsert{Pen(1), 0, 20, 2, 2, 0, 2});
       },
       {"g", "g", "circle"},
       {{"cx", "26"}, {"cy", "-20"}, {"r", "6"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    jww::Document doc = Drawing();
    c.add(doc);
    SvgReport report;
    const std::string svg = Render(doc, {}, &report);
    EXPECT_EQ(report.Skipped, 0u);
    XmlElement root;
    ASSERT_NO_THROW(root = ParseXml(svg)) << svg;
    // e walks through elements owned by root, which is declared outside the assertion so that it
    // outlives the parse.
    const XmlElement* e = &DrawingGroup(root);
    for (const std::string& name : c.path) {
      const auto found = e->All(name);
      // A failed ASSERT leaves the whole test, so the cases after this one do not run;
      // found.front() would be undefined on an empty result.
      ASSERT_FALSE(found.empty()) << "no " << name << " in\n" << svg;
      e = found.front();
    }
    for (const auto& [name, value] : c.attributes) {
      // A std::string cannot be built from a null pointer, so absence needs a branch of its own.
      if (value)
        EXPECT_EQ(e->Attribute(name), std::optional<std::string>(value)) << name << " in\n" << svg;
      else
        EXPECT_FALSE(e->Attribute(name)) << name << " in\n" << svg;
    }
    if (c.text) {
      EXPECT_EQ(e->Text, c.text);
    }
  }
}

TEST(RenderSvg, TheSheetOnItsBackground) {
  jww::Document doc = Drawing();
  doc.Header.PaperSize = 3;  // A3: 420 x 297
  doc.Colors[0].ScreenColor = Rgb(0, 32, 0);
  SvgOptions titled;
  // The title is given in UTF-8, unlike the document's texts, and its angle brackets must be
  // escaped to be read back unchanged.
  titled.Title = "平面図 <1>";
  const XmlElement svg = ParseXml(Render(doc, titled));
  EXPECT_EQ(svg.Attribute("xmlns"), "http://www.w3.org/2000/svg");
  // A margin of 2 % of the longer side around the sheet.
  EXPECT_EQ(svg.Attribute("viewBox"), "-218.4 -156.9 436.8 313.8");
  // The width in millimetres equals the width of the viewBox, so one unit of the picture is one
  // millimetre on paper.
  EXPECT_EQ(svg.Attribute("width"), "436.8mm");
  ASSERT_EQ(svg.All("title").size(), 1u);
  EXPECT_EQ(svg.All("title")[0]->Text, "平面図 <1>");
  const auto rects = svg.All("rect");
  // SVG paints later elements over earlier ones, so the background has to come before the sheet or
  // it would cover it.
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0]->Attribute("class"), "background");
  EXPECT_EQ(rects[0]->Attribute("fill"), "#002000");
  EXPECT_EQ(rects[1]->Attribute("class"), "sheet");
  EXPECT_EQ(rects[1]->Attribute("x"), "-210");
  EXPECT_EQ(rects[1]->Attribute("y"), "-148.5");
  EXPECT_EQ(rects[1]->Attribute("width"), "420");
  EXPECT_EQ(rects[1]->Attribute("height"), "297");

  // The index drawing's own paper instead of the code's sheet.
  SvgOptions b4Paper;
  // The header still says A3, so the width of 364 shows that the option takes precedence over the
  // paper code.
  b4Paper.Sheet = Sheet{364, 257};
  const XmlElement b4 = ParseXml(Render(doc, b4Paper));
  EXPECT_EQ(b4.All("rect")[1]->Attribute("width"), "364");

  // What lies beyond the sheet is out of view, as on the screen.
  AddLine(doc, Pen(1), 0, 0, 1e9, 0);
  EXPECT_EQ(ParseXml(Render(doc)).Attribute("viewBox"), "-218.4 -156.9 436.8 313.8");
}

// The scene leaves out and counts what it cannot draw (its own tests); the
// picture adds what it cannot write: a primitive whose numbers are not all
// finite.
TEST(RenderSvg, WhatIsLeftOutAndWhatIsCountedAsSkipped) {
  const struct {
    const char* name;
    std::function<void(jww::Document&)> add;
    std::size_t skipped;
  } cases[] = {
      {"a coordinate that is not a number",
       [](jww::Document& d) { AddLine(d, Pen(1), std::numeric_limits<double>::quiet_NaN(), 0, 1, 1); }, 1},
      {"an infinite text size",
       [](jww::Document& d) {
         // The infinite size makes the end of the base line infinite as well, since MakeText
         // derives it from the size.
         Add(d, d.Texts, jww::entText, MakeText("x", 0, 0, std::numeric_limits<double>::infinity()));
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    jww::Document doc = Drawing();
    c.add(doc);
    SvgReport report;
    const XmlElement svg = ParseXml(Render(doc, {}, &report));
    EXPECT_EQ(report.Skipped, c.skipped);
    // The drawing group is still written when nothing in it could be drawn; without it
    // DrawingGroup would throw.
    EXPECT_EQ(Shapes(DrawingGroup(svg)), 0u);
  }
}

// A leaf definition of one line and levels 1 .. levels of ten insertions of
// the level below, the top one inserted once in the drawing: 10^levels
// lines. With a loop, definition 99 also inserts itself, which the
// renderer cuts but which leaves the cost unknown before drawing.
jww::Document InsertBomb(int levels, bool withLoop) {
  jww::Document doc = Drawing();
  jww::BlockDefinition leaf;
  // Level 1 inserts number 0, so the leaf's number ties the chain together. Levels must stay below
  // 99, the number of the looping definition.
  leaf.Number = 0;
  AddLine(leaf, Pen(1), 0, 0, 1, 0);
  leaf.EntityCount = 1;
  doc.BlockDefs.push_back(leaf);
  for (std::int32_t level = 1; level <= levels; ++level) {
    jww::BlockDefinition def;
    def.Number = level;
    for (int i = 0; i < 10; ++i)
      Add(def, def.Blocks, jww::entBlock, jww::BlockInsert{Pen(1), i * 2.0, 0, 0.5, 0.5, 0, level - 1});
    def.EntityCount = 10;
    doc.BlockDefs.push_back(def);
  }
  if (withLoop) {
    jww::BlockDefinition loop;
    loop.Number = 99;
    Add(loop, loop.Blocks, jww::entBlock, jww::BlockInsert{Pen(1), 0, 0, 1, 1, 0, 99});
    Add(loop, loop.Blocks, jww::entBlock, jww::BlockInsert{Pen(1), 0, 0, 1, 1, 0, levels});
    loop.EntityCount = 2;
    doc.BlockDefs.push_back(loop);
  }
  // With the loop, the drawing enters through 99, whose second member leads on to the top level;
  // the tree is drawn once in either case.
  Add(doc, doc.Blocks, jww::entBlock, jww::BlockInsert{Pen(1), 0, 0, 1, 1, 0, withLoop ? 99 : levels});
  return doc;
}

// Each case leaves one limit far out of reach so that the other has to act. Ten levels hold
// 11,111,111,110 insertions and 10^10 lines, well under the 2^40 entities allowed in the byte
// cases; four levels hold 21,110 entities, far from 10,000,000, so the 100 kB limit is what
// refuses them.
TEST(RenderSvg, InsertionsThatMultiplyPastALimitAreRefused) {
  const struct {
    const char* name;
    int levels;
    bool loop;
    std::size_t maxBytes, maxBlockEntities;
    bool refusedUnwritten;  // refused before the first piece is handed out
  } cases[] = {
      {"10^10 lines: too many entities", 10, false, std::size_t{1} << 40, 10'000'000, true},
      {"10^10 lines: too many bytes", 10, false, 1'000'000, std::size_t{1} << 40, true},
      {"10^4 lines past 100 kB", 4, false, 100'000, 10'000'000, true},
      {"10^10 lines behind a loop: too many entities", 10, true, std::size_t{1} << 40, 20'000, false},
      {"10^10 lines behind a loop: too many bytes", 10, true, 200'000, std::size_t{1} << 40, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    jww::Document doc = InsertBomb(c.levels, c.loop);
    // RenderSvg is called directly here, not through Render, so the counts have to be set by hand.
    doc.Header.EntityCount = static_cast<std::int32_t>(doc.EntityList.size());
    doc.Header.BlockDefCount = static_cast<std::int32_t>(doc.BlockDefs.size());
    SvgOptions options;
    options.MaxBytes = c.maxBytes;
    options.MaxBlockEntities = c.maxBlockEntities;
    std::size_t written = 0, largestPiece = 0;
    const auto write = [&](std::string_view piece) {
      written += piece.size();
      largestPiece = std::max(largestPiece, piece.size());
    };
    EXPECT_THROW(RenderSvg(doc, write, options), PictureTooLarge);
    // The byte limit also holds for what was handed out before the throw, so a piece that would
    // pass it must not reach the writer.
    EXPECT_LE(written, c.maxBytes);
    EXPECT_LE(largestPiece, std::size_t{80} << 10);
    // Without a loop the cost is known from the definitions, and nothing may be written. Behind a
    // loop it shows only while drawing, so some pieces may already have gone out.
    if (c.refusedUnwritten) {
      EXPECT_EQ(written, 0u);
    }
  }
}

TEST(RenderSvg, ThePictureGoesOutInPieces) {
  // A few thousand lines: the pieces are of some tens of kilobytes, and
  // together they are the picture.
  jww::Document doc = Drawing();
  // The sheet ends at x = 148.5, so most of these lines lie outside the view; they are written all
  // the same, and the count of 5000 below relies on it.
  for (int i = 0; i < 5000; ++i) AddLine(doc, Pen(1), i, 0, i, 10);
  std::vector<std::string> pieces;
  doc.Header.EntityCount = static_cast<std::int32_t>(doc.EntityList.size());
  // Each piece is copied into a string, since a string_view does not own its bytes.
  RenderSvg(doc, [&](std::string_view piece) { pieces.emplace_back(piece); });
  ASSERT_GT(pieces.size(), 2u);
  std::string whole;
  for (const std::string& piece : pieces) {
    EXPECT_LE(piece.size(), std::size_t{80} << 10);
    whole += piece;
  }
  // Both forms of RenderSvg must give the same bytes, so joining the pieces adds and loses
  // nothing.
  EXPECT_EQ(whole, Render(doc));
  EXPECT_EQ(Shapes(DrawingGroup(ParseXml(whole))), 5000u);
}

TEST(RenderSvg, DamagedTextsStillGiveWellFormedXml) {
  jww::Document doc = Drawing();
  // Control characters, a lone lead byte, quotes and markup in the font name.
  Add(doc, doc.Texts, jww::entText, MakeText(std::string("a\x01\x1F\tb\x81", 6), 0, 0, 2));
  jww::Text font = MakeText("x", 0, 0, 2);
  font.FontName = "A'\"<;>\\B";
  Add(doc, doc.Texts, jww::entText, font);
  Add(doc, doc.Texts, jww::entText, MakeText("^@BM", 0, 0, 2));
  Add(doc, doc.Texts, jww::entText, MakeText("^@BM,,", 0, 0, 2));
  Add(doc, doc.Texts, jww::entText, MakeText("a]]>b", 0, 0, 2));  // "]]>" may not stand in XML text
  const XmlElement svg = ParseXml(Render(doc));
  const XmlElement& drawing = DrawingGroup(svg);
  // One element per text, even for the two image insertions that have neither name nor size; the
  // indices used below depend on it.
  ASSERT_EQ(drawing.Children.size(), 5u);
  EXPECT_EQ(drawing.Children[4].Text, "a]]>b");
  // Control characters become U+FFFD; what the lone lead byte becomes is the
  // system converter's choice.
  const std::string& text = drawing.Children[0].Text;
  // The nine bytes are "a", two U+FFFD of three bytes each, the tab, which XML allows and which is
  // kept, and "b".
  EXPECT_EQ(text.substr(0, 9), "a\xEF\xBF\xBD\xEF\xBF\xBD\tb");
  // The lone lead byte must leave some trace and not vanish.
  EXPECT_GT(text.size(), 9u);
  // Quotes, the semicolon, angle brackets and the backslash are dropped from the name, as they
  // could end the quoted name or the list it stands in.
  EXPECT_EQ(drawing.Children[1].Attribute("font-family").value().substr(0, 6), "'AB', ");
}

// The other tests rest on this reader: if it let malformed input through, their parses would prove
// little. It also refuses a DOCTYPE, which XML itself permits.
TEST(Xml, RefusesWhatIsNotWellFormed) {
  const char* bad[] = {
      "",
      "<a>",
      "<a></b>",
      "<a x=1/>",
      "<a x='1' x='2'/>",
      "<a x='<'/>",
      "<a>&nbsp;</a>",
      "<a>&#1;</a>",
      "<a/><b/>",
      "<a><!-- a -- b --></a>",
      "<a>\x01</a>",
      "<a>\xC3</a>",
      "<a>]]></a>",
      "<!DOCTYPE a><a/>",
      "<a x='1'y='2'/>",
  };
  for (const char* doc : bad) EXPECT_THROW(ParseXml(doc), test::XmlError) << doc;
  // The accepted sample has a declaration, a comment before the root and a line break after it.
  // References are resolved in attributes and text, and the CDATA content joins the text around
  // it: "t&" and "<" become "t&<".
  const XmlElement ok =
      ParseXml("<?xml version='1.0'?>\n<!-- c --><a x=\"&lt;&#x5E73;\"><b/>t&amp;<![CDATA[<]]></a>\n");
  EXPECT_EQ(ok.Attribute("x"), "<平");
  EXPECT_EQ(ok.Text, "t&<");
  EXPECT_EQ(ok.All("b").size(), 1u);
}

}  // namespace
}  // namespace zorvik::render
