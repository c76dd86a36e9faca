// Jw_cad's pens as the screen shows them: a colour number's colour and width
// from the drawing's pen tables, a line type's dash pattern.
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

class Pens {
 public:
  // palette: colours of pens stand for their numbers (see DisplayList.hpp),
  // for a picture kept to be drawn in colour schemes not known yet.
  explicit Pens(const jww::Document& doc, bool palette = false) : doc_(doc), palette_(palette) {}

  // The screen colour of an entity's colour number; black for a number
  // that has no pen.
  std::int32_t Color(const jww::Attributes& attr) const;
  // The pen that strokes an entity: its colour number's colour and width,
  // its line type's dashes.
  Pen Stroke(const jww::Attributes& attr) const;

 private:
  struct Look {
    std::int32_t Color = 0;
    std::int32_t Width = 1;
  };
  std::optional<Look> PenOf(std::uint16_t number) const;

  const jww::Document& doc_;
  bool palette_;
};

// The screen colours of a document's pens by number (0-356), as a palette
// for DisplayList::Replay.
std::vector<std::int32_t> PaletteOf(const jww::Document& doc);

}  // namespace zorvik::render
