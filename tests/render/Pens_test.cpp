// Jw_cad's pens as the screen shows them: the colour and width of a colour
// number, the dashes of a line type.
#include "render/Pens.hpp"

#include <gtest/gtest.h>

#include "render/DisplayList.hpp"

namespace zorvik::render {
namespace {

constexpr std::int32_t Rgb(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }

// Pens 1 and 2, extended pen 101 and the line types the cases use.
jww::Document Drawing() {
  jww::Document doc;
  jww::SizeDocumentTables(doc);
  doc.Colors[0] = {Rgb(255, 255, 255), 1, 0, 0, 0};
  doc.Colors[1] = {Rgb(0, 192, 192), 1, 0, 0, 0};
  doc.Colors[2] = {Rgb(0, 0, 0), 2, 0, 0, 0};
  doc.LineTypes[0] = {static_cast<std::int32_t>(0x99999999u), 4, 1, 10};         // line type 2
  doc.LineTypes[3] = {static_cast<std::int32_t>(0xF99FF99Fu), 16, 2, 10};        // line type 5
  doc.DoubleLineTypes[0] = {static_cast<std::int32_t>(0xFFF99FFFu), 32, 2, 20};  // line type 16
  doc.ColorsEx[1].ScreenColor = Rgb(1, 2, 3);
  return doc;
}

jww::Attributes Attr(std::uint16_t color, std::uint8_t style = 1) {
  jww::Attributes attr;
  attr.PenColor = color;
  attr.PenStyle = style;
  return attr;
}

// The line types' patterns as the pen strokes them: dash and gap lengths in
// pattern bits, DashBit screen dots a bit (on an A4 sheet a dot is 0.297 mm:
// line type 2's 2, 2 at one dot a bit is a dash of 0.594 mm).
TEST(Pens, EachLineTypeTakesItsPatternFromItsTable) {
  const struct {
    const char* name;
    jww::Attributes attr;
    render::Pen stroke;
  } cases[] = {
      {"line type 2: 1001 repeats as dash 2, gap 2", Attr(1, 2), {Rgb(0, 192, 192), 1, {2, 2}, 1}},
      {"double-length line type 16 from its own table", Attr(1, 16), {Rgb(0, 192, 192), 1, {2, 2, 26, 2}, 2}},
      {"random line 11 drawn solid", Attr(1, 11), {Rgb(0, 192, 192), 1, {}, 1}},
      {"extended colour 101", Attr(101), {Rgb(1, 2, 3), 1, {}, 1}},
  };
  const jww::Document doc = Drawing();
  const Pens pens(doc);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const render::Pen stroke = pens.Stroke(c.attr);
    EXPECT_EQ(stroke.Color, c.stroke.Color);
    EXPECT_EQ(stroke.Width, c.stroke.Width);
    EXPECT_EQ(stroke.Dashes, c.stroke.Dashes);
    EXPECT_EQ(stroke.DashBit, c.stroke.DashBit);
  }
}

// One period of the pattern's top unit bits, from the first dash that
// follows a gap.
TEST(Pens, DashRunsAtTheirEdges) {
  const struct {
    const char* name;
    std::uint32_t bits;
    int unit;
    std::vector<int> runs;
  } cases[] = {
      {"all set: solid", 0xFFFFFFFFu, 32, {}},
      {"all clear: nothing usable, solid", 0, 32, {}},
      {"a unit of 1 is all set or all clear", 0x80000000u, 1, {}},
      {"a unit of 0", 0x99999999u, 0, {}},
      {"a unit past 32", 0x99999999u, 33, {}},
      {"a unit of 2: dash 1, gap 1", 0x80000000u, 2, {1, 1}},
      {"a unit of 32, one bit clear at the end", 0xFFFFFFFEu, 32, {31, 1}},
      {"a unit of 32: the dash runs round the period's end", 0x80000001u, 32, {2, 30}},
      {"starting mid-dash: 1001 is dash 2, gap 2", 0x90000000u, 4, {2, 2}},
      {"bits below the unit do not count", 0x9FFFFFFFu, 4, {2, 2}},
      {"starting mid-dash, several runs", 0xF99F0000u, 16, {2, 2, 10, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(DashRuns(c.bits, c.unit), c.runs) << c.name;
}

// Colour numbers 1-9 from the pen table and 101-356 from the extended one,
// any other black; widths and dash bits kept within what a pen can be.
TEST(Pens, ColourNumbersAndTheirLimits) {
  jww::Document doc = Drawing();
  doc.Colors[9] = {Rgb(9, 9, 9), 80, 0, 0, 0};
  doc.ColorsEx[256] = {};
  doc.ColorsEx[256].ScreenColor = Rgb(3, 5, 6);
  doc.ColorsEx[256].ScreenWidth = 0;
  doc.LineTypes[7] = {static_cast<std::int32_t>(0xF0000000u), 8, 100, 10};           // line type 9
  doc.DoubleLineTypes[3] = {static_cast<std::int32_t>(0xFF000000u), 16, 0, 20};      // line type 19
  const struct {
    const char* name;
    jww::Attributes attr;
    std::int32_t color, palette, width;
    std::vector<int> dashes;
    std::int32_t dashBit;
  } cases[] = {
      {"0: no pen, black", Attr(0), 0, 0, 1, {}, 1},
      {"9, 80 dots wide: held at 50", Attr(9), Rgb(9, 9, 9), kPaletteColor | 9, 50, {}, 1},
      {"10: no pen", Attr(10), 0, 0, 1, {}, 1},
      {"100: no pen", Attr(100), 0, 0, 1, {}, 1},
      {"101", Attr(101), Rgb(1, 2, 3), kPaletteColor | 101, 1, {}, 1},
      {"356, 0 dots wide: 1", Attr(356), Rgb(3, 5, 6), kPaletteColor | 356, 1, {}, 1},
      {"357: no pen", Attr(357), 0, 0, 1, {}, 1},
      {"line type 9, 100 dots a bit: held at 64", Attr(1, 9), Rgb(0, 192, 192), kPaletteColor | 1, 1, {4, 4}, 64},
      {"line type 10: random, solid", Attr(1, 10), Rgb(0, 192, 192), kPaletteColor | 1, 1, {}, 1},
      {"line type 19, 0 dots a bit: 1", Attr(1, 19), Rgb(0, 192, 192), kPaletteColor | 1, 1, {8, 8}, 1},
      {"line type 20: unknown, solid", Attr(1, 20), Rgb(0, 192, 192), kPaletteColor | 1, 1, {}, 1},
  };
  const Pens pens(doc), palette(doc, true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const render::Pen stroke = pens.Stroke(c.attr);
    EXPECT_EQ(pens.Color(c.attr), c.color);
    EXPECT_EQ(stroke.Color, c.color);
    EXPECT_EQ(stroke.Width, c.width);
    EXPECT_EQ(stroke.Dashes, c.dashes);
    EXPECT_EQ(stroke.DashBit, c.dashBit);
    EXPECT_EQ(palette.Color(c.attr), c.palette);
    EXPECT_EQ(palette.Stroke(c.attr).Color, c.palette);
  }
  // The palette of a document is its pens' screen colours by number.
  const std::vector<std::int32_t> colours = PaletteOf(doc);
  ASSERT_EQ(colours.size(), 357u);
  EXPECT_EQ(colours[0], 0);
  EXPECT_EQ(colours[1], Rgb(0, 192, 192));
  EXPECT_EQ(colours[10], 0);
  EXPECT_EQ(colours[356], Rgb(3, 5, 6));
}

}  // namespace
}  // namespace zorvik::render
