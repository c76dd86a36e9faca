// Index drawings that carry their drawings (zorvik-cli --embed).
//
// Each cell gets the drawing itself in place of its image reference: all the
// drawing's entities in one block definition named after the drawing,
// inserted once in the cell. The drawing's sheet (its paper, scaled by the
// layer group most of its entities lie in, centred on the origin) is fitted
// into the area the image would take: the cell less the insets and the
// label, centred, aspect kept. The drawing's own block definitions come
// along with new numbers, so that numbers of different drawings never
// collide; every entity keeps its attributes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "jww/Document.hpp"

namespace zorvik::cli {

// The cells of the index drawing, as the cell grid lays them out.
struct EmbedLayout {
  double PaperWidth = 0, PaperHeight = 0;  // millimetres
  std::int32_t Columns = 1, Rows = 1;
  bool LabelAbove = true;
  double LabelHeight = 0;  // of the labels' text type
};

// An area of the index sheet, in millimetres.
struct Area {
  double Left = 0, Bottom = 0, Width = 0, Height = 0;
};

// The sheet of a drawing by its paper code: A0 to A4 (0-4), 2A to 5A (8-11),
// 10 m, 50 m and 100 m (12-14), landscape; other codes take A4.
Area SheetOfPaperCode(std::int32_t code);

// The area that the image of cell k (row by row from the top left) would
// take: 2 mm in from the cell's sides and from the label, as the image
// reference is placed.
Area ImageArea(const EmbedLayout& layout, std::size_t cell);

// The insertion that fits a sheet of drawing units into an area.
jww::BlockInsert FitSheet(const Area& sheet, const Area& area);

struct EmbedHooks {
  std::function<void(std::size_t n, std::size_t total)> Progress;  // before drawing n (1-based) is read
  std::function<void(const std::string& utf8)> Warn;               // a drawing that keeps its image reference
};

// Puts the drawings (Shift-JIS names in folder, in cell order) into the laid
// out index drawing; returns how many cells kept their image reference.
std::size_t EmbedDrawings(jww::Document& index, const EmbedLayout& layout, const std::filesystem::path& folder,
                          const std::vector<std::string>& names, const EmbedHooks& hooks);

}  // namespace zorvik::cli
