#include "index/PrintedSheet.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "jww/BlockWalk.hpp"
#include "jww/Entities.hpp"

namespace zorvik::index {
namespace {

constexpr std::uint8_t kAuxiliaryLineType = 9;
constexpr std::uint16_t kAuxiliaryColor = 9;

// Keeps, of the first count entities of arrays, those for which keep(kind,
// record) holds (keep may change the record), in their order; the arrays end
// up holding exactly the records kept. Returns the new count.
//
// The records move down within their own arrays, so that a drawing is never
// held twice: a reader lists each array's records in their order, and a list
// that does not (or names a record twice) is taken into new arrays instead.
template <class Keep>
std::int32_t KeepEntities(jww::EntityArrays& arrays, std::int32_t count, Keep&& keep) {
  const std::size_t n = jww::Clamped(count, arrays.EntityList.size());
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
    jww::VisitEntity(arrays, ref, [&](auto& record) {
      using Record = std::decay_t<decltype(record)>;
      if (!keep(ref.Kind, record)) return;
      std::size_t& at = written[static_cast<std::size_t>(ref.Kind)];
      if (inOrder) {
        if (at != static_cast<std::size_t>(ref.Index)) jww::ArrayFor<Record>(arrays)[at] = std::move(record);
      } else {
        jww::ArrayFor<Record>(copies).push_back(record);
      }
      arrays.EntityList[listed++] = {ref.Kind, static_cast<std::int32_t>(at++)};
    });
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
  jww::ForEachArray(arrays, [&](auto& array, std::int32_t kind) { trim(array, written[static_cast<std::size_t>(kind)]); });
  return static_cast<std::int32_t>(listed);
}

// --- what prints ---

class Printed {
 public:
  explicit Printed(const jww::Document& doc) : doc_(doc) {}

  template <class Record>
  bool operator()(std::int32_t kind, const Record& record) const {
    const jww::Attributes& attr = record.Attr;
    if (!jww::OnShownLayer(doc_, attr)) return false;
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
  const double flatness = jww::FlatnessOf(arc);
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

// The box around a box placed by m.
Box Placed(const Box& box, const jww::Transform& m) {
  Box placed;
  placed.invalid = box.invalid;
  if (box.Empty()) return placed;
  for (const double x : {box.Left, box.Right})
    for (const double y : {box.Bottom, box.Top}) {
        const jww::Vec p = m({x, y});
        placed.Add(p.x, p.y);
      }
  return placed;
}

Box RecordBox(const jww::EntityArrays& arrays, const jww::EntityRef& ref) {
  Box box;
  jww::VisitEntity(arrays, ref, [&](const auto& record) {
    using Record = std::decay_t<decltype(record)>;
    if constexpr (std::is_same_v<Record, jww::Line>) box = LineBox(record);
    else if constexpr (std::is_same_v<Record, jww::Arc>) box = ArcBox(record);
    else if constexpr (std::is_same_v<Record, jww::Point>) box.Add(record.X, record.Y);
    else if constexpr (std::is_same_v<Record, jww::Text>) box = TextBox(record);
    else if constexpr (std::is_same_v<Record, jww::Dimension>) box = DimensionBox(record);
    else if constexpr (std::is_same_v<Record, jww::Solid>) box = SolidBox(record);
  });
  return box;
}

// Whether an insert shows anything on the sheet: each definition's box
// rules out most inserts at once; the others are looked into member by
// member, down the nested inserts, until one member reaches the sheet.
class Inserts {
 public:
  Inserts(const jww::Document& doc, const Area& sheet) : doc_(doc), sheet_(sheet), walk_(doc) {
    // Each definition's box, in its own coordinates, after those of the
    // definitions it inserts.
    boxes_.resize(walk_.Count());
    for (const std::size_t def : walk_.ChildrenFirst()) {
      const jww::BlockDefinition& definition = doc.BlockDefs[def];
      Box& box = boxes_[def];
      for (std::size_t k = 0; k < jww::MembersOf(definition); ++k) {
        const jww::EntityRef& ref = definition.EntityList[k];
        if (ref.Kind != jww::entBlock)
          box.Add(RecordBox(definition, ref));
        else if (const auto child = walk_.Child(def, k))
          box.Add(Placed(boxes_[*child], jww::PlacementOf(definition.Blocks[static_cast<std::size_t>(ref.Index)])));
      }
    }
  }

  // An insert of a definition that is missing or shows nothing stays when
  // its insertion point is on the sheet.
  bool OnSheet(const jww::BlockInsert& insert) const {
    const auto def = walk_.Find(insert.BlockNumber);
    if (!def || boxes_[*def].Empty()) {
      Box point;
      point.Add(insert.X, insert.Y);
      return Meets(point, sheet_);
    }
    return Shows(*def, jww::PlacementOf(insert));
  }

 private:
  // Whether definition root placed by m reaches the sheet: the boxes rule
  // out most of it at once; the rest is looked into member by member, down
  // the nested inserts, until one member reaches the sheet.
  bool Shows(std::size_t root, const jww::Transform& m) const {
    struct Frame {
      std::size_t def, member;
      jww::Transform placed;
    };
    if (!Meets(Placed(boxes_[root], m), sheet_)) return false;
    std::vector<Frame> path{{root, 0, m}};
    while (!path.empty()) {
      Frame& top = path.back();
      const jww::BlockDefinition& def = doc_.BlockDefs[top.def];
      if (top.member == jww::MembersOf(def)) {
        path.pop_back();
        continue;
      }
      const std::size_t k = top.member++;
      const jww::EntityRef& ref = def.EntityList[k];
      if (ref.Kind != jww::entBlock) {
        if (Meets(Placed(RecordBox(def, ref), top.placed), sheet_)) return true;
      } else if (const auto child = walk_.Child(top.def, k)) {
        const jww::Transform placed = top.placed * jww::PlacementOf(def.Blocks[static_cast<std::size_t>(ref.Index)]);
        if (Meets(Placed(boxes_[*child], placed), sheet_)) path.push_back({*child, 0, placed});
      }
    }
    return false;
  }

  const jww::Document& doc_;
  const Area sheet_;
  const jww::BlockWalk walk_;
  std::vector<Box> boxes_;
};

}  // namespace

void LeaveOutUnprinted(jww::Document& doc) {
  const Printed printed(doc);
  for (std::size_t i = 0; i < jww::DefinitionsOf(doc); ++i) {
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
