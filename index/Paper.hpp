// The paper list: the 26 papers an index drawing can be laid out on, A0 to
// A5 and B0 to B6, each landscape then portrait. Each paper carries the names
// the front ends show and read: zorvik-cli's "A3L" / "A3P" and the window's
// drop-down item "A3横" / "A3縦".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zorvik::index {

struct Paper {
  std::string_view Name;  // zorvik-cli's spelling: the sheet, then L (landscape) or P (portrait)
  std::string_view Item;  // the window's item, UTF-8: the sheet, then 横 or 縦
  double Width = 0;       // millimetres
  double Height = 0;
  std::int32_t Code = 0;  // the header's paper code
  bool operator==(const Paper&) const = default;
};

inline constexpr std::size_t kPaperCount = 26;

// In list order: "A0横" first, "B6縦" last.
const std::array<Paper, kPaperCount>& Papers();

// The paper at a position of the list; any other position (none chosen, or
// past the end) gives A1 landscape, the sheet of the header's code for no
// paper chosen.
const Paper& PaperAt(std::int32_t position);

// The position of a paper in the list; -1 for one that is not in it.
std::int32_t PositionOf(const Paper& paper);

// The paper a name (in any letter case) or a window's item (UTF-8) names.
std::optional<Paper> PaperNamed(std::string_view utf8);

}  // namespace zorvik::index
