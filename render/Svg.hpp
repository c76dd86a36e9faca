// A picture of a drawing document as an SVG file.
//
// The picture shows what Jw_cad's screen shows with the whole sheet in view:
// the sheet, then every entity of the entity list in list order, in the
// screen colours of the drawing's pen table, on its background colour.
// A drawing holds millimetres on the sheet, whatever the scale of its layer
// groups (that only says what they stand for); the SVG keeps them with y
// turned downwards: (x, y) is drawn at (x, -y). Text sizes are sheet
// millimetres as well.
//
// Widths and dash lengths are screen dots in Jw_cad; here one dot is a
// thousandth of the sheet's longer side, about what a dot is when the sheet
// fills a window. Block insertions are drawn in place, each as a group of the
// definition's entities with the insertion's move, turn and scale applied to
// their coordinates (not as an SVG transform, so line widths stay those of the
// pen). Entities on hidden layers and temporary points are left out, as on the
// screen.
//
// The output is plain SVG 1.1 in UTF-8, without script or external
// references, and the same document always gives the same bytes.
//
// Insertions of blocks that insert blocks multiply: a few kilobytes of
// nested insertions can stand for billions of entities. A picture is
// therefore refused (PictureTooLarge, before a byte is written when the
// definitions show it, or as soon as the output passes the limit) rather
// than drawn in part; the output goes out in pieces as it is made, so memory
// stays that of one piece, whatever the picture's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "jww/Document.hpp"
#include "render/DisplayList.hpp"
#include "render/Scene.hpp"

namespace zorvik::render {

struct SvgOptions {
  // The sheet to draw instead of the one of the header's paper code (the
  // index drawing's own paper, which the code names only to the next larger
  // standard sheet).
  std::optional<render::Sheet> Sheet;
  // UTF-8; the picture's <title> when not empty. Bytes that are not UTF-8
  // are shown as U+FFFD.
  std::string Title;
  // The largest picture drawn, in bytes: 256 MiB is the picture of some
  // two and a half million lines (a million take about 105 MiB), more than
  // a drawing holds and more than an SVG viewer opens.
  std::size_t MaxBytes = std::size_t{256} << 20;
  // Entities met in block definitions over all insertions, drawn or not
  // (a member whose picture is empty still costs time).
  std::size_t MaxBlockEntities = jww::kMaxExpandedEntities;
};

// What the picture had to leave out.
struct SvgReport {
  std::size_t Drawn = 0;    // elements drawn: entities, block members and dimension parts
  std::size_t Skipped = 0;  // list entries pointing nowhere, elements with a value that is not
                            // finite, insertions of missing or self-containing blocks
};

// Writes the picture to write, a piece at a time (in order; pieces of some
// tens of kilobytes). Raises PictureTooLarge past a limit, after some pieces
// perhaps: the caller discards what it has.
void RenderSvg(const jww::Document& doc, const std::function<void(std::string_view)>& write,
               const SvgOptions& options = {}, SvgReport* report = nullptr);
// The picture of any scene: scene draws into the sink it is given, in the
// frame it is given (sheet millimetres to the picture's). The head's sheet
// sets the view; the byte limit holds as the output is made.
void RenderSceneSvg(const std::function<SceneReport(SceneSink& sink, const Transform& frame)>& scene,
                    const std::function<void(std::string_view)>& write, const SvgOptions& options = {},
                    SvgReport* report = nullptr);
// The fewest bytes a picture of list takes: no element is shorter than 40
// bytes, and a text takes its own as well.
std::size_t LeastSvgBytes(const DisplayList& list);
// The whole picture in memory.
std::string RenderSvg(const jww::Document& doc, const SvgOptions& options = {}, SvgReport* report = nullptr);

}  // namespace zorvik::render
