// Jw_cad's pens as the screen shows them, or as the printer draws them: a
// colour number's colour and width from the drawing's pen tables (screen or
// printer columns), a line type's dash pattern at the screen's or the
// printer's pitch. A printer's widths and pitches are in its dots, taken as
// those of a 600 dpi printer; a drawing that does not print in colour
// (its header's colour printing off) prints every pen black.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "jww/Document.hpp"
#include "render/Scene.hpp"

namespace zorvik::render {

// The dash and gap lengths of one period of a 32-bit dot pattern whose top
// unit bits repeat (a set bit drawn, a clear one not), in pattern bits,
// starting with the first dash that follows a gap. Empty for a pattern that
// is all dash (or nothing usable: drawn solid as well).
std::vector<int> DashRuns(std::uint32_t bits, int unit);

// A printer's dot in millimetres: 1/600 inch.
constexpr double kPrinterDot = 25.4 / 600;

class Pens {
 public:
  // palette: colours of pens stand for their numbers (see DisplayList.hpp),
  // for a picture kept to be drawn in colour schemes not known yet.
  explicit Pens(const jww::Document& doc, bool palette = false, Look look = Look::Screen)
      : doc_(doc), palette_(palette), look_(look) {}

  // The colour of an entity's colour number; black for a number that has
  // no pen.
  std::int32_t Color(const jww::Attributes& attr) const;
  // The pen that strokes an entity: its colour number's colour and width,
  // its line type's dashes.
  Pen Stroke(const jww::Attributes& attr) const;
  // A colour of the drawing's own (a solid's), as this look shows it.
  std::int32_t Own(std::int32_t colorref) const;

 private:
  struct Ink {
    std::int32_t Color = 0;
    std::int32_t Width = 1;
  };
  std::optional<Ink> PenOf(std::uint16_t number) const;
  Ink Printed(Ink ink) const;

  const jww::Document& doc_;
  bool palette_;
  Look look_;
};

// The screen colours of a document's pens by number (0-356), as a palette
// for DisplayList::Replay.
std::vector<std::int32_t> PaletteOf(const jww::Document& doc);

}  // namespace zorvik::render
