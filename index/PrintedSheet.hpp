// What of a drawing its printed sheet shows, for embedding it in an index.
//
// Jw_cad prints neither hidden layers and layer groups (state 0) nor the
// auxiliary line type and colour (number 9 of each), which exist only to
// construct on screen, nor temporary points; and it prints only what lies on
// the sheet. An embedded drawing keeps what its printout shows, so that it
// stays inside its cell.
#pragma once

#include "index/Generation.hpp"
#include "jww/Document.hpp"

namespace zorvik::index {

// Leaves out of the drawing, and of each of its block definitions, the
// entities its printout does not show: on a hidden layer or layer group, in
// the auxiliary line type (lines, arcs, points, dimensions) or the auxiliary
// colour (any kind but inserts), and temporary points. The layer rules apply
// to definition members as they do to the drawing's own entities.
void LeaveOutUnprinted(jww::Document& doc);

// Leaves out the drawing's entities that lie wholly outside sheet and cuts
// its lines, and the lines of its dimensions, where they cross the sheet's
// edge; arcs, texts, solids and inserts that cross it stay whole. Members of
// block definitions stay whole (a definition may be inserted at many
// places); an insert is left out when its definition, placed, lies wholly
// outside. The definitions must nest without a cycle and within
// kMaxBlockNesting (see BlockNestingProblem).
void CutToSheet(jww::Document& doc, const Area& sheet);

}  // namespace zorvik::index
