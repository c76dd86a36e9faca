// The index as every picture of it shows it, decided once per change and
// replayed into any sink: the window's pane, zorvik-cli's preview picture,
// the PDF of the set.
//
// LayOutIndex makes the whole value: the index's sheet on its background,
// every cell of the grid (for a guide the picture may draw, which no index
// drawing holds), and per drawing its cell's bounds, its label as the index
// writes it, the image area its drawing is fitted into as embedding fits it,
// and what the cell shows: the drawing as its printed sheet shows it, or why
// it cannot (unreadable, unsafe, or refused by the index's limits, by the one
// rule embedding keeps: IndexBudget.hpp), or that it has not been read yet.
// The drawings come from a source, asked once per cell; the layout makes no
// other call on the file system.
//
// ReplayIndex draws the value: no file is looked at, nothing is counted or
// decided again. The order: the head (the sheet on its background), the
// guide (light, in a pen of its own), then cell by cell its label and its
// drawing in the index's colours, or its image area's frame with the
// drawing's name, and under it the cause when there is one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "index/CellDrawing.hpp"
#include "index/Embed.hpp"
#include "index/Generation.hpp"
#include "index/IndexSettings.hpp"
#include "render/DisplayList.hpp"
#include "render/Primitives.hpp"

namespace zorvik::index {

enum class CellShows { Drawing, Problem, NotRead };

struct LaidOutCell {
  std::string Drawing;  // Shift-JIS file name
  std::filesystem::path Path;
  Area Bounds;  // the whole cell
  Area Image;   // where its drawing goes
  CellShows Shows = CellShows::NotRead;
  std::shared_ptr<const CellDrawing> Printed;  // when read (with a Problem of its own or none)
  std::optional<NotEmbedded> Problem;          // with CellShows::Problem
  render::Transform Placement;                 // the drawing's sheet into Image
  // The label as the index writes it, in sheet millimetres, and whether it
  // runs past its cell's right edge.
  render::Label Label;
  bool LabelOverruns = false;
};

struct IndexLayout {
  Area Sheet;
  std::int32_t Background = 0xFFFFFF;  // COLORREF
  std::int32_t Ink = 0;                // the labels' colour, that of the frames
  std::vector<std::int32_t> Palette;   // the index's colours by pen number
  std::vector<Area> Grid;              // every cell of the grid, row by row from the top left
  std::vector<LaidOutCell> Cells;      // in cell order
  std::vector<std::string> LeftOut;    // the drawings beyond the cells, Shift-JIS
  std::size_t NotRead = 0;             // cells whose drawings the source lacks
};

// The drawing of a cell as read, or nothing when it is not (yet) there.
using CellSource =
    std::function<std::shared_ptr<const CellDrawing>(const std::filesystem::path& path, const std::string& name)>;

// Raises as BuildIndexDrawing does for a grid without cells.
IndexLayout LayOutIndex(const IndexSettings& settings, const CellSource& source);

struct ReplayOptions {
  // Maps the index's sheet millimetres to the picture's.
  render::Transform Frame;
  double Dot = 0;  // the head's (render::Head::Dot)
  bool Guide = true;
  // A cause under this height (in the picture's units) is wrapped into lines
  // of it in its frame, as many as the frame holds; 0: one line.
  double LeastCauseHeight = 0;
  // Labels that run past their cell squeezed into it (a picture of the
  // screen; the index writes them as they are).
  bool FitLabels = false;
  // The words (UTF-8) of a drawing that cannot be shown; none: no words.
  std::function<std::string(const NotEmbedded&)> Cause;
};

// The whole picture, its head first.
void ReplayIndex(const IndexLayout& layout, const ReplayOptions& options, render::SceneSink& sink);
// The parts of it, for a picture made a part at a time: the head, the guide,
// and one cell.
void ReplayHead(const IndexLayout& layout, const ReplayOptions& options, render::SceneSink& sink);
void ReplayGuide(const IndexLayout& layout, const ReplayOptions& options, render::SceneSink& sink);
void ReplayCell(const IndexLayout& layout, std::size_t cell, const ReplayOptions& options, render::SceneSink& sink);

// The light colour of the guide on a background: a quarter of the way
// from the background to mid grey.
std::int32_t GuideColor(std::int32_t background);

// The corners of an area mapped by m, from its bottom left anticlockwise.
std::array<render::Vec, 4> CornersOf(const Area& a, const render::Transform& m);

// The position (Name without its orientation: "A3") of the paper a code
// names; empty for a code no paper has.
std::string PaperNameOf(std::int32_t paperCode);

}  // namespace zorvik::index
