#include "render/Pens.hpp"

#include <algorithm>

#include "render/DisplayList.hpp"

namespace zorvik::render {
namespace {

// Jw_cad's line type patterns: a 32-bit dot pattern of which the top UnitDots
// bits repeat, Pitch screen dots per bit.
struct DotPattern {
  std::uint32_t Bits = 0;
  std::int32_t UnitDots = 0;
  std::int32_t Pitch = 0;
  std::int32_t PrinterPitch = 0;
};

// Line types 2-9 and the double-length types 6-9 (line types 16-19) have
// dot patterns; the solid line, the random lines and anything unknown are
// drawn solid.
std::optional<DotPattern> PatternOf(const jww::Document& doc, std::uint8_t style) {
  if (style >= 2 && style <= 9 && style - 2u < doc.LineTypes.size()) {
    const jww::LineType& type = doc.LineTypes[style - 2u];
    return DotPattern{static_cast<std::uint32_t>(type.Pattern), type.UnitDots, type.Pitch, type.PrinterPitch};
  }
  if (style >= 16 && style <= 19 && style - 16u < doc.DoubleLineTypes.size()) {
    const jww::DoubleLineType& type = doc.DoubleLineTypes[style - 16u];
    return DotPattern{static_cast<std::uint32_t>(type.Pattern), type.UnitDots, type.Pitch, type.PrinterPitch};
  }
  return std::nullopt;
}

}  // namespace

std::vector<int> DashRuns(std::uint32_t bits, int unit) {
  if (unit < 1 || unit > 32) return {};
  const auto bit = [&](int i) { return (bits >> (31 - ((i % unit + unit) % unit))) & 1u; };
  int start = -1;
  for (int i = 0; i < unit; ++i)
    if (bit(i) && !bit(i - 1)) {
      start = i;
      break;
    }
  if (start < 0) return {};  // all set, or all clear
  std::vector<int> runs;
  for (int i = 0; i < unit; ++i) {
    if (i == 0 || bit(start + i) != bit(start + i - 1))
      runs.push_back(1);
    else
      ++runs.back();
  }
  return runs;
}

// The pen of a colour number: 1-9 from the pen table, 101-356 from the
// extended one; nothing for any other number.
std::optional<Pens::Ink> Pens::PenOf(std::uint16_t number) const {
  const bool screen = look_ == Look::Screen;
  if (number >= 1 && number <= 9 && number < doc_.Colors.size()) {
    const jww::Pen& pen = doc_.Colors[number];
    return screen ? Ink{pen.ScreenColor, pen.ScreenWidth} : Printed({pen.PrinterColor, pen.PrinterWidth});
  }
  if (number >= 101 && number <= 356 && number - 100u < doc_.ColorsEx.size()) {
    const jww::ExtendedPen& pen = doc_.ColorsEx[number - 100u];
    return screen ? Ink{pen.ScreenColor, pen.ScreenWidth} : Printed({pen.PrinterColor, pen.PrinterWidth});
  }
  return std::nullopt;
}

Pens::Ink Pens::Printed(Ink ink) const {
  if (look_ == Look::PrinterBlack || doc_.Header.ColorPrint == 0) ink.Color = 0;
  return ink;
}

std::int32_t Pens::Color(const jww::Attributes& attr) const {
  const auto pen = PenOf(attr.PenColor);
  if (!pen) return 0;
  return palette_ ? kPaletteColor | attr.PenColor : pen->Color;
}

std::vector<std::int32_t> PaletteOf(const jww::Document& doc) {
  const Pens pens(doc);
  std::vector<std::int32_t> palette(357);
  for (std::size_t number = 0; number < palette.size(); ++number)
    palette[number] = pens.Color({.PenColor = static_cast<std::uint16_t>(number)});
  return palette;
}

std::int32_t Pens::Own(std::int32_t colorref) const { return look_ == Look::Screen ? colorref : Printed({colorref, 1}).Color; }

Pen Pens::Stroke(const jww::Attributes& attr) const {
  Pen stroke;
  const auto pen = PenOf(attr.PenColor);
  stroke.Color = pen ? (palette_ ? kPaletteColor | attr.PenColor : pen->Color) : 0;
  const bool screen = look_ == Look::Screen;
  stroke.Width = pen ? std::clamp(pen->Width, 1, screen ? 50 : 500) : 1;
  if (!screen) stroke.PrintedDot = kPrinterDot;
  if (const auto pattern = PatternOf(doc_, attr.PenStyle)) {
    stroke.Dashes = DashRuns(pattern->Bits, pattern->UnitDots);
    stroke.DashBit = std::clamp(screen ? pattern->Pitch : pattern->PrinterPitch, 1, 64);
  }
  return stroke;
}

}  // namespace zorvik::render
