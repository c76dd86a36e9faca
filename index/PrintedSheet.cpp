#include "index/PrintedSheet.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <utility>

namespace zorvik::index {
namespace {

constexpr std::uint8_t kAuxiliaryLineType = 9;
constexpr std::uint16_t kAuxiliaryColor = 9;

// Calls f(array, kind) for each entity array of arrays.
template <class F>
void ForEachArray(jww::EntityArrays& a, F&& f) {
  f(a.Lines, jww::entLine);
  f(a.Arcs, jww::entArc);
  f(a.Points, jww::entPoint);
  f(a.Texts, jww::entText);
  f(a.Dimensions, jww::entDimension);
  f(a.Solids, jww::entSolid);
  f(a.Blocks, jww::entBlock);
}

// Keeps, of the first count entities of arrays, those for which keep(kind,
// record) holds (keep may change the record), in their order; the arrays end
// up holding exactly the records kept. Returns the new count.
//
// The records move down within their own arrays, so that a drawing is never
// held twice: a reader lists each array's records in their order, and a list
// that does not (or names a record twice) is taken into new arrays instead.
template <class Keep>
std::int32_t KeepEntities(jww::EntityArrays& arrays, std::int32_t count, Keep&& keep) {
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), arrays.EntityList.size());
  std::array<std::int64_t, 8> last;
  last.fill(-1);
  bool inOrder = true;
  for (std::size_t k = 0; k < n && inOrder; ++k) {
    const jww::EntityRef& ref = arrays.EntityList[k];
    if (ref.Kind < jww::entLine || ref.Kind > jww::entBlock) continue;
    std::int64_t& before = last[static_cast<std::size_t>(ref.Kind)];
    inOrder = ref.Index > before;
    before = ref.Index;
  }

  jww::EntityArrays copies;
  std::array<std::size_t, 8> written{};
  std::size_t listed = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const jww::EntityRef ref = arrays.EntityList[k];
    const auto take = [&](auto& from, auto& to) {
      if (ref.Index < 0 || static_cast<std::size_t>(ref.Index) >= from.size()) return;
      auto& record = from[static_cast<std::size_t>(ref.Index)];
      if (!keep(ref.Kind, record)) return;
      std::size_t& at = written[static_cast<std::size_t>(ref.Kind)];
      if (inOrder) {
        if (at != static_cast<std::size_t>(ref.Index)) from[at] = std::move(record);
      } else {
        to.push_back(record);
      }
      arrays.EntityList[listed++] = {ref.Kind, static_cast<std::int32_t>(at++)};
    };
    switch (ref.Kind) {
      case jww::entLine: take(arrays.Lines, copies.Lines); break;
      case jww::entArc: take(arrays.Arcs, copies.Arcs); break;
      case jww::entPoint: take(arrays.Points, copies.Points); break;
      case jww::entText: take(arrays.Texts, copies.Texts); break;
      case jww::entDimension: take(arrays.Dimensions, copies.Dimensions); break;
      case jww::entSolid: take(arrays.Solids, copies.Solids); break;
      case jww::entBlock: take(arrays.Blocks, copies.Blocks); break;
      default: break;
    }
  }
  if (!inOrder) {
    copies.EntityList = std::move(arrays.EntityList);
    arrays = std::move(copies);
  }
  arrays.EntityList.resize(listed);
  // What is left out gives its memory back when it is a good part.
  const auto trim = [](auto& array, std::size_t size) {
    array.resize(size);
    if (array.size() < array.capacity() / 2) array.shrink_to_fit();
  };
  trim(arrays.EntityList, listed);
  ForEachArray(arrays, [&](auto& array, std::int32_t kind) { trim(array, written[static_cast<std::size_t>(kind)]); });
  return static_cast<std::int32_t>(listed);
}

// --- what prints ---

class Printed {
 public:
  explicit Printed(const jww::Document& doc) : doc_(doc) {}

  template <class Record>
  bool operator()(std::int32_t kind, const Record& record) const {
    const jww::Attributes& attr = record.Attr;
    if (HiddenLayer(attr)) return false;
    if (kind == jww::entBlock) return true;
    if (attr.PenColor == kAuxiliaryColor) return false;
    if constexpr (std::is_same_v<Record, jww::Point>) {
      if (record.Temporary != 0) return false;
    }
    const bool hasLineType = kind == jww::entLine || kind == jww::entArc || kind == jww::entDimension ||
                             (kind == jww::entPoint && attr.PenStyle != 100);
    return !(hasLineType && attr.PenStyle == kAuxiliaryLineType);
  }

 private:
  bool HiddenLayer(const jww::Attributes& attr) const {
    const std::size_t group = attr.LayerGroup, layer = group * 16 + attr.Layer;
    if (group < doc_.LayerGroups.size() && doc_.LayerGroups[group].State == 0) return true;
    return attr.Layer < 16 && layer < doc_.Layers.size() && doc_.Layers[layer].State == 0;
  }

  const jww::Document& doc_;
};

// --- where things lie ---

struct Box {
  double Left = std::numeric_limits<double>::infinity(), Bottom = std::numeric_limits<double>::infinity();
  double Right = -std::numeric_limits<double>::infinity(), Top = -std::numeric_limits<double>::infinity();
  bool Empty() const { return !(Left <= Right && Bottom <= Top); }
  void Add(double x, double y) {
    // A coordinate that is not a number spreads to the whole box, which then
    // meets no sheet.
    if (!std::isfinite(x) || !std::isfinite(y)) {
      invalid = true;
      return;
    }
    Left = std::min(Left, x);
    Right = std::max(Right, x);
    Bottom = std::min(Bottom, y);
    Top = std::max(Top, y);
  }
  void Add(const Box& other) {
    invalid = invalid || other.invalid;
    if (other.Empty()) return;
    Add(other.Left, other.Bottom);
    Add(other.Right, other.Top);
  }
  bool invalid = false;
};

bool Meets(const Box& box, const Area& sheet) {
  if (box.invalid || box.Empty()) return false;
  return box.Right >= sheet.Left && box.Left <= sheet.Left + sheet.Width && box.Top >= sheet.Bottom &&
         box.Bottom <= sheet.Bottom + sheet.Height;
}

Box LineBox(const jww::Line& line) {
  Box box;
  box.Add(line.StartX, line.StartY);
  box.Add(line.EndX, line.EndY);
  return box;
}

// The whole ellipse of an arc: enough to tell an arc wholly off the sheet.
Box ArcBox(const jww::Arc& arc) {
  const double flatness = arc.Flatness == 0 ? 1.0 : arc.Flatness;
  const double a = std::abs(arc.Radius), b = std::abs(arc.Radius * flatness);
  const double c = std::cos(arc.TiltAngle), s = std::sin(arc.TiltAngle);
  const double dx = std::hypot(a * c, b * s), dy = std::hypot(a * s, b * c);
  Box box;
  box.Add(arc.CenterX - dx, arc.CenterY - dy);
  box.Add(arc.CenterX + dx, arc.CenterY + dy);
  return box;
}

// The base line and the characters' height above it (the angle in degrees).
Box TextBox(const jww::Text& t) {
  const double angle = (t.Angle + 90) * std::numbers::pi / 180;
  const double ux = std::cos(angle) * t.SizeY, uy = std::sin(angle) * t.SizeY;
  Box box;
  box.Add(t.StartX, t.StartY);
  box.Add(t.EndX, t.EndY);
  box.Add(t.StartX + ux, t.StartY + uy);
  box.Add(t.EndX + ux, t.EndY + uy);
  return box;
}

Box SolidBox(const jww::Solid& s) {
  Box box;
  box.Add(s.StartX, s.StartY);
  box.Add(s.Point2X, s.Point2Y);
  box.Add(s.Point3X, s.Point3Y);
  box.Add(s.EndX, s.EndY);
  return box;
}

Box DimensionBox(const jww::Dimension& d) {
  Box box = LineBox(d.Line);
  box.Add(TextBox(d.Text));
  if (d.SxfMode != 0) {
    box.Add(LineBox(d.AuxLine1));
    box.Add(LineBox(d.AuxLine2));
    for (const jww::Point* p : {&d.AuxPoint1, &d.AuxPoint2, &d.AuxPoint3, &d.AuxPoint4}) box.Add(p->X, p->Y);
  }
  return box;
}

// The part of a line on the sheet (Liang-Barsky), or nothing when none is.
std::optional<jww::Line> CutLine(const jww::Line& line, const Area& sheet) {
  const double x0 = line.StartX, y0 = line.StartY, dx = line.EndX - x0, dy = line.EndY - y0;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(dx) || !std::isfinite(dy)) return std::nullopt;
  double t0 = 0, t1 = 1;
  const std::pair<double, double> edges[] = {{-dx, x0 - sheet.Left},
                                             {dx, sheet.Left + sheet.Width - x0},
                                             {-dy, y0 - sheet.Bottom},
                                             {dy, sheet.Bottom + sheet.Height - y0}};
  for (const auto& [p, q] : edges) {
    if (p == 0) {
      if (q < 0) return std::nullopt;
      continue;
    }
    const double t = q / p;
    if (p < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return std::nullopt;
  }
  jww::Line cut = line;
  // Ends on the sheet stay exactly as they were.
  if (t0 > 0) {
    cut.StartX = x0 + t0 * dx;
    cut.StartY = y0 + t0 * dy;
  }
  if (t1 < 1) {
    cut.EndX = x0 + t1 * dx;
    cut.EndY = y0 + t1 * dy;
  }
  return cut;
}

// A line of a dimension cut at the sheet's edge; one wholly off the sheet
// stays as it is, as the dimension's text keeps the dimension.
void CutDimensionLine(jww::Line& line, const Area& sheet) {
  if (const auto cut = CutLine(line, sheet)) line = *cut;
}

// x' = A x + C y + E, y' = B x + D y + F.
struct Affine {
  double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;
  Affine Then(const Affine& inner) const {  // inner first, then this
    return {A * inner.A + C * inner.B, B * inner.A + D * inner.B, A * inner.C + C * inner.D,
            B * inner.C + D * inner.D, A * inner.E + C * inner.F + E, B * inner.E + D * inner.F + F};
  }
};

// The placement of an insert: scaled, turned by Angle (radians), moved.
Affine Placement(const jww::BlockInsert& insert) {
  const double c = std::cos(insert.Angle), s = std::sin(insert.Angle);
  return {c * insert.ScaleX, s * insert.ScaleX, -s * insert.ScaleY, c * insert.ScaleY, insert.X, insert.Y};
}

// The box around a box placed by m.
Box Transform(const Box& box, const Affine& m) {
  Box placed;
  placed.invalid = box.invalid;
  if (box.Empty()) return placed;
  for (const double x : {box.Left, box.Right})
    for (const double y : {box.Bottom, box.Top}) placed.Add(m.A * x + m.C * y + m.E, m.B * x + m.D * y + m.F);
  return placed;
}

Box RecordBox(const jww::EntityArrays& arrays, const jww::EntityRef& ref) {
  const auto i = static_cast<std::size_t>(ref.Index);
  Box box;
  if (ref.Index < 0) return box;
  switch (ref.Kind) {
    case jww::entLine: return i < arrays.Lines.size() ? LineBox(arrays.Lines[i]) : box;
    case jww::entArc: return i < arrays.Arcs.size() ? ArcBox(arrays.Arcs[i]) : box;
    case jww::entPoint:
      if (i < arrays.Points.size()) box.Add(arrays.Points[i].X, arrays.Points[i].Y);
      return box;
    case jww::entText: return i < arrays.Texts.size() ? TextBox(arrays.Texts[i]) : box;
    case jww::entDimension: return i < arrays.Dimensions.size() ? DimensionBox(arrays.Dimensions[i]) : box;
    case jww::entSolid: return i < arrays.Solids.size() ? SolidBox(arrays.Solids[i]) : box;
    default: return box;
  }
}

// Whether an insert shows anything on the sheet: each definition's box
// rules out most inserts at once; the others are looked into member by
// member, down the nested inserts, until one member reaches the sheet.
class Inserts {
 public:
  Inserts(const jww::Document& doc, const Area& sheet) : doc_(doc), sheet_(sheet) {
    const std::size_t defs =
        std::min(static_cast<std::size_t>(std::max(doc.Header.BlockDefCount, 0)), doc.BlockDefs.size());
    for (std::size_t i = 0; i < defs; ++i) byNumber_.try_emplace(doc.BlockDefs[i].Number, i);
  }

  // An insert of a definition that is missing or shows nothing stays when
  // its insertion point is on the sheet.
  bool OnSheet(const jww::BlockInsert& insert) {
    const auto def = Definition(insert.BlockNumber);
    if (!def || DefinitionBox(*def).Empty()) {
      Box point;
      point.Add(insert.X, insert.Y);
      return Meets(point, sheet_);
    }
    return Shows(*def, Placement(insert));
  }

 private:
  std::optional<std::size_t> Definition(std::int32_t number) const {
    const auto found = byNumber_.find(number);
    if (found == byNumber_.end()) return std::nullopt;
    return found->second;
  }

  static std::size_t Members(const jww::BlockDefinition& def) {
    return std::min(static_cast<std::size_t>(std::max(def.EntityCount, 0)), def.EntityList.size());
  }

  bool Shows(std::size_t i, const Affine& m) {
    if (!Meets(Transform(DefinitionBox(i), m), sheet_)) return false;
    const jww::BlockDefinition& def = doc_.BlockDefs[i];
    for (std::size_t k = 0; k < Members(def); ++k) {
      const jww::EntityRef& ref = def.EntityList[k];
      if (ref.Kind != jww::entBlock) {
        if (Meets(Transform(RecordBox(def, ref), m), sheet_)) return true;
        continue;
      }
      if (ref.Index < 0 || static_cast<std::size_t>(ref.Index) >= def.Blocks.size()) continue;
      const jww::BlockInsert& insert = def.Blocks[static_cast<std::size_t>(ref.Index)];
      if (const auto child = Definition(insert.BlockNumber); child && Shows(*child, m.Then(Placement(insert))))
        return true;
    }
    return false;
  }

  // Each definition's box, in its own coordinates, once.
  Box DefinitionBox(std::size_t i) {
    if (const auto known = boxes_.find(i); known != boxes_.end()) return known->second;
    boxes_[i] = Box{};  // a cycle, had the caller not ruled them out, ends here
    const jww::BlockDefinition& def = doc_.BlockDefs[i];
    Box box;
    for (std::size_t k = 0; k < Members(def); ++k) {
      const jww::EntityRef& ref = def.EntityList[k];
      if (ref.Kind != jww::entBlock) {
        box.Add(RecordBox(def, ref));
      } else if (ref.Index >= 0 && static_cast<std::size_t>(ref.Index) < def.Blocks.size()) {
        const jww::BlockInsert& insert = def.Blocks[static_cast<std::size_t>(ref.Index)];
        if (const auto child = Definition(insert.BlockNumber))
          box.Add(Transform(DefinitionBox(*child), Placement(insert)));
      }
    }
    boxes_[i] = box;
    return box;
  }

  const jww::Document& doc_;
  const Area sheet_;
  std::map<std::int32_t, std::size_t> byNumber_;
  std::map<std::size_t, Box> boxes_;
};

}  // namespace

void LeaveOutUnprinted(jww::Document& doc) {
  const Printed printed(doc);
  const std::size_t defs =
      std::min(static_cast<std::size_t>(std::max(doc.Header.BlockDefCount, 0)), doc.BlockDefs.size());
  for (std::size_t i = 0; i < defs; ++i) {
    jww::BlockDefinition& def = doc.BlockDefs[i];
    def.EntityCount = KeepEntities(def, def.EntityCount, printed);
  }
  doc.Header.EntityCount = KeepEntities(doc, doc.Header.EntityCount, printed);
}

void CutToSheet(jww::Document& doc, const Area& sheet) {
  Inserts inserts(doc, sheet);
  doc.Header.EntityCount = KeepEntities(doc, doc.Header.EntityCount, [&](std::int32_t kind, auto& record) {
    using Record = std::decay_t<decltype(record)>;
    (void)kind;
    if constexpr (std::is_same_v<Record, jww::Line>) {
      const auto cut = CutLine(record, sheet);
      if (cut) record = *cut;
      return cut.has_value();
    } else {
      Box box;
      if constexpr (std::is_same_v<Record, jww::BlockInsert>)
        return inserts.OnSheet(record);
      else if constexpr (std::is_same_v<Record, jww::Dimension>)
        box = DimensionBox(record);
      else if constexpr (std::is_same_v<Record, jww::Arc>)
        box = ArcBox(record);
      else if constexpr (std::is_same_v<Record, jww::Text>)
        box = TextBox(record);
      else if constexpr (std::is_same_v<Record, jww::Solid>)
        box = SolidBox(record);
      else
        box.Add(record.X, record.Y);
      if (!Meets(box, sheet)) return false;
      if constexpr (std::is_same_v<Record, jww::Dimension>) {
        CutDimensionLine(record.Line, sheet);
        if (record.SxfMode != 0) {
          CutDimensionLine(record.AuxLine1, sheet);
          CutDimensionLine(record.AuxLine2, sheet);
        }
      }
      return true;
    }
  });
}

}  // namespace zorvik::index
