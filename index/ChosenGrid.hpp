// The grid chosen for the drawings: the columns and rows in which a list of
// drawings comes out largest on the index's paper.
//
// Each drawing is measured as embedding would fit it: its sheet (the paper
// of its header, see SheetArea) scaled to fit the image area of its cell,
// the cell less its insets and label, as the cell grid lays it out. A grid's
// worth is the smallest of those scales: the index is read by its least
// legible drawing, and a grid that shrinks one drawing to a stamp is no
// better for giving the others room to spare (a sum would trade the one for
// the others). Ties, which come whenever the narrower side of the cells
// decides, go to the grid with fewer empty cells, then to fewer rows; scales
// equal but for rounding are a tie, so the grid does not depend on the
// order of the drawings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "index/Generation.hpp"
#include "index/IndexSettings.hpp"

namespace zorvik::index {

// The sheet embedding fits each drawing into, in list order: that of the
// paper code of its header (read alone, see jww::ReadPaperCode), or of an
// A1 landscape sheet, the sheet of a drawing without a paper choice, for one
// that cannot be read.
std::vector<Area> DrawingSheets(const std::filesystem::path& folder, const std::vector<std::string>& drawings);

// The grid of at least as many cells as sheets in which the smallest of the
// drawings' scales is largest, on the settings' paper with their labels;
// for more drawings than the largest grid holds, the largest grid. No
// drawing gives the one cell.
Grid ChooseGrid(const IndexSettings& settings, const std::vector<Area>& sheets);

// The sheets of drawings on disk as DrawingSheets gives them, each file's
// read once and again only when its size or time of writing changes: a
// window that chooses the grid on every change of its list looks at each
// file's stamp, not into it.
class SheetMemory {
 public:
  std::vector<Area> Sheets(const std::filesystem::path& folder, const std::vector<std::string>& drawings);
  // Files read so far, again or for the first time.
  std::size_t Reads() const { return reads_; }

 private:
  struct Stamp {
    std::optional<std::uintmax_t> Size;
    std::optional<std::int64_t> Time;
    bool operator==(const Stamp&) const = default;
  };
  struct Entry {
    Stamp Read;
    Area Sheet;
  };
  std::map<std::filesystem::path, Entry> entries_;
  std::size_t reads_ = 0;
};

// ChooseGrid for the settings' drawings, their sheets read from the folder
// (not read at all when they outnumber the largest grid's cells), or taken
// from memory.
Grid ChooseGridFor(const IndexSettings& settings);
Grid ChooseGridFor(const IndexSettings& settings, SheetMemory& memory);

}  // namespace zorvik::index
