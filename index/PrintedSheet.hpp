// What of a drawing its printed sheet shows, for embedding it in an index.
//
// Jw_cad prints neither hidden layers and layer groups (state 0) nor the
// auxiliary line type and colour (number 9 of each), which exist only to
// construct on screen, nor temporary points; and it prints only what lies on
// the sheet. An embedded drawing keeps what its printout shows, so that it
// stays inside its cell.
#pragma once

#include <cstddef>

#include "index/Generation.hpp"
#include "jww/BlockWalk.hpp"
#include "jww/Document.hpp"

namespace zorvik::index {

// Leaves out of the drawing, and of each of its block definitions, the
// entities its printout does not show: on a hidden layer or layer group, in
// the auxiliary line type (lines, arcs, points, dimensions) or the auxiliary
// colour (any kind but inserts), temporary points, and each entity with a
// value that is not finite (that entity alone: its neighbours, and the
// inserts of its definition, stay). The layer rules apply to definition
// members as they do to the drawing's own entities. Returns how many
// entities were left out for a value that is not finite.
std::size_t LeaveOutUnprinted(jww::Document& doc);

// Leaves out the drawing's entities that lie wholly outside sheet and cuts
// what crosses the sheet's edge: lines and the lines of dimensions at the
// edge, arcs and circles into the arcs on the sheet, solids into the solids
// that fill their part on it. Texts, and dimensions by their text, stay
// whole. An insert that lies on the sheet whole stays; one that reaches
// beyond it is expanded in its place, its members moved into the drawing's
// coordinates and cut likewise (nested inserts on the sheet whole stay
// inserts); one of which nothing reaches the sheet is left out. Members of
// block definitions themselves stay whole (a definition may be inserted at
// many places). A cycle of definitions is not followed. Returns how many
// members were left out because placing them gave a value that is not
// finite.
std::size_t CutToSheet(jww::Document& doc, const Area& sheet);
// The same with the walk over doc's definitions made already (cutting
// changes only the drawing's own entities, never its definitions).
std::size_t CutToSheet(jww::Document& doc, const Area& sheet, const jww::BlockWalk& walk);

}  // namespace zorvik::index
