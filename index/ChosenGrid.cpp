#include "index/ChosenGrid.hpp"

#include <algorithm>
#include <exception>

#include "index/Embed.hpp"
#include "jww/Document.hpp"
#include "jww/PaperCodes.hpp"
#include "jww/PaperOfFile.hpp"
#include "sys/Files.hpp"

namespace zorvik::index {
namespace {

constexpr std::size_t kMostCells = Grid{kMaxGridSide, kMaxGridSide}.Cells();

// Cells of one size come out a last bit apart from column to column and row
// to row, so the scale that decides depends on the cell its drawing lies in.
// Scales less than a billionth of their size apart are equal: rounding comes
// nowhere near that (a few units in the last place), and grids that truly
// differ differ by far more.
constexpr double kTieTolerance = 1e-9;

// Whether scale a is larger than b by more than rounding, and whether the
// two are equal but for it.
bool Larger(double a, double b) { return a > b + kTieTolerance * std::max(a, b); }
bool Tied(double a, double b) { return !Larger(a, b) && !Larger(b, a); }

// The smallest scale at which the drawings of these sheets are fitted into
// the cells of the grid.
double SmallestScale(const jww::Document& doc, const IndexSettings& settings, const std::vector<Area>& sheets,
                     const std::vector<std::string>& names, Grid grid) {
  const std::vector<Cell> cells =
      LayOutCells(doc, settings.Paper.Width, settings.Paper.Height, grid, settings.Label, settings.TextType, names);
  double smallest = 0;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const double scale = FitSheet(sheets[k], cells[k].ImageArea).ScaleX;
    smallest = k == 0 ? scale : std::min(smallest, scale);
  }
  return smallest;
}

}  // namespace

namespace {

Area SheetOfFile(const std::filesystem::path& path) {
  std::int32_t code = jww::kNoPaperChoiceCode;
  try {
    code = jww::ReadPaperCode(path);
  } catch (const std::exception&) {
  }
  return SheetArea(code);
}

}  // namespace

std::vector<Area> DrawingSheets(const std::filesystem::path& folder, const std::vector<std::string>& drawings) {
  std::vector<Area> sheets;
  sheets.reserve(drawings.size());
  for (const std::string& name : drawings) sheets.push_back(SheetOfFile(folder / sys::NativePath(name)));
  return sheets;
}

std::vector<Area> SheetMemory::Sheets(const std::filesystem::path& folder, const std::vector<std::string>& drawings) {
  std::vector<Area> sheets;
  sheets.reserve(drawings.size());
  for (const std::string& name : drawings) {
    const std::filesystem::path path = folder / sys::NativePath(name);
    Stamp now;
    std::error_code error;
    if (const std::uintmax_t size = std::filesystem::file_size(path, error); !error) now.Size = size;
    now.Time = sys::LastWriteTime(path);
    // A file that cannot be looked at is tried again each time.
    auto found = entries_.find(path);
    if (found == entries_.end() || found->second.Read != now || !now.Size || !now.Time) {
      found = entries_.insert_or_assign(path, Entry{now, SheetOfFile(path)}).first;
      ++reads_;
    }
    sheets.push_back(found->second.Sheet);
  }
  return sheets;
}

Grid ChooseGrid(const IndexSettings& settings, const std::vector<Area>& sheets) {
  const std::size_t drawings = sheets.size();
  if (drawings > kMostCells) return {kMaxGridSide, kMaxGridSide};
  if (drawings == 0) return {};

  // The labels' text type is the document's default one, as in the index.
  jww::Document doc;
  jww::ResetDocument(doc);
  jww::SizeDocumentTables(doc);
  SetDefaultTextTypes(doc);
  const std::vector<std::string> names(drawings);

  Grid best;
  double bestScale = -1;
  std::size_t bestEmpty = 0;
  for (std::int32_t rows = 1; rows <= kMaxGridSide; ++rows) {
    for (std::int32_t columns = 1; columns <= kMaxGridSide; ++columns) {
      const std::size_t cells = Grid{columns, rows}.Cells();
      if (cells < drawings) continue;
      const std::size_t empty = cells - drawings;
      const double scale = SmallestScale(doc, settings, sheets, names, {columns, rows});
      // Rows only grow along the loop, so the first of equal grids has the
      // fewer rows.
      if (Larger(scale, bestScale) || (Tied(scale, bestScale) && empty < bestEmpty)) {
        best = {columns, rows};
        bestScale = scale;
        bestEmpty = empty;
      }
    }
  }
  return best;
}

Grid ChooseGridFor(const IndexSettings& settings) {
  if (settings.Drawings.size() > kMostCells) return {kMaxGridSide, kMaxGridSide};
  return ChooseGrid(settings, DrawingSheets(settings.Folder, settings.Drawings));
}

Grid ChooseGridFor(const IndexSettings& settings, SheetMemory& memory) {
  if (settings.Drawings.size() > kMostCells) return {kMaxGridSide, kMaxGridSide};
  return ChooseGrid(settings, memory.Sheets(settings.Folder, settings.Drawings));
}

}  // namespace zorvik::index
