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

}  // namespace
}  // namespace zorvik::render
