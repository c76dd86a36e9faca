// The scene of a drawing: what a picture of it draws, whatever the picture
// is made of (an SVG file, the window's preview).
//
// A scene is what Jw_cad's screen shows with the whole sheet in view: the
// sheet on its background colour, then every entity of the entity list in
// list order, in the screen colours of the drawing's pen table. Entities on
// hidden layers and temporary points are left out, as on the screen. Block
// insertions are drawn in place: the definition's entities with the
// insertion's move, turn and scale applied to their coordinates, between a
// group's start and end.
//
// Coordinates are the drawing's sheet millimetres (the origin at the sheet's
// centre, y upwards, whatever the scale of the layer groups) mapped by the
// frame the caller gives: the identity, or for instance the turn of y
// downwards that SVG wants. What each primitive means to the picture is
// said in Primitives.hpp.
//
// Insertions multiply. The scene is made a primitive at a time and handed
// to a sink as it is made, so memory stays that of one primitive, and the
// entities met in block definitions are counted before each is drawn: past
// SceneOptions::MaxBlockEntities the scene stops with PictureTooLarge.
// When the definitions neither insert each other nor nest past the limit,
// the count is known before anything is made, and the scene is refused then.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "jww/BlockWalk.hpp"
#include "jww/Document.hpp"
#include "jww/Entities.hpp"
#include "jww/PaperCodes.hpp"
#include "render/Primitives.hpp"

namespace zorvik::render {

// How the pens look: as on the screen, as the drawing prints (its printer
// colours and widths, black unless it prints in colour), or printed with
// every pen black.
enum class Look { Screen, Printer, PrinterBlack };

struct SceneOptions {
  // The sheet to draw instead of the one of the header's paper code (the
  // index drawing's own paper, which the code names only to the next larger
  // standard sheet).
  std::optional<render::Sheet> Sheet;
  // Maps sheet millimetres to the picture's coordinates.
  Transform Frame;
  // Entities met in block definitions over all insertions, drawn or not
  // (a member whose picture is empty still costs time).
  std::size_t MaxBlockEntities = jww::kMaxExpandedEntities;
  // The document whose pen tables colour the entities (an index drawing
  // that carries the drawing); nullptr: the drawing's own.
  const jww::Document* PenTables = nullptr;
  // Colours as pen numbers, for a DisplayList replayed with a palette.
  bool PaletteColors = false;
  // The pens' look; printed, the sheet is white paper.
  render::Look Look = render::Look::Screen;
};


// What the scene left out: list entries pointing nowhere, and insertions
// of missing blocks, of blocks being drawn (a cycle), past the nesting limit
// or with a placement that is not finite. A primitive whose numbers are not
// all finite is handed out all the same: each picture leaves out what it
// cannot draw.
struct SceneReport {
  std::size_t Primitives = 0;  // handed out, groups aside
  std::size_t Skipped = 0;
};

// The sheet the scene of doc shows.
render::Sheet SheetOf(const jww::Document& doc, const SceneOptions& options);

// The entities met in block definitions over all the drawing's shown
// insertions, or nothing when the definitions loop or nest past the limit
// (then only the count while drawing holds). Held at
// kMaxExpandedEntities + 1.
std::optional<std::uint64_t> BlockEntities(const jww::Document& doc, const jww::BlockWalk& walk);

// Refuses with PictureTooLarge, before anything is drawn, a scene whose
// block insertions are known to stand for more than MaxBlockEntities.
void CheckBlockEntities(const jww::Document& doc, const jww::BlockWalk& walk, const SceneOptions& options);

// Makes the scene of doc into sink, its head first; walk is the walk over
// doc's definitions.
SceneReport DrawScene(const jww::Document& doc, const jww::BlockWalk& walk, const SceneOptions& options,
                      SceneSink& sink);
// The same without the head: doc's entities as part of a larger scene whose
// head the sink has had.
SceneReport DrawEntities(const jww::Document& doc, const jww::BlockWalk& walk, const SceneOptions& options,
                         SceneSink& sink);
// One text as the scene of doc draws it, in the pens of penTables.
void DrawText(const jww::Text& text, const jww::Document& penTables, const Transform& frame, SceneSink& sink);

}  // namespace zorvik::render
