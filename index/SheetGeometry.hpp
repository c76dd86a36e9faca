// The geometry of a printed sheet: where entities lie, how they are cut at
// the sheet's edge, and how a block insertion's members look once placed in
// the drawing's own coordinates.
//
// Cut ends lie exactly on the edge they are cut at: the cut point is worked
// out from the end nearer to that edge and kept within the sheet, so that no
// rounding of far-away coordinates moves it along the edge.
#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "index/Generation.hpp"
#include "jww/Document.hpp"
#include "jww/Entities.hpp"

namespace zorvik::index {

// A box around points, empty until a point is added. A coordinate that is
// not finite marks the box invalid: it then meets no sheet.
struct Box {
  double Left = std::numeric_limits<double>::infinity(), Bottom = std::numeric_limits<double>::infinity();
  double Right = -std::numeric_limits<double>::infinity(), Top = -std::numeric_limits<double>::infinity();
  bool Invalid = false;

  bool Empty() const { return !(Left <= Right && Bottom <= Top); }
  void Add(double x, double y);
  void Add(const Box& other);
};

// Whether the box reaches the sheet (touching counts), and whether it lies
// on it whole.
bool Meets(const Box& box, const Area& sheet);
bool Within(const Box& box, const Area& sheet);

// The box around a box placed by m.
Box Placed(const Box& box, const jww::Transform& m);

// The boxes of the records: an arc's is that of its whole ellipse; a text's
// is its base line and the characters' height above it.
Box BoxOf(const jww::Line& line);
Box BoxOf(const jww::Arc& arc);
Box BoxOf(const jww::Point& point);
Box BoxOf(const jww::Text& text);
Box BoxOf(const jww::Dimension& dim);
Box BoxOf(const jww::Solid& solid);

// Whether every double of the record is finite: what is not cannot be drawn
// and must not reach a file.
bool Finite(const jww::Line& line);
bool Finite(const jww::Arc& arc);
bool Finite(const jww::Point& point);
bool Finite(const jww::Text& text);
bool Finite(const jww::Dimension& dim);
bool Finite(const jww::Solid& solid);
bool Finite(const jww::BlockInsert& insert);

// The part of a line on the sheet, or nothing when none is; ends on the
// sheet stay exactly as they were.
std::optional<jww::Line> CutLine(const jww::Line& line, const Area& sheet);

// The arcs of an arc or circle that lie on the sheet: the arc itself when it
// lies on the sheet whole, none when no part of it does; the pieces of a
// cut one run anticlockwise.
std::vector<jww::Arc> CutArc(const jww::Arc& arc, const Area& sheet);

// The solids that fill the part of a solid on the sheet: the solid itself
// when it lies on the sheet whole, none when no part of it does.
std::vector<jww::Solid> CutSolid(const jww::Solid& solid, const Area& sheet);

// A record moved into the coordinates that m maps its own into. Lines,
// points, solids and arcs are placed exactly (an ellipse's picture under an
// affine map is an ellipse); a text keeps its characters upright along its
// placed base line, scaled as its base line and height are. A point's mark
// keeps its code, angle and scale.
jww::Line PlaceRecord(const jww::Line& line, const jww::Transform& m);
jww::Arc PlaceRecord(const jww::Arc& arc, const jww::Transform& m);
jww::Point PlaceRecord(const jww::Point& point, const jww::Transform& m);
jww::Text PlaceRecord(const jww::Text& text, const jww::Transform& m);
jww::Dimension PlaceRecord(const jww::Dimension& dim, const jww::Transform& m);
jww::Solid PlaceRecord(const jww::Solid& solid, const jww::Transform& m);

// The insertion whose placement is m (a move, a turn and a scale along each
// of the turned axes), or nothing when m shears and no insertion places so.
std::optional<jww::BlockInsert> InsertPlacing(const jww::BlockInsert& insert, const jww::Transform& m);

}  // namespace zorvik::index
