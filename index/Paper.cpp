/*
 * Keeps the table of papers and finds its rows by position, by value or by name. The lookups go
 * through Papers(), which completes the codes on its first call, and not through the raw table,
 * whose B rows still hold -1. A paper's position is its index in the table, so the order of the
 * rows is part of the interface.
 */
#include "index/Paper.hpp"

#include <string>

#include "jww/PaperCodes.hpp"
#include "text/ShiftJis.hpp"

namespace zorvik::index {
namespace {

static_assert(std::string_view("横") == "\xE6\xA8\xAA", "the source must be compiled with a UTF-8 execution charset");

// The A rows carry their own code; the B rows take the code of the smallest
// sheet as high as they are (Code -1 here).
constexpr std::array<Paper, kPaperCount> kPapers = {{
    {"A0L", "A0横", 1189.0, 841.0, 0},
    {"A0P", "A0縦", 841.0, 1189.0, 8},
    {"A1L", "A1横", 841.0, 594.0, 1},
    {"A1P", "A1縦", 594.0, 841.0, 0},
    {"A2L", "A2横", 594.0, 420.0, 2},
    {"A2P", "A2縦", 420.0, 594.0, 1},
    {"A3L", "A3横", 420.0, 297.0, 3},
    {"A3P", "A3縦", 297.0, 420.0, 2},
    {"A4L", "A4横", 297.0, 210.0, 4},
    {"A4P", "A4縦", 210.0, 297.0, 3},
    {"A5L", "A5横", 210.0, 148.0, 4},
    {"A5P", "A5縦", 148.0, 210.0, 4},
    {"B0L", "B0横", 1456.0, 1028.0, -1},
    {"B0P", "B0縦", 1028.0, 1456.0, -1},
    {"B1L", "B1横", 1028.0, 728.0, -1},
    {"B1P", "B1縦", 728.0, 1028.0, -1},
    {"B2L", "B2横", 728.0, 514.0, -1},
    {"B2P", "B2縦", 514.0, 728.0, -1},
    {"B3L", "B3横", 514.0, 364.0, -1},
    {"B3P", "B3縦", 364.0, 514.0, -1},
    {"B4L", "B4横", 364.0, 257.0, -1},
    {"B4P", "B4縦", 257.0, 364.0, -1},
    {"B5L", "B5横", 257.0, 182.0, -1},
    {"B5P", "B5縦", 182.0, 257.0, -1},
    {"B6L", "B6横", 182.0, 128.0, -1},
    {"B6P", "B6縦", 128.0, 182.0, -1},
}};
// Counted from 0 in the table above, so it must follow when rows are inserted or moved before A1
// landscape.
constexpr std::int32_t kA1Landscape = 2;
static_assert(kPapers[kA1Landscape].Code == jww::kNoPaperChoiceCode);

}  // namespace

const std::array<Paper, kPaperCount>& Papers() {
  static const std::array<Paper, kPaperCount> papers = [] {
    std::array<Paper, kPaperCount> rows = kPapers;
    for (Paper& paper : rows)
      if (paper.Code < 0) paper.Code = jww::PaperCodeForHeight(paper.Height);
    return rows;
  }();
  return papers;
}

const Paper& PaperAt(std::int32_t position) {
  // The sign is tested before the cast, which would turn a negative position into a huge index.
  if (position < 0 || position >= static_cast<std::int32_t>(kPaperCount)) return Papers()[kA1Landscape];
  return Papers()[static_cast<std::size_t>(position)];
}

// Equality covers every field, so a paper whose code differs from the completed one gives -1.
std::int32_t PositionOf(const Paper& paper) {
  for (std::size_t i = 0; i < kPaperCount; ++i)
    if (Papers()[i] == paper) return static_cast<std::int32_t>(i);
  return -1;
}

std::optional<Paper> PaperNamed(std::string_view utf8) {
  // Only ASCII letters change case, so no item is taken for a name.
  const std::string upper = text::UpperCase(utf8);
  // Names are compared in upper case, but items exactly as given: "a3l" finds A3 landscape, while
  // "a3横" finds nothing.
  for (const Paper& paper : Papers())
    if (upper == paper.Name || utf8 == paper.Item) return paper;
  return std::nullopt;
}

}  // namespace zorvik::index
