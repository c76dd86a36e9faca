// The settings every index drawing carries: layers, colours, line types,
// text types and dimension settings. Each step assigns every field it owns,
// so a second generation leaves nothing of the first.
#include <array>

#include "index/Generation.hpp"

namespace zorvik::index {
namespace {

constexpr std::int32_t kGroupCount = 16;
constexpr std::int32_t kLayersPerGroup = 16;
constexpr std::int32_t kWriteTarget = 3;
constexpr std::int32_t kEditable = 2;

// A Windows COLORREF: red in the low byte, then green, then blue.
constexpr std::int32_t Rgb(std::int32_t red, std::int32_t green, std::int32_t blue) {
  return red + 256 * green + 65536 * blue;
}

// A 32-bit dot pattern as the signed value the document stores.
constexpr std::int32_t Pattern(std::uint32_t bits) { return static_cast<std::int32_t>(bits); }

// Entry 0 is the background, entries 1-9 the colour numbers 1-9.
struct ColorRow {
  std::int32_t white, black, darkGreen, printer, screenWidth, printerWidth;
  double pointRadius;
};
constexpr std::array<ColorRow, 10> kColors = {{
    {Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(0, 32, 0), Rgb(255, 255, 255), 1, 1, 1.0},
    {Rgb(0, 192, 192), Rgb(0, 255, 255), Rgb(0, 255, 255), Rgb(0, 255, 255), 1, 1, 0.2},
    {Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(255, 255, 255), Rgb(0, 0, 0), 1, 2, 0.3},
    {Rgb(0, 192, 0), Rgb(0, 255, 0), Rgb(0, 255, 0), Rgb(0, 255, 0), 1, 3, 0.4},
    {Rgb(192, 192, 0), Rgb(255, 255, 0), Rgb(255, 255, 0), Rgb(255, 255, 0), 1, 4, 0.5},
    {Rgb(192, 0, 192), Rgb(192, 0, 192), Rgb(192, 0, 192), Rgb(255, 0, 255), 1, 5, 0.5},
    {Rgb(0, 0, 255), Rgb(32, 32, 255), Rgb(32, 32, 255), Rgb(0, 0, 255), 2, 6, 0.5},
    {Rgb(0, 128, 128), Rgb(0, 128, 128), Rgb(0, 128, 128), Rgb(0, 128, 128), 3, 7, 0.5},
    {Rgb(255, 0, 128), Rgb(160, 0, 0), Rgb(160, 0, 0), Rgb(255, 0, 0), 5, 8, 0.5},
    {Rgb(192, 192, 192), Rgb(128, 128, 128), Rgb(128, 128, 128), Rgb(128, 128, 128), 1, 1, 1.0},
}};
constexpr std::int32_t kBlackScheme = 1;
constexpr std::int32_t kDarkGreenScheme = 2;

// Line types 2-9.
constexpr std::array<jww::LineType, 8> kLineTypes = {{
    {Pattern(0x99999999), 4, 1, 10},
    {Pattern(0xC3C3C3C3), 8, 1, 10},
    {Pattern(0xE7E7E7E7), 8, 1, 10},
    {Pattern(0xF99FF99F), 16, 1, 10},
    {Pattern(0xFFF99FFF), 32, 1, 10},
    {Pattern(0xF24FF24F), 16, 1, 10},
    {Pattern(0xFFF24FFF), 32, 1, 10},
    {Pattern(0x22222222), 4, 1, 10},
}};

// Random lines 1-5 share one pattern.
constexpr std::int32_t kRandomPattern = Pattern(0xCCB2B32A);
constexpr std::array<jww::RandomLine, 5> kRandomLines = {{
    {kRandomPattern, 1, 3, 1, 5},
    {kRandomPattern, 1, 4, 1, 10},
    {kRandomPattern, 2, 5, 2, 15},
    {kRandomPattern, 2, 6, 2, 20},
    {kRandomPattern, 2, 7, 2, 25},
}};

// Double-length line types 6-9.
constexpr std::array<jww::DoubleLineType, 4> kDoubleLineTypes = {{
    {Pattern(0xFFF99FFF), 32, 2, 20},
    {Pattern(0xFFF24FFF), 32, 2, 20},
    {Pattern(0xFFFE7FFF), 32, 2, 20},
    {Pattern(0xFFFE7FFF), 32, 4, 40},
}};

// Text types 1-10: width, height, spacing, colour number.
constexpr std::array<jww::TextType, 10> kTextTypes = {{
    {2.0, 2.0, 0.0, 1},
    {2.5, 2.5, 0.0, 1},
    {3.0, 3.0, 0.5, 2},
    {4.0, 4.0, 0.5, 2},
    {5.0, 5.0, 0.5, 3},
    {6.0, 6.0, 1.0, 3},
    {7.0, 7.0, 1.0, 4},
    {8.0, 8.0, 1.0, 4},
    {9.0, 9.0, 1.0, 5},
    {10.0, 10.0, 1.0, 5},
}};

}  // namespace

// Group 0 and layer 0 of every group are the write targets; everything else
// is editable, unprotected and unnamed.
void SetDefaultLayers(jww::Document& doc) {
  doc.Header.WriteLayerGroup = 0;
  for (std::int32_t g = 0; g < kGroupCount; ++g) {
    jww::LayerGroup& group = doc.LayerGroups.at(g);
    group.State = g == 0 ? kWriteTarget : kEditable;
    group.WriteLayer = 0;
    group.Scale = 1.0;
    group.Protect = 0;
    group.Name.clear();
    for (std::int32_t l = 0; l < kLayersPerGroup; ++l) {
      jww::Layer& layer = doc.Layers.at(g * kLayersPerGroup + l);
      layer.State = l == 0 ? kWriteTarget : kEditable;
      layer.Protect = 0;
      layer.Name.clear();
    }
  }
}

void SetDefaultColors(jww::Document& doc, std::int32_t scheme) {
  for (std::size_t i = 0; i < kColors.size(); ++i) {
    const ColorRow& row = kColors[i];
    jww::Pen& color = doc.Colors.at(i);
    color.ScreenColor = scheme == kBlackScheme ? row.black : scheme == kDarkGreenScheme ? row.darkGreen : row.white;
    color.ScreenWidth = row.screenWidth;
    color.PrinterColor = row.printer;
    color.PrinterWidth = row.printerWidth;
    color.PointRadius = row.pointRadius;
  }
}

void SetDefaultLineTypes(jww::Document& doc) {
  for (std::size_t i = 0; i < kLineTypes.size(); ++i) doc.LineTypes.at(i) = kLineTypes[i];
  for (std::size_t i = 0; i < kRandomLines.size(); ++i) doc.RandomLines.at(i) = kRandomLines[i];
  for (std::size_t i = 0; i < kDoubleLineTypes.size(); ++i) doc.DoubleLineTypes.at(i) = kDoubleLineTypes[i];
}

void SetDefaultTextTypes(jww::Document& doc) {
  for (std::size_t i = 0; i < kTextTypes.size(); ++i) doc.TextTypes.at(i) = kTextTypes[i];
}

void SetDefaultHeaderValues(jww::Document& doc) {
  doc.Header.DimensionSetting1 = 2001112;
  doc.Header.DimensionSetting2 = 5;
  doc.Header.DimensionSetting3 = 50150030;
  doc.Header.DimensionSetting4 = 10000000;
  doc.Header.DimensionSetting5 = 4100;
  doc.Header.MaxDrawWidth = 100;
  doc.Header.BitmapFirstDraw = 1;  // images and solids drawn first, under the lines and texts
  doc.Header.ExtraInt2 = 13;
}

}  // namespace zorvik::index
