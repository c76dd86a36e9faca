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
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "jww/Document.hpp"

namespace zorvik::render {

// A sheet's width and height in millimetres, centred on the origin.
struct Sheet {
  double Width = 0;
  double Height = 0;
};

struct SvgOptions {
  // The sheet to draw instead of the one of the header's paper code (the
  // index drawing's own paper, which the code names only to the next larger
  // standard sheet).
  std::optional<render::Sheet> Sheet;
  // UTF-8; the picture's <title> when not empty.
  std::string Title;
  // Entities drawn from block definitions, over all insertions, before the
  // rest of the insertions are left out; a guard against definitions that
  // nest into an enormous picture.
  std::size_t MaxBlockEntities = 10'000'000;
};

// What the picture had to leave out.
struct SvgReport {
  std::size_t Drawn = 0;    // elements drawn: entities, block members and dimension parts
  std::size_t Skipped = 0;  // list entries pointing nowhere, elements with a value that is not
                            // finite, insertions of missing or self-containing blocks
};

std::string RenderSvg(const jww::Document& doc, const SvgOptions& options = {}, SvgReport* report = nullptr);

}  // namespace zorvik::render
