// Looking at a drawing's entities: the record an entry of an entity list
// stands for, which entries and definitions count, whether an entity is
// shown, and where a block insertion places its definition.
//
// A document read from a file, or built by hand, may hold counts larger than
// its arrays and entries that point nowhere; everything here takes such a
// document as it is and answers for what is there.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "geom/Geometry.hpp"
#include "jww/Document.hpp"

namespace zorvik::jww {

// Calls f with the array of entity kind (Lines for entLine, ... Blocks for
// entBlock), const as arrays is; false, and f not called, for a kind that is
// not 1 to 7. The one place where a kind becomes its record type.
template <class Arrays, class F>
bool WithArrayOf(Arrays& arrays, std::int32_t kind, F&& f) {
  switch (kind) {
    case entLine: f(arrays.Lines); return true;
    case entArc: f(arrays.Arcs); return true;
    case entPoint: f(arrays.Points); return true;
    case entText: f(arrays.Texts); return true;
    case entDimension: f(arrays.Dimensions); return true;
    case entSolid: f(arrays.Solids); return true;
    case entBlock: f(arrays.Blocks); return true;
    default: return false;
  }
}

// Calls f with each array of arrays in kind order, and its kind.
template <class Arrays, class F>
void ForEachArray(Arrays& arrays, F&& f) {
  for (std::int32_t kind = entLine; kind <= entBlock; ++kind)
    WithArrayOf(arrays, kind, [&](auto& array) { f(array, kind); });
}

// Calls f(record) with the record that ref points at; false, and f not
// called, when it points nowhere (no kind, or an index outside its array).
template <class Arrays, class F>
bool VisitEntity(Arrays& arrays, const EntityRef& ref, F&& f) {
  bool found = false;
  WithArrayOf(arrays, ref.Kind, [&](auto& array) {
    if (ref.Index < 0 || static_cast<std::size_t>(ref.Index) >= array.size()) return;
    found = true;
    f(array[static_cast<std::size_t>(ref.Index)]);
  });
  return found;
}

// The kind code of a record type: kKindOf<Line> is entLine.
template <class Record>
inline constexpr std::int32_t kKindOf = [] {
  using R = std::remove_cv_t<Record>;
  if constexpr (std::is_same_v<R, Line>) return entLine;
  else if constexpr (std::is_same_v<R, Arc>) return entArc;
  else if constexpr (std::is_same_v<R, Point>) return entPoint;
  else if constexpr (std::is_same_v<R, Text>) return entText;
  else if constexpr (std::is_same_v<R, Dimension>) return entDimension;
  else if constexpr (std::is_same_v<R, Solid>) return entSolid;
  else return entBlock;
}();

// The array of a record type: ArrayFor<Line>(arrays) is arrays.Lines.
template <class Record, class Arrays>
auto& ArrayFor(Arrays& arrays) {
  using R = std::remove_cv_t<Record>;
  if constexpr (std::is_same_v<R, Line>) return (arrays.Lines);
  else if constexpr (std::is_same_v<R, Arc>) return (arrays.Arcs);
  else if constexpr (std::is_same_v<R, Point>) return (arrays.Points);
  else if constexpr (std::is_same_v<R, Text>) return (arrays.Texts);
  else if constexpr (std::is_same_v<R, Dimension>) return (arrays.Dimensions);
  else if constexpr (std::is_same_v<R, Solid>) return (arrays.Solids);
  else return (arrays.Blocks);
}

// A count as far as its array goes: the entries of a list that count, the
// definitions that count. A negative count is none.
inline std::size_t Clamped(std::int32_t count, std::size_t length) {
  return std::min(static_cast<std::size_t>(std::max(count, 0)), length);
}
inline std::size_t EntitiesOf(const Document& doc) { return Clamped(doc.Header.EntityCount, doc.EntityList.size()); }
inline std::size_t MembersOf(const BlockDefinition& def) { return Clamped(def.EntityCount, def.EntityList.size()); }
inline std::size_t DefinitionsOf(const Document& doc) { return Clamped(doc.Header.BlockDefCount, doc.BlockDefs.size()); }

// Whether an entity's layer group and layer are shown: state 0 hides them;
// numbers beyond the tables hide nothing.
inline bool OnShownLayer(const Document& doc, const Attributes& attr) {
  const std::size_t group = attr.LayerGroup, layer = group * 16 + attr.Layer;
  if (group < doc.LayerGroups.size() && doc.LayerGroups[group].State == 0) return false;
  return !(attr.Layer < 16 && layer < doc.Layers.size() && doc.Layers[layer].State == 0);
}

// A flatness of 0 is no ellipse Jw_cad draws: it is a circle whose flatness
// was never set.
inline double FlatnessOf(const Arc& arc) { return arc.Flatness == 0 ? 1.0 : arc.Flatness; }

using geom::Transform;
using geom::Vec;

// The map of the unit circle onto an arc's ellipse (see FlatnessOf): its
// centre, the radius along the major axis turned by TiltAngle, the minor
// axis Flatness times the radius.
inline Transform ShapeOf(const Arc& arc) {
  return geom::EllipseShape({arc.CenterX, arc.CenterY}, arc.Radius, FlatnessOf(arc), arc.TiltAngle);
}

// Where an insertion places its definition: scaled by ScaleX and ScaleY,
// turned by Angle (radians, anticlockwise), moved to (X, Y).
inline Transform PlacementOf(const BlockInsert& insert) {
  const double cs = std::cos(insert.Angle), sn = std::sin(insert.Angle);
  return {cs * insert.ScaleX, sn * insert.ScaleX, -sn * insert.ScaleY, cs * insert.ScaleY, insert.X, insert.Y};
}

}  // namespace zorvik::jww
