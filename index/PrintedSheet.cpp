#include "index/PrintedSheet.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "index/SheetGeometry.hpp"
#include "jww/BlockWalk.hpp"
#include "jww/Entities.hpp"

namespace zorvik::index {
namespace {

constexpr std::uint8_t kAuxiliaryLineType = 9;
constexpr std::uint16_t kAuxiliaryColor = 9;

// Rebuilds the first count entities of arrays in their order: for each, f(kind,
// record, add) says whether the record (which f may change) stays, and may
// add(record) entities of its own to follow it (the pieces of a cut arc, the
// members of an expanded insert). The arrays end up holding exactly what is
// listed. Returns the new count.
//
// The records that stay move down within their own arrays, so that a drawing
// is never held twice: a reader lists each array's records in their order,
// and a list that does not (or names a record twice) is taken into new arrays
// instead. Added records wait in arrays of their own until the end.
template <class F>
std::int32_t RebuildEntities(jww::EntityArrays& arrays, std::int32_t count, F&& f) {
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

  // An added record is listed with index -1 - its place among the added.
  jww::EntityArrays copies, added;
  std::vector<jww::EntityRef> list;
  list.reserve(n);
  const auto add = [&](auto&& record) {
    using Record = std::decay_t<decltype(record)>;
    auto& array = jww::ArrayFor<Record>(added);
    list.push_back({jww::kKindOf<Record>, -1 - static_cast<std::int32_t>(array.size())});
    array.push_back(std::forward<decltype(record)>(record));
  };
  std::array<std::size_t, 8> written{};
  for (std::size_t k = 0; k < n; ++k) {
    const jww::EntityRef ref = arrays.EntityList[k];
    jww::VisitEntity(arrays, ref, [&](auto& record) {
      using Record = std::decay_t<decltype(record)>;
      const std::size_t mark = list.size();
      list.push_back({});  // the record's own place, ahead of what it adds
      if (!f(ref.Kind, record, add)) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(mark));
        return;
      }
      std::size_t& at = written[static_cast<std::size_t>(ref.Kind)];
      if (inOrder) {
        if (at != static_cast<std::size_t>(ref.Index)) jww::ArrayFor<Record>(arrays)[at] = std::move(record);
      } else {
        jww::ArrayFor<Record>(copies).push_back(record);
      }
      list[mark] = {ref.Kind, static_cast<std::int32_t>(at++)};
    });
  }
  if (!inOrder) arrays = std::move(copies);
  // What is left out gives its memory back when it is a good part.
  const auto trim = [](auto& array, std::size_t size) {
    array.resize(size);
    if (array.size() < array.capacity() / 2) array.shrink_to_fit();
  };
  jww::ForEachArray(arrays, [&](auto& array, std::int32_t kind) {
    trim(array, written[static_cast<std::size_t>(kind)]);
    auto& more = jww::ArrayFor<typename std::decay_t<decltype(array)>::value_type>(added);
    array.insert(array.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  });
  for (jww::EntityRef& ref : list)
    if (ref.Index < 0) ref.Index = static_cast<std::int32_t>(written[static_cast<std::size_t>(ref.Kind)]) - 1 - ref.Index;
  arrays.EntityList = std::move(list);
  return static_cast<std::int32_t>(arrays.EntityList.size());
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

// --- the sheet ---

// Whether the definitions' members placed by their inserts reach the sheet,
// and the drawing's entities cut to it. Each definition's box rules out most
// inserts at once; an insert that lies on the sheet whole stays as it is,
// one that reaches beyond it is expanded and its members cut like the
// drawing's own entities.
class SheetCut {
 public:
  SheetCut(const jww::Document& doc, const Area& sheet, const jww::BlockWalk& walk)
      : doc_(doc), sheet_(sheet), walk_(walk) {
    // Each definition's box, in its own coordinates, after those of the
    // definitions it inserts.
    boxes_.resize(walk_.Count());
    for (const std::size_t def : walk_.ChildrenFirst()) {
      const jww::BlockDefinition& definition = doc.BlockDefs[def];
      Box& box = boxes_[def];
      for (std::size_t k = 0; k < jww::MembersOf(definition); ++k) {
        jww::VisitEntity(definition, definition.EntityList[k], [&](const auto& record) {
          if constexpr (std::is_same_v<std::decay_t<decltype(record)>, jww::BlockInsert>) {
            if (const auto child = walk_.Child(def, k)) box.Add(Placed(boxes_[*child], jww::PlacementOf(record)));
          } else {
            box.Add(BoxOf(record));
          }
        });
      }
    }
  }

  std::size_t NotFinite() const { return notFinite_; }

  // Cuts a record of the drawing's coordinates: whether it stays (changed
  // perhaps); add takes what is to follow it.
  template <class Add>
  bool Cut(jww::Line& line, Add&& /*add*/) {
    const auto cut = CutLine(line, sheet_);
    if (cut) line = *cut;
    return cut.has_value();
  }
  template <class Add>
  bool Cut(jww::Arc& arc, Add&& add) { return Pieces(arc, CutArc(arc, sheet_), add); }
  template <class Add>
  bool Cut(jww::Solid& solid, Add&& add) { return Pieces(solid, CutSolid(solid, sheet_), add); }
  template <class Add>
  bool Cut(jww::Point& point, Add&& /*add*/) { return Meets(BoxOf(point), sheet_); }
  template <class Add>
  bool Cut(jww::Text& text, Add&& /*add*/) { return Meets(BoxOf(text), sheet_); }
  // A dimension stays whole while any part reaches the sheet; its lines are
  // cut, and one wholly off the sheet stays as it is, as the dimension's
  // text keeps the dimension.
  template <class Add>
  bool Cut(jww::Dimension& dim, Add&& /*add*/) {
    if (!Meets(BoxOf(dim), sheet_)) return false;
    for (jww::Line* line : {&dim.Line, &dim.AuxLine1, &dim.AuxLine2}) {
      if (line != &dim.Line && dim.SxfMode == 0) continue;
      if (const auto cut = CutLine(*line, sheet_)) *line = *cut;
    }
    return true;
  }
  // An insert of a definition that is missing or shows nothing stays when
  // its insertion point is on the sheet.
  template <class Add>
  bool Cut(jww::BlockInsert& insert, Add&& add) {
    const auto def = walk_.Find(insert.BlockNumber);
    if (!def || boxes_[*def].Empty()) {
      Box point;
      point.Add(insert.X, insert.Y);
      return Meets(point, sheet_);
    }
    const jww::Transform placed = jww::PlacementOf(insert);
    const Box box = Placed(boxes_[*def], placed);
    if (Within(box, sheet_)) return true;
    if (Meets(box, sheet_)) Expand(*def, placed, add);
    return false;
  }

 private:
  template <class Record, class Add>
  static bool Pieces(Record& record, std::vector<Record> pieces, Add& add) {
    if (pieces.empty()) return false;
    record = std::move(pieces.front());
    for (std::size_t i = 1; i < pieces.size(); ++i) add(std::move(pieces[i]));
    return true;
  }

  // The members of definition root placed by m, into the drawing's own
  // coordinates and cut, down the nested inserts with a stack of our own;
  // a nested insert that lies on the sheet whole stays an insert when its
  // placement is one that an insert can hold.
  template <class Add>
  void Expand(std::size_t root, const jww::Transform& m, Add& add) {
    struct Frame {
      std::size_t def, member;
      jww::Transform placed;
    };
    std::vector<Frame> path{{root, 0, m}};
    while (!path.empty()) {
      Frame& top = path.back();
      const jww::BlockDefinition& def = doc_.BlockDefs[top.def];
      if (top.member == jww::MembersOf(def)) {
        path.pop_back();
        continue;
      }
      const std::size_t k = top.member++;
      const jww::Transform placed = top.placed;
      std::optional<Frame> deeper;
      jww::VisitEntity(def, def.EntityList[k], [&](const auto& record) {
        using Record = std::decay_t<decltype(record)>;
        if constexpr (std::is_same_v<Record, jww::BlockInsert>) {
          const jww::Transform inner = placed * jww::PlacementOf(record);
          const auto child = walk_.Child(top.def, k);
          const Box box = child ? Placed(boxes_[*child], inner) : Box{};
          const auto insert = InsertPlacing(record, inner);
          if (child && !box.Empty() && !(insert && Within(box, sheet_))) {
            if (Meets(box, sheet_)) deeper = Frame{*child, 0, inner};
          } else if (insert && !Finite(*insert)) {
            ++notFinite_;
          } else if (insert) {
            jww::BlockInsert kept = *insert;
            if (Cut(kept, add)) add(std::move(kept));
          }  // else a sheared insert of a definition that shows nothing
        } else {
          Record moved = PlaceRecord(record, placed);
          if (!Finite(moved)) {
            ++notFinite_;
            return;
          }
          if (Cut(moved, add)) add(std::move(moved));
        }
      });
      if (deeper) path.push_back(*deeper);
    }
  }

  const jww::Document& doc_;
  const Area sheet_;
  const jww::BlockWalk& walk_;
  std::vector<Box> boxes_;
  std::size_t notFinite_ = 0;
};

}  // namespace

std::size_t LeaveOutUnprinted(jww::Document& doc) {
  const Printed printed(doc);
  std::size_t notFinite = 0;
  const auto keep = [&](std::int32_t kind, const auto& record, auto&& /*add*/) {
    if (!printed(kind, record)) return false;
    if (Finite(record)) return true;
    ++notFinite;
    return false;
  };
  for (std::size_t i = 0; i < jww::DefinitionsOf(doc); ++i) {
    jww::BlockDefinition& def = doc.BlockDefs[i];
    def.EntityCount = RebuildEntities(def, def.EntityCount, keep);
  }
  doc.Header.EntityCount = RebuildEntities(doc, doc.Header.EntityCount, keep);
  return notFinite;
}

std::size_t CutToSheet(jww::Document& doc, const Area& sheet) { return CutToSheet(doc, sheet, jww::BlockWalk(doc)); }

std::size_t CutToSheet(jww::Document& doc, const Area& sheet, const jww::BlockWalk& walk) {
  SheetCut cut(doc, sheet, walk);
  doc.Header.EntityCount = RebuildEntities(
      doc, doc.Header.EntityCount, [&](std::int32_t, auto& record, auto&& add) { return cut.Cut(record, add); });
  return cut.NotFinite();
}

}  // namespace zorvik::index
