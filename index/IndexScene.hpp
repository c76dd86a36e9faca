// The scene of an index drawing as the index shows it once its drawings are
// in it: what the window's preview pane and zorvik-cli's preview picture draw.
//
// The scene holds, in order: the index's sheet on its background; a guide of
// every cell of the grid, with a drawing or not (a Guide group in a light
// pen, which no index drawing holds);
// each cell's label as the index writes it; and in each cell its drawing as
// its printed sheet shows it, fitted into the cell's image area as embedding
// fits it, in the index's pens, whether the index embeds it or not. A cell
// whose drawing cannot be shown gets the frame of its image area with the
// drawing's name, and the cause in the words the caller gives it; one whose
// drawing has not been read yet gets the frame and the name alone.
//
// The drawings come from a DrawingCache, which the scene never reads into:
// the caller reads what the scene is missing (all at once, or one at a time
// between repaints). The block entities of all the cells together stay within
// one budget: a cell whose drawing would pass it shows its frame and the cause
// instead (IndexTooManyEntities).
#pragma once

#include <array>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "index/DrawingCache.hpp"
#include "index/Embed.hpp"
#include "index/Generation.hpp"
#include "index/IndexSettings.hpp"
#include "render/Scene.hpp"

namespace zorvik::index {

// What a cell shows.
enum class CellShows { Drawing, Problem, NotRead };

struct SceneCell {
  std::string Drawing;  // Shift-JIS file name
  Area Bounds;          // the whole cell
  Area Image;           // where its drawing goes
  CellShows Shows = CellShows::NotRead;
  const PrintedDrawing* Printed = nullptr;  // when read: its sheet and scale
  std::optional<NotEmbedded> Problem;       // with CellShows::Problem
};

// The index's layout as the scene shows it.
struct IndexLayout {
  Area Sheet;
  std::int32_t Background = 0xFFFFFF;  // COLORREF
  std::vector<SceneCell> Cells;        // in cell order
  std::vector<std::string> LeftOut;    // the drawings beyond the cells, Shift-JIS
  std::size_t NotRead = 0;             // cells whose drawings the cache lacks
};

struct IndexSceneOptions {
  // Maps the index's sheet millimetres to the picture's.
  render::Transform Frame;
  // The entities met in block definitions over the whole index.
  std::size_t MaxBlockEntities = jww::kMaxExpandedEntities;
  // The words (UTF-8) of a drawing that cannot be shown; none: no words.
  std::function<std::string(const NotEmbedded&)> Cause;
};

// The cells, their drawings and their state, without drawing anything.
IndexLayout LayOutIndex(const IndexSettings& settings, const DrawingCache& drawings);

// Reads into the cache every drawing of the cells it lacks.
void ReadIndexDrawings(const IndexSettings& settings, DrawingCache& drawings);

// Makes the scene into sink; returns the layout it shows. Raises as
// BuildIndexDrawing does for a grid without cells.
IndexLayout DrawIndexScene(const IndexSettings& settings, const DrawingCache& drawings,
                           const IndexSceneOptions& options, render::SceneSink& sink,
                           render::SceneReport* report = nullptr);

// The light colour of the guide on a background: a quarter of the way
// from the background to mid grey.
std::int32_t GuideColor(std::int32_t background);

// The corners of an area mapped by m, from its bottom left anticlockwise.
std::array<jww::Vec, 4> CornersOf(const Area& a, const jww::Transform& m);

// The position (Name without its orientation: "A3") of the paper a code
// names; empty for a code no paper has.
std::string PaperNameOf(std::int32_t paperCode);

}  // namespace zorvik::index
