/*
 * Runs the setters that fill a drawing's layers, pens, line types, text types and header values,
 * and compares the results with literal tables. A document's tables have to be sized first, since
 * the setters write into existing entries and throw on short ones. The tests of single setters
 * look at one part of the document each, so a default changed in the program has to be changed in
 * the matching row here too. The DefaultSteps tests run the setters together over a used document
 * and compare header bytes, which shows a written field that a setter fails to assign.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "index/Generation.hpp"
#include "jww/Writer.hpp"
#include "support/Documents.hpp"

namespace zorvik::index {
namespace {

constexpr std::int32_t kWhite = 0, kBlack = 1, kDarkGreen = 2;

jww::Document SizedDocument() {
  jww::Document doc;
  jww::SizeDocumentTables(doc);
  return doc;
}

// The setters fill separate parts of the document, and its tables must be sized before the call.
void RunDefaultSteps(jww::Document& doc, std::int32_t scheme) {
  SetDefaultLayers(doc);
  SetDefaultColors(doc, scheme);
  SetDefaultLineTypes(doc);
  SetDefaultTextTypes(doc);
  SetDefaultHeaderValues(doc);
}

// std::tuple deduces value types here, so the result holds copies and can outlive the pen. Two
// pens then compare in one expectation.
auto Fields(const jww::Pen& c) {
  return std::tuple(c.ScreenColor, c.ScreenWidth, c.PrinterColor, c.PrinterWidth, c.PointRadius);
}

// Two documents are compared through what the writer puts out at 7.00, so a field that is not
// written at that version goes unnoticed here.
std::string HeaderBytes(const jww::Document& doc) {
  return test::Written([&](jww::Archive& ar) { jww::WriteHeader(ar, doc, jww::kVersion700); });
}

TEST(SetDefaultLayers, WriteTargetsAndEditableLayers) {
  jww::Document doc = SizedDocument();
  SetDefaultLayers(doc);
  // The layers of all groups lie in one flat table of 256, and layer l of group g is at g * 16 +
  // l: group 1, layer 1 is entry 17. State 3 is expected for group 0 and for layer 0 within each
  // group, 2 for the others.
  for (int g = 0; g < 16; ++g) {
    const jww::LayerGroup& group = doc.LayerGroups[g];
    EXPECT_EQ(group.State, g == 0 ? 3 : 2) << "group " << g;
    EXPECT_EQ(std::tuple(group.WriteLayer, group.Scale, group.Protect, group.Name), std::tuple(0, 1.0, 0, ""))
        << "group " << g;
    for (int l = 0; l < 16; ++l) {
      const jww::Layer& layer = doc.Layers[g * 16 + l];
      EXPECT_EQ(layer.State, l == 0 ? 3 : 2) << "group " << g << " layer " << l;
      EXPECT_EQ(std::tuple(layer.Protect, layer.Name), std::tuple(0, "")) << "group " << g << " layer " << l;
    }
  }
}

// COLORREF: red in the low byte.
constexpr std::int32_t Rgb(std::int32_t red, std::int32_t green, std::int32_t blue) {
  // Each part must be 0 to 255, or it spills into the next byte. Rgb(255, 0, 128) is 255 + 0 +
  // 8388608 = 8388863.
  return red + 256 * green + 65536 * blue;
}

TEST(SetDefaultColors, TenEntriesOfEachScheme) {
  // Only the screen colour depends on the scheme. The other values stand once in a row and must
  // hold under all of them.
  struct Entry {
    std::int32_t white, black, darkGreen;  // screen colour per scheme
    std::int32_t printerColor, screenWidth, printerWidth;
    double pointRadius;
  };
  const Entry entries[10] = {
      {Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(0, 32, 0), Rgb(255, 255, 255), 1, 1, 1.0},  // background
      {Rgb(0, 192, 192), Rgb(0, 255, 255), Rgb(0, 255, 255), Rgb(0, 255, 255), 1, 1, 0.2},
      {Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(255, 255, 255), Rgb(0, 0, 0), 1, 2, 0.3},
      {Rgb(0, 192, 0), Rgb(0, 255, 0), Rgb(0, 255, 0), Rgb(0, 255, 0), 1, 3, 0.4},
      {Rgb(192, 192, 0), Rgb(255, 255, 0), Rgb(255, 255, 0), Rgb(255, 255, 0), 1, 4, 0.5},
      {Rgb(192, 0, 192), Rgb(192, 0, 192), Rgb(192, 0, 192), Rgb(255, 0, 255), 1, 5, 0.5},
      {Rgb(0, 0, 255), Rgb(32, 32, 255), Rgb(32, 32, 255), Rgb(0, 0, 255), 2, 6, 0.5},
      {Rgb(0, 128, 128), Rgb(0, 128, 128), Rgb(0, 128, 128), Rgb(0, 128, 128), 3, 7, 0.5},
      {Rgb(255, 0, 128), Rgb(160, 0, 0), Rgb(160, 0, 0), Rgb(255, 0, 0), 5, 8, 0.5},
      {Rgb(192, 192, 192), Rgb(128, 128, 128), Rgb(128, 128, 128), Rgb(128, 128, 128), 1, 1, 1.0},
  };
  // Any item but black and dark green is white, including no selection.
  const std::pair<std::int32_t, std::int32_t Entry::*> schemes[] = {
      {kWhite, &Entry::white}, {kBlack, &Entry::black}, {kDarkGreen, &Entry::darkGreen},
      {-1, &Entry::white},     {3, &Entry::white}};
  // The pointer to member picks the column of Entry to compare, so -1 and 3 read the same column
  // as kWhite. A new document for each scheme keeps an entry that one run leaves unset from
  // passing on the colours of the run before.
  for (auto [scheme, screenColor] : schemes) {
    jww::Document doc = SizedDocument();
    SetDefaultColors(doc, scheme);
    for (int i = 0; i < 10; ++i) {
      const Entry& e = entries[i];
      // Fields gives the screen width before the printer colour while Entry stores them the other
      // way round, so the expected tuple is put together by member name.
      EXPECT_EQ(Fields(doc.Colors[i]),
                std::tuple(e.*screenColor, e.screenWidth, e.printerColor, e.printerWidth, e.pointRadius))
          << "scheme " << scheme << ", entry " << i;
    }
  }
}

TEST(SetDefaultColors, SecondRunLeavesOnlyItsScheme) {
  jww::Document doc = SizedDocument(), fresh = SizedDocument();
  SetDefaultColors(doc, kDarkGreen);
  SetDefaultColors(doc, kWhite);
  // The fresh document supplies the expected pens. An entry left from the dark green run would
  // differ, such as the background: 8192 there, 16777215 in white.
  SetDefaultColors(fresh, kWhite);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Fields(doc.Colors[i]), Fields(fresh.Colors[i])) << "entry " << i;
}

TEST(SetDefaultLineTypes, PatternsAsSigned32BitValues) {
  jww::Document doc = SizedDocument();
  SetDefaultLineTypes(doc);
  // The patterns are unsigned because a literal such as 0x99999999 is beyond int32_t and would be
  // refused as narrowing. In each row the pattern repeats after UnitDots bits: 0x99999999 after 4,
  // 0xF99FF99F after 16. Entry 0 is line type 2.
  const std::tuple<std::uint32_t, std::int32_t, std::int32_t, std::int32_t> lineTypes[] = {
      {0x99999999, 4, 1, 10},  {0xC3C3C3C3, 8, 1, 10},  {0xE7E7E7E7, 8, 1, 10},  {0xF99FF99F, 16, 1, 10},
      {0xFFF99FFF, 32, 1, 10}, {0xF24FF24F, 16, 1, 10}, {0xFFF24FFF, 32, 1, 10}, {0x22222222, 4, 1, 10}};
  for (int i = 0; i < 8; ++i) {
    const jww::LineType& t = doc.LineTypes[i];
    EXPECT_EQ(std::tuple(static_cast<std::uint32_t>(t.Pattern), t.UnitDots, t.Pitch, t.PrinterPitch), lineTypes[i])
        << "line type " << i + 2;
  }
  // The cast in the loop would also accept a wider field holding the positive number. This pins
  // the stored value: 2576980377 - 4294967296 = -1717986919.
  EXPECT_EQ(doc.LineTypes[0].Pattern, -1717986919);  // 0x99999999 with its sign bit

  const std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t> randomLines[] = {
      {1, 3, 1, 5}, {1, 4, 1, 10}, {2, 5, 2, 15}, {2, 6, 2, 20}, {2, 7, 2, 25}};
  // The five random lines share one pattern, so it is checked apart from the rows.
  for (int i = 0; i < 5; ++i) {
    const jww::RandomLine& r = doc.RandomLines[i];
    EXPECT_EQ(static_cast<std::uint32_t>(r.Pattern), 0xCCB2B32Au) << "random line " << i + 1;
    EXPECT_EQ(std::tuple(r.Amplitude, r.Pitch, r.PrinterAmplitude, r.PrinterPitch), randomLines[i])
        << "random line " << i + 1;
  }

  // Entry 0 is double line type 6. The last two rows have the same pattern and differ in their
  // pitches alone, 2 and 20 against 4 and 40.
  const std::tuple<std::uint32_t, std::int32_t, std::int32_t, std::int32_t> doubleTypes[] = {
      {0xFFF99FFF, 32, 2, 20}, {0xFFF24FFF, 32, 2, 20}, {0xFFFE7FFF, 32, 2, 20}, {0xFFFE7FFF, 32, 4, 40}};
  for (int i = 0; i < 4; ++i) {
    const jww::DoubleLineType& t = doc.DoubleLineTypes[i];
    EXPECT_EQ(std::tuple(static_cast<std::uint32_t>(t.Pattern), t.UnitDots, t.Pitch, t.PrinterPitch),
              doubleTypes[i])
        << "double line type " << i + 6;
  }
}

TEST(SetDefaultTextTypes, SquareSizesSpacingAndColour) {
  jww::Document doc = SizedDocument();
  SetDefaultTextTypes(doc);
  const std::tuple<double, double, std::int32_t> rows[] = {
      {2.0, 0.0, 1}, {2.5, 0.0, 1}, {3.0, 0.5, 2}, {4.0, 0.5, 2}, {5.0, 0.5, 3},
      {6.0, 1.0, 3}, {7.0, 1.0, 4}, {8.0, 1.0, 4}, {9.0, 1.0, 5}, {10.0, 1.0, 5}};
  // Width and height are compared with each other first, so the rows need the size just once. Text
  // type n is at index n - 1, and the colour goes up by one every two types: type 7, at index 6,
  // has colour 4.
  for (int i = 0; i < 10; ++i) {
    const jww::TextType& t = doc.TextTypes[i];
    EXPECT_EQ(t.Width, t.Height) << "text type " << i + 1;
    EXPECT_EQ(std::tuple(t.Width, t.Spacing, t.Color), rows[i]) << "text type " << i + 1;
  }
}

TEST(SetDefaultHeaderValues, DimensionSettingsAndDrawWidth) {
  jww::Document doc = SizedDocument();
  SetDefaultHeaderValues(doc);
  const jww::Header& h = doc.Header;
  EXPECT_EQ(std::tuple(h.DimensionSetting1, h.DimensionSetting2, h.DimensionSetting3, h.DimensionSetting4,
                       h.DimensionSetting5, h.MaxDrawWidth),
            std::tuple(2001112, 5, 50150030, 10000000, 4100, 100));
}

// Every field the steps own is assigned, so whatever a document held before
// is gone: the written header equals that of a fresh document.
TEST(DefaultSteps, OverwriteEverythingTheyOwn) {
  jww::Document fresh = SizedDocument();
  RunDefaultSteps(fresh, kBlack);

  jww::Document used = SizedDocument();
  // The old table values differ from the defaults in each field, so one that a setter skips stays
  // visible: pen width 9, for example, is above the largest default, 8.
  for (auto& g : used.LayerGroups) g = {1, 7, 3.5, 1, "old"};
  for (auto& l : used.Layers) l = {1, 1, "old"};
  for (auto& c : used.Colors) c = {-1, 9, -1, 9, 9.5};
  for (auto& t : used.LineTypes) t = {-1, 9, 9, 9};
  for (auto& r : used.RandomLines) r = {-1, 9, 9, 9, 9};
  for (auto& t : used.DoubleLineTypes) t = {-1, 9, 9, 9};
  for (auto& t : used.TextTypes) t = {9.5, 9.5, 9.5, 9};
  used.Header.DimensionSetting1 = used.Header.DimensionSetting5 = used.Header.MaxDrawWidth = 9;
  // Without a difference beforehand, equal headers after the steps would prove nothing.
  ASSERT_NE(HeaderBytes(used), HeaderBytes(fresh));
  RunDefaultSteps(used, kBlack);

  const std::string expected = HeaderBytes(fresh), written = HeaderBytes(used);
  // Both ends are passed, so the search stops at the end of the shorter header. If one is a prefix
  // of the other, the offset is the shorter length, and the comparison below still fails on the
  // size.
  const auto [at, _] = std::mismatch(written.begin(), written.end(), expected.begin(), expected.end());
  EXPECT_TRUE(written == expected) << "the headers differ first at byte " << at - written.begin() << " of "
                                   << written.size();
}

TEST(DefaultSteps, ShortTablesRaise) {
  jww::Document doc;  // tables not sized
  EXPECT_THROW(SetDefaultLayers(doc), std::out_of_range);
  EXPECT_THROW(SetDefaultColors(doc, kWhite), std::out_of_range);
  EXPECT_THROW(SetDefaultLineTypes(doc), std::out_of_range);
  EXPECT_THROW(SetDefaultTextTypes(doc), std::out_of_range);
  // The last layer has index 15 * 16 + 15 = 255, just outside 255 entries. The groups get their
  // full size so that the layers alone can cause the throw.
  doc.Layers.resize(255);  // one short
  doc.LayerGroups.resize(16);
  EXPECT_THROW(SetDefaultLayers(doc), std::out_of_range);
}

}  // namespace
}  // namespace zorvik::index
