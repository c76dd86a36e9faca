// The choices of one index drawing, as the window's controls or the command
// line's options hold them when the user asks for it. A plain value: each
// front end makes one for one command, and nothing keeps it.
#pragma once

#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "index/Paper.hpp"
#include "jww/Document.hpp"

namespace zorvik::index {

// Where a cell's label (its drawing's file name) goes: at the top of the
// cell, above the image, or at the bottom, below it.
enum class LabelPosition { Above, Below };

// One of a drawing's ten text types, numbered 1 to 10 as Jw_cad numbers
// them; the document's TextTypes hold type n at entry n - 1.
class TextTypeNumber {
 public:
  static constexpr std::int32_t kLast = 10;

  constexpr TextTypeNumber() = default;  // text type 1
  // Raises std::out_of_range for a number outside 1 to 10.
  explicit TextTypeNumber(std::int32_t number) : number_(number) {
    if (number < 1 || number > kLast)
      throw std::out_of_range("text type " + std::to_string(number) + " is not one of 1 to 10");
  }

  constexpr std::int32_t Number() const { return number_; }
  constexpr std::size_t Entry() const { return static_cast<std::size_t>(number_ - 1); }
  bool operator==(const TextTypeNumber&) const = default;

 private:
  std::int32_t number_ = 1;
};

// The grid of an index's cells: Columns across, Rows down, filled row by row
// from the top left. A grid of the window or the command line has 1 to
// kMaxGridSide of each; one with a side below 1 has no cells.
struct Grid {
  std::int32_t Columns = 1;
  std::int32_t Rows = 1;

  constexpr bool HasCells() const { return Columns >= 1 && Rows >= 1; }
  // 0 for a grid without cells.
  constexpr std::size_t Cells() const {
    return HasCells() ? static_cast<std::size_t>(Columns) * static_cast<std::size_t>(Rows) : 0;
  }
  bool operator==(const Grid&) const = default;
};

// Columns and rows of a grid run from 1 to 20.
inline constexpr std::int32_t kMaxGridSide = 20;

// The colours of the index drawing's pens and background.
enum class Background { White, Black, DarkGreen };

struct IndexSettings {
  std::string Name = "INDEX";         // as typed (UTF-8), without ".JWW"; see RefuseIndexName
  std::filesystem::path Folder;       // of the drawings and of the index drawing
  std::vector<std::string> Drawings;  // Shift-JIS file names in cell order
  index::Paper Paper = Papers().front();
  index::Grid Grid;
  LabelPosition Label = LabelPosition::Above;
  TextTypeNumber TextType;  // of the labels
  std::int32_t Version = jww::kVersion700;
  Background Scheme = Background::White;
  bool Embed = false;  // the drawings themselves in the cells, not image references
};

}  // namespace zorvik::index
