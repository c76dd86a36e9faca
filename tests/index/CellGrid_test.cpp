#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "index/Generation.hpp"

namespace zorvik::index {
namespace {

const std::string kFontName = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
constexpr LabelPosition kAbove = LabelPosition::Above, kBelow = LabelPosition::Below;
const TextTypeNumber kType1(1), kType7(7);
constexpr double kA4Width = 297.0, kA4Height = 210.0;

jww::Document DocumentWithTextTypes() {
  jww::Document doc;
  jww::SizeDocumentTables(doc);
  SetDefaultTextTypes(doc);
  return doc;
}

// The cells as the texts of the document, as an index drawing without
// embedding holds them.
void LayOut(jww::Document& doc, double width, double height, std::int32_t columns, std::int32_t rows,
            LabelPosition label, TextTypeNumber labelType, const std::vector<std::string>& names) {
  PutCells(doc, LayOutCells(doc, width, height, {columns, rows}, label, labelType, names));
}

struct Placed {
  double startX, startY, endX;
  std::string text;
};

void ExpectPlaced(const jww::Document& doc, const std::vector<Placed>& expected) {
  ASSERT_EQ(doc.Texts.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const jww::Text& t = doc.Texts[i];
    EXPECT_EQ(t.Text, expected[i].text) << "text " << i;
    EXPECT_EQ(t.StartX, expected[i].startX) << "text " << i;
    EXPECT_EQ(t.StartY, expected[i].startY) << "text " << i;
    EXPECT_EQ(t.EndX, expected[i].endX) << "text " << i;
    EXPECT_EQ(t.EndY, t.StartY) << "text " << i;
  }
}

TEST(LayOutCells, FourCellsOnA4LabelsAbove) {
  jww::Document doc = DocumentWithTextTypes();
  LayOut(doc, kA4Width, kA4Height, 2, 2, kAbove, kType1, {"a.jww", "bb.jww", "c.jww"});

  EXPECT_EQ(doc.Header.EntityCount, 6);
  EXPECT_EQ(doc.Texts.size(), 6u);
  ExpectPlaced(doc, {
                        {-146.5, 101.0, -141.5, "a.jww"},
                        {-146.5, 2.0, -131.5, "^@BMa.jww,144.5"},
                        {2.0, 101.0, 8.0, "bb.jww"},
                        {2.0, 2.0, 18.0, "^@BMbb.jww,144.5"},
                        {-146.5, -4.0, -141.5, "c.jww"},
                        {-146.5, -103.0, -131.5, "^@BMc.jww,144.5"},
                    });
  ASSERT_EQ(doc.EntityList.size(), 6u);
  for (std::int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(doc.EntityList[i].Kind, jww::entText) << i;
    EXPECT_EQ(doc.EntityList[i].Index, i) << i;
    const jww::Text& t = doc.Texts[i];
    EXPECT_EQ(t.TextType, i % 2 == 0 ? 1 : 0) << i;
    EXPECT_EQ(t.Attr.PenColor, 1) << i;
    EXPECT_EQ(t.Attr.PenStyle, 1) << i;
    EXPECT_EQ(t.Attr.Group, 0) << i;
    EXPECT_EQ(t.Attr.PenWidth + t.Attr.Layer + t.Attr.LayerGroup + t.Attr.Flags, 0) << i;
    EXPECT_EQ(t.SizeX, 2.0) << i;
    EXPECT_EQ(t.SizeY, 2.0) << i;
    EXPECT_EQ(t.Spacing, 0.0) << i;
    EXPECT_EQ(t.Angle, 0.0) << i;
    EXPECT_EQ(t.FontName, kFontName) << i;
  }
}

TEST(LayOutCells, LabelsBelow) {
  jww::Document doc = DocumentWithTextTypes();
  LayOut(doc, kA4Width, kA4Height, 2, 2, kBelow, kType1, {"a.jww", "bb.jww", "c.jww", "d.jww"});
  ExpectPlaced(doc, {
                        {-146.5, 2.0, -141.5, "a.jww"},
                        {-146.5, 6.0, -131.5, "^@BMa.jww,144.5"},
                        {2.0, 2.0, 8.0, "bb.jww"},
                        {2.0, 6.0, 18.0, "^@BMbb.jww,144.5"},
                        {-146.5, -103.0, -141.5, "c.jww"},
                        {-146.5, -99.0, -131.5, "^@BMc.jww,144.5"},
                        {2.0, -103.0, 7.0, "d.jww"},
                        {2.0, -99.0, 17.0, "^@BMd.jww,144.5"},
                    });
}

// Text type 7: 7.0 x 7.0, spacing 1.0, colour 4. The image references keep
// their own size and colour 1 but make room for the label below them.
TEST(LayOutCells, LabelTextTypeSevenAboveAndBelow) {
  for (LabelPosition position : {kAbove, kBelow}) {
    jww::Document doc = DocumentWithTextTypes();
    LayOut(doc, kA4Width, kA4Height, 2, 2, position, kType7, {"a.jww"});
    ASSERT_EQ(doc.Texts.size(), 2u);
    const jww::Text& label = doc.Texts[0];
    const jww::Text& image = doc.Texts[1];
    EXPECT_EQ(label.TextType, 7);
    EXPECT_EQ(label.Attr.PenColor, 4);
    EXPECT_EQ(label.SizeX, 7.0);
    EXPECT_EQ(label.SizeY, 7.0);
    EXPECT_EQ(label.Spacing, 1.0);
    EXPECT_EQ(label.EndX, label.StartX + 5 * 3.5);
    EXPECT_EQ(label.StartY, position == kAbove ? 96.0 : 2.0);
    EXPECT_EQ(image.TextType, 0);
    EXPECT_EQ(image.Attr.PenColor, 1);
    EXPECT_EQ(image.SizeX, 2.0);
    EXPECT_EQ(image.Spacing, 0.0);
    EXPECT_EQ(image.StartY, position == kAbove ? 2.0 : 11.0);
  }
}

// The area each drawing's image takes, as laid out: from the image
// reference's start point, the cell's width less its insets, up to the label
// above it or the top inset; a cell too low for label and image gives the
// image all but the insets.
TEST(LayOutCells, ImageAreasOfTheCells) {
  struct Row {
    const char* name;
    std::int32_t columns, rows;
    LabelPosition position;
    std::size_t cell;
    Area area;
  };
  const Row rows[] = {
      {"first cell, label above", 2, 2, kAbove, 0, {-146.5, 2.0, 144.5, 92.0}},
      {"first cell, label below", 2, 2, kBelow, 0, {-146.5, 11.0, 144.5, 92.0}},
      {"last cell, label above", 2, 2, kAbove, 3, {2.0, -103.0, 144.5, 92.0}},
      {"cell too low for its label", 1, 20, kAbove, 0, {-146.5, 96.5, 293.0, 6.5}},
      {"cell too low for its label, label below", 1, 20, kBelow, 1, {-146.5, 86.0, 293.0, 6.5}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    jww::Document doc = DocumentWithTextTypes();
    const std::vector<Cell> cells =
        LayOutCells(doc, kA4Width, kA4Height, {r.columns, r.rows}, r.position, kType7, {"a", "b", "c", "d", "e"});
    ASSERT_EQ(cells.size(), std::min<std::size_t>(5, static_cast<std::size_t>(r.columns * r.rows)));
    const Area& a = cells.at(r.cell).ImageArea;
    EXPECT_EQ(a.Left, r.area.Left);
    EXPECT_EQ(a.Bottom, r.area.Bottom);
    EXPECT_EQ(a.Width, r.area.Width);
    EXPECT_EQ(a.Height, r.area.Height);
  }
}

TEST(LayOutCells, ShiftJisNameCountsBytes) {
  jww::Document doc = DocumentWithTextTypes();
  const std::string name = "\x95\x5C\x8E\xA6.jww";  // 表示.jww: 8 bytes
  LayOut(doc, kA4Width, kA4Height, 2, 2, kAbove, kType1, {name});
  EXPECT_EQ(doc.Texts[0].EndX, doc.Texts[0].StartX + 8.0);
  EXPECT_EQ(doc.Texts[1].Text, "^@BM" + name + ",144.5");
  EXPECT_EQ(doc.Texts[1].EndX, doc.Texts[1].StartX + 18.0);
}

TEST(LayOutCells, ItemsBeyondTheGridAreLeftOut) {
  jww::Document doc = DocumentWithTextTypes();
  LayOut(doc, kA4Width, kA4Height, 1, 3, kAbove, kType1, {"a.jww", "b.jww", "c.jww", "d.jww"});
  EXPECT_EQ(doc.Header.EntityCount, 6);
  ASSERT_EQ(doc.Texts.size(), 6u);
  EXPECT_EQ(doc.EntityList.size(), 6u);
  EXPECT_EQ(doc.Texts[4].Text, "c.jww");
  // Third row of three 70 mm rows: top edge at -35.
  EXPECT_EQ(doc.Texts[4].StartY, -39.0);
  EXPECT_EQ(doc.Texts[5].StartY, -103.0);
  EXPECT_EQ(doc.Texts[5].Text, "^@BMc.jww,293");
}

TEST(LayOutCells, EmptyListMakesNoEntities) {
  jww::Document doc = DocumentWithTextTypes();
  doc.Header.EntityCount = 4;
  LayOut(doc, kA4Width, kA4Height, 2, 2, kAbove, kType1, {});
  EXPECT_EQ(doc.Header.EntityCount, 0);
  EXPECT_TRUE(doc.EntityList.empty());
  EXPECT_TRUE(doc.Texts.empty());
}

// Four columns of 74.25 mm: the cursor walks the row by the cell width and
// comes back to the left edge for the next row.
TEST(LayOutCells, CursorWrapsAfterTheLastColumn) {
  jww::Document doc = DocumentWithTextTypes();
  LayOut(doc, kA4Width, kA4Height, 4, 2, kAbove, kType1, std::vector<std::string>(5, "x"));
  ASSERT_EQ(doc.Texts.size(), 10u);
  const double startX[] = {-146.5, -72.25, 2.0, 76.25, -146.5};
  const double startY[] = {101.0, 101.0, 101.0, 101.0, -4.0};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(doc.Texts[2 * k].StartX, startX[k]) << "drawing " << k;
    EXPECT_EQ(doc.Texts[2 * k].StartY, startY[k]) << "drawing " << k;
    EXPECT_EQ(doc.Texts[2 * k + 1].StartX, startX[k]) << "drawing " << k;
  }
}

TEST(LayOutCells, RefusesAGridWithoutCellsAndAnUnknownTextType) {
  jww::Document doc = DocumentWithTextTypes();
  EXPECT_THROW(LayOutCells(doc, kA4Width, kA4Height, {0, 2}, kAbove, kType1, {"a.jww"}), std::invalid_argument);
  EXPECT_THROW(LayOutCells(doc, kA4Width, kA4Height, {2, 0}, kAbove, kType1, {"a.jww"}), std::invalid_argument);
  EXPECT_THROW(TextTypeNumber(0), std::out_of_range);
  EXPECT_THROW(TextTypeNumber(11), std::out_of_range);
  EXPECT_EQ(TextTypeNumber(10).Entry(), 9u);
}

// The width is cut, not rounded, after the product is formed in extended
// precision: 297 / 5 is just below 59.4, and so is the image width.
TEST(ImageWidthText, CutToFourDecimals) {
  struct Case {
    const char* name;
    double cellWidth;
    const char* text;
  };
  const Case cases[] = {
      {"A4 landscape, 2 columns", 297.0 / 2, "144.5"},
      {"A4 landscape, 5 columns", 297.0 / 5, "55.3999"},
      {"A4 landscape, 20 columns", 297.0 / 20, "10.8499"},
      {"A0 landscape, 3 columns", 1189.0 / 3, "392.3333"},
      {"A4 landscape, 1 column", 297.0, "293"},
      {"one decimal", 6.5, "2.5"},
      {"zeros inside the fraction", 4.0625, "0.0625"},
      {"exactly the insets", 4.0, "0"},
      {"narrower than the insets", 3.5, "-0.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(ImageWidthText(c.cellWidth), c.text) << c.name;
}

// A formula is rounded to a double only when its value is stored, which
// decides the last bit: on B2 landscape in 1 x 3 cells the third image
// reference starts one step below -255 (plain doubles would give -255), and
// on A5 landscape with labels of text type 7 below, its reference starts
// one step below -63.
TEST(LayOutCells, CoordinatesRoundedOnlyWhenStored) {
  jww::Document doc = DocumentWithTextTypes();
  LayOut(doc, 728.0, 514.0, 1, 3, kAbove, kType1, {"a", "b", "c"});
  EXPECT_EQ(doc.Texts[5].StartY, std::nextafter(-255.0, -1000.0));

  LayOut(doc, 210.0, 148.0, 1, 3, kBelow, kType7, {"a", "b", "c"});
  EXPECT_EQ(doc.Texts[4].StartY, -72.0);
  EXPECT_EQ(doc.Texts[5].StartY, std::nextafter(-63.0, -1000.0));
}

TEST(LayOutCells, FiveColumnsOnA4UseTheCutWidth) {
  jww::Document doc = DocumentWithTextTypes();
  LayOut(doc, kA4Width, kA4Height, 5, 1, kAbove, kType1, {"a.jww"});
  EXPECT_EQ(doc.Texts[1].Text, "^@BMa.jww,55.3999");
}

#if defined(__i386__) || defined(__x86_64__)
std::uint16_t ControlWord() {
  std::uint16_t word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}
void SetControlWord(std::uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word)); }

// A library in the process (a shell extension of the file dialog) may leave
// the x87 unit at 53-bit precision: the cells come out the same, and the
// control word is given back as it was.
TEST(LayOutCells, TheSameBytesAfterTheX87PrecisionWasLowered) {
  jww::Document extended = DocumentWithTextTypes();
  LayOut(extended, 728.0, 514.0, 5, 3, kAbove, kType1, {"a", "b", "c", "d", "e", "f", "g"});

  const std::uint16_t saved = ControlWord();
  const std::uint16_t double53 = static_cast<std::uint16_t>((saved & ~0x0300) | 0x0200);
  SetControlWord(double53);
  jww::Document lowered = DocumentWithTextTypes();
  LayOut(lowered, 728.0, 514.0, 5, 3, kAbove, kType1, {"a", "b", "c", "d", "e", "f", "g"});
  const std::string width5 = ImageWidthText(297.0 / 5);
  const std::string width20 = ImageWidthText(297.0 / 20);
  const std::uint16_t after = ControlWord();
  SetControlWord(saved);

  EXPECT_EQ(after, double53);
  EXPECT_EQ(width5, "55.3999");
  EXPECT_EQ(width20, "10.8499");
  ASSERT_EQ(lowered.Texts.size(), extended.Texts.size());
  for (std::size_t i = 0; i < extended.Texts.size(); ++i) {
    EXPECT_EQ(lowered.Texts[i].Text, extended.Texts[i].Text) << i;
    EXPECT_EQ(lowered.Texts[i].StartX, extended.Texts[i].StartX) << i;
    EXPECT_EQ(lowered.Texts[i].StartY, extended.Texts[i].StartY) << i;
    EXPECT_EQ(lowered.Texts[i].EndX, extended.Texts[i].EndX) << i;
  }
}
#endif

}  // namespace
}  // namespace zorvik::index
