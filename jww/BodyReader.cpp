// The body read back: entity list, block definitions and bound images.
//
// Class tags are resolved as the writer numbers them: a class introduction
// takes the next number of the running sequence, every object one after its
// record, a block definition one after its member count. A class reference
// must name a number that a class introduction took.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "jww/Entities.hpp"
#include "jww/ReaderArchive.hpp"
#include "jww/Writer.hpp"

namespace zorvik::jww {
namespace {

// The fewest bytes one object of the entity list can take: a class reference
// and the shortest record (a point below 351). Counts are checked against it
// so that no count reserves more than the file could fill.
constexpr std::uint64_t kSmallestEntity = 2 + RecordSizes(kVersion220).point;
// A class reference, the attributes, Number, Referenced and Time, an empty
// name and a member count of 0.
constexpr std::uint64_t kSmallestDefinition = 2 + RecordSizes(kVersion220).attributes + 12 + 1 + 2;

constexpr std::uint32_t kLastNumber = 0x7FFFFFFF;

std::string Printable(std::string_view name) {
  std::string out;
  for (char c : name.substr(0, 40)) out += c >= 0x20 && c < 0x7F ? c : '?';
  return out;
}

// The classes introduced so far, with the number each took, and the running
// number of the next object.
class ClassTable {
 public:
  // The class a tag names; an introduction takes the next number. Empty, with
  // the reason in *why when given, for a tag that names no class.
  std::optional<JwwClass> Resolve(const ClassTag& tag, std::string* why) {
    if (tag.introduces) return Introduce(tag.name, why);
    for (std::size_t c = 0; c < count_; ++c)
      if (classes_[c].number == tag.number) return classes_[c].cls;
    if (why) *why = "a reference to class number " + std::to_string(tag.number) + ", which no class took";
    return std::nullopt;
  }

  // The next number, taken by an object; false when none is left.
  bool Advance() {
    if (next_ == kLastNumber) return false;
    ++next_;
    return true;
  }

 private:
  std::optional<JwwClass> Introduce(std::string_view name, std::string* why) {
    std::size_t c = 0;
    while (c < kClassNames.size() && kClassNames[c] != name) ++c;
    if (c == kClassNames.size()) {
      if (why) *why = "unknown class \"" + Printable(name) + "\"";
      return std::nullopt;
    }
    const auto cls = static_cast<JwwClass>(c);
    for (std::size_t k = 0; k < count_; ++k) {
      if (classes_[k].cls == cls) {
        if (why) *why = "class " + std::string(name) + " is introduced twice";
        return std::nullopt;
      }
    }
    classes_[count_++] = {next_, cls};
    if (!Advance()) {
      if (why) *why = "too many objects";
      return std::nullopt;
    }
    return cls;
  }

  struct Introduced {
    std::uint32_t number = 0;
    JwwClass cls = JwwClass::List;
  };
  std::array<Introduced, 8> classes_{};
  std::size_t count_ = 0;
  std::uint32_t next_ = 1;
};

class BodyReader {
 public:
  BodyReader(ReadArchive& in, std::int32_t version) : in_(in), version_(version), sizes_(version) {}

  void Read(Document& doc) {
    in_.Place(nullptr, 0);
    const std::uint32_t count = Count("entity count", kSmallestEntity);
    ReadEntities(doc, count, "entity", nullptr, 0);
    doc.Header.EntityCount = static_cast<std::int32_t>(count);

    in_.Place(nullptr, 0);
    const std::uint32_t defs = Count("block definition count", kSmallestDefinition);
    for (std::uint32_t j = 0; j < defs; ++j) {
      in_.Place("block definition", j);
      ReadDefinition(doc.BlockDefs.emplace_back(), j);
    }
    doc.Header.BlockDefCount = static_cast<std::int32_t>(defs);

    if (HasBindImages(version_)) ReadImages(doc);
    if (in_.Left() != 0) {
      in_.Place(nullptr, 0);
      in_.Fail(in_.Position(), "end of file", std::to_string(in_.Left()) + " bytes follow the last section");
    }
  }

 private:
  std::uint32_t Count(const char* field, std::uint64_t smallest) {
    const std::uint64_t at = in_.Position();
    const std::uint32_t n = in_.ListCount(field);
    if (n > in_.Left() / smallest)
      in_.Fail(at, field,
               std::to_string(n) + " objects cannot fit in the " + std::to_string(in_.Left()) + " bytes that follow");
    return n;
  }

  // The class of the next object, by its tag.
  JwwClass Tag(const char* field) {
    const std::uint64_t at = in_.Position();
    std::string why;
    const std::optional<JwwClass> cls = classes_.Resolve(in_.ClassTag(field), &why);
    if (!cls) in_.Fail(at, field, why);
    return *cls;
  }

  void Advance(std::uint64_t at, const char* field) {
    if (!classes_.Advance()) in_.Fail(at, field, "too many objects");
  }

  // The fields of each record, from the archive itself or from its Fields.
  template <typename In>
  void AttrFields(In& in, Attributes& a) const {
    a.Group = in.I32("Group");
    a.PenStyle = in.U8("PenStyle");
    a.PenColor = in.U16("PenColor");
    if (HasPenWidth(version_)) a.PenWidth = in.U16("PenWidth");
    a.Layer = in.U16("Layer");
    a.LayerGroup = in.U16("LayerGroup");
    a.Flags = in.U16("Flags");
  }

  template <typename In>
  void LineFields(In& in, Line& e) const {
    AttrFields(in, e.Attr);
    e.StartX = in.F64("StartX"), e.StartY = in.F64("StartY");
    e.EndX = in.F64("EndX"), e.EndY = in.F64("EndY");
  }

  template <typename In>
  void ArcFields(In& in, Arc& e) const {
    AttrFields(in, e.Attr);
    e.CenterX = in.F64("CenterX"), e.CenterY = in.F64("CenterY"), e.Radius = in.F64("Radius");
    e.StartAngle = in.F64("StartAngle"), e.ArcAngle = in.F64("ArcAngle"), e.TiltAngle = in.F64("TiltAngle");
    e.Flatness = in.F64("Flatness");
    e.FullCircle = in.I32("FullCircle");
  }

  // A point's fields before the code, angle and scale of a marker point.
  template <typename In>
  void PointFields(In& in, Point& e) const {
    AttrFields(in, e.Attr);
    e.X = in.F64("X"), e.Y = in.F64("Y");
    e.Temporary = in.I32("Temporary");
  }

  // A text's fields before its two strings.
  template <typename In>
  void TextFields(In& in, Text& e) const {
    AttrFields(in, e.Attr);
    e.StartX = in.F64("StartX"), e.StartY = in.F64("StartY");
    e.EndX = in.F64("EndX"), e.EndY = in.F64("EndY");
    e.TextType = in.I32("TextType");
    e.SizeX = in.F64("SizeX"), e.SizeY = in.F64("SizeY");
    e.Spacing = in.F64("Spacing"), e.Angle = in.F64("Angle");
  }

  // A solid's fields before its own colour.
  template <typename In>
  void SolidFields(In& in, Solid& e) const {
    AttrFields(in, e.Attr);
    e.StartX = in.F64("StartX"), e.StartY = in.F64("StartY"), e.EndX = in.F64("EndX"), e.EndY = in.F64("EndY");
    e.Point2X = in.F64("Point2X"), e.Point2Y = in.F64("Point2Y");
    e.Point3X = in.F64("Point3X"), e.Point3Y = in.F64("Point3Y");
  }

  template <typename In>
  void BlockFields(In& in, BlockInsert& e) const {
    AttrFields(in, e.Attr);
    e.X = in.F64("X"), e.Y = in.F64("Y"), e.ScaleX = in.F64("ScaleX"), e.ScaleY = in.F64("ScaleY");
    e.Angle = in.F64("Angle");
    e.BlockNumber = in.I32("BlockNumber");
  }

  // Each record is read from an archive (the file's, or the look ahead's)
  // into its place, its fixed part in one piece. Texts are converted only
  // when they are kept.
  enum class Strings { Read, Skip };

  void ReadAttr(ReadArchive& in, Attributes& a) const {
    in.Record(sizes_.attributes, [&](auto& f) { AttrFields(f, a); });
  }
  void ReadRecord(ReadArchive& in, Line& e) const { in.Record(sizes_.line, [&](auto& f) { LineFields(f, e); }); }
  void ReadRecord(ReadArchive& in, Arc& e) const { in.Record(sizes_.arc, [&](auto& f) { ArcFields(f, e); }); }

  void ReadRecord(ReadArchive& in, Point& e) const {
    in.Record(sizes_.point, [&](auto& f) { PointFields(f, e); });
    if (e.Attr.PenStyle == 100) {
      e.Code = in.I32("Code");
      e.Angle = in.F64("Angle");
      e.Scale = in.F64("Scale");
    }
  }

  void ReadRecord(ReadArchive& in, Text& e, Strings strings = Strings::Read) const {
    if (strings == Strings::Skip) return PassOverText(in);
    in.Record(sizes_.text, [&](auto& f) { TextFields(f, e); });
    in.CString("FontName", e.FontName);
    in.CString("Text", e.Text);
  }
  void PassOverText(ReadArchive& in) const {
    in.Skip(sizes_.text, "text");
    in.SkipCString("FontName");
    in.SkipCString("Text");
  }

  void ReadRecord(ReadArchive& in, Dimension& e, Strings strings = Strings::Read) const {
    ReadAttr(in, e.Attr);
    ReadRecord(in, e.Line);
    ReadRecord(in, e.Text, strings);
    if (HasExtendedDimension(version_)) {
      e.SxfMode = in.U16("SxfMode");
      ReadRecord(in, e.AuxLine1);
      ReadRecord(in, e.AuxLine2);
      ReadRecord(in, e.AuxPoint1);
      ReadRecord(in, e.AuxPoint2);
      ReadRecord(in, e.AuxPoint3);
      ReadRecord(in, e.AuxPoint4);
    }
  }

  void ReadRecord(ReadArchive& in, Solid& e) const {
    in.Record(sizes_.solid, [&](auto& f) { SolidFields(f, e); });
    if (e.Attr.PenColor == 10) e.Color = in.I32("Color");
  }

  void ReadRecord(ReadArchive& in, BlockInsert& e) const {
    in.Record(sizes_.block, [&](auto& f) { BlockFields(f, e); });
  }

  // A new element at the end of array, listed in the entity list.
  template <typename Record>
  static Record& Add(EntityArrays& a, std::vector<Record>& array) {
    a.EntityList.push_back({kKindOf<Record>, static_cast<std::int32_t>(array.size())});
    return array.emplace_back();
  }

  void Place(const char* place, const char* member, std::uint64_t placeIndex, std::uint32_t i) {
    if (member) {
      in_.Place(place, placeIndex);
      in_.Member(member, i);
    } else {
      in_.Place(place, i);
    }
  }

  // A look over the list ahead that counts the objects of each kind, so that
  // every array is allocated once at its size: a drawing of millions of
  // entities is not moved about while it grows. It reads from an archive of
  // its own over the bytes ahead, with the class table as it stands, passing
  // over fixed fields and texts unread; it stops quietly at anything it
  // cannot follow (the read itself then names the offset and the field), and
  // counts only objects the file holds whole, so no array is given more room
  // than the file's bytes could fill.
  std::array<std::size_t, 8> CountKinds(std::uint32_t count) const {
    std::array<std::size_t, 8> perKind{};
    ReadArchive ahead(in_.Ahead());
    ClassTable classes = classes_;
    try {
      for (std::uint32_t i = 0; i < count; ++i) {
        const std::optional<JwwClass> cls = classes.Resolve(ahead.ClassTag("class tag"), nullptr);
        if (!cls || *cls == JwwClass::List) break;
        PassOver(ahead, *cls);
        if (!classes.Advance()) break;
        ++perKind[static_cast<std::size_t>(*cls)];
      }
    } catch (const JwwReadError&) {
      // The file ends or goes wrong within this object: the count stops here.
    }
    return perKind;
  }

  // One entity's record, its values not kept.
  void PassOver(ReadArchive& in, JwwClass cls) const {
    switch (cls) {
      case JwwClass::Sen: in.Skip(sizes_.line, "line"); break;
      case JwwClass::Enko: in.Skip(sizes_.arc, "arc"); break;
      case JwwClass::Ten: {
        Point point;
        ReadRecord(in, point);
        break;
      }
      case JwwClass::Moji: PassOverText(in); break;
      case JwwClass::Sunpou: {
        Dimension dim;
        ReadRecord(in, dim, Strings::Skip);
        break;
      }
      case JwwClass::Solid: {
        Solid solid;
        ReadRecord(in, solid);
        break;
      }
      case JwwClass::Block: in.Skip(sizes_.block, "block"); break;
      case JwwClass::List: break;
    }
  }

  void ReadEntities(EntityArrays& a, std::uint32_t count, const char* place, const char* member,
                    std::uint64_t placeIndex) {
    const std::array<std::size_t, 8> perKind = CountKinds(count);
    const auto reserve = [&](auto& array, JwwClass cls) {
      array.reserve(array.size() + perKind[static_cast<std::size_t>(cls)]);
    };
    a.EntityList.reserve(a.EntityList.size() + count);
    reserve(a.Lines, JwwClass::Sen);
    reserve(a.Arcs, JwwClass::Enko);
    reserve(a.Points, JwwClass::Ten);
    reserve(a.Texts, JwwClass::Moji);
    reserve(a.Dimensions, JwwClass::Sunpou);
    reserve(a.Solids, JwwClass::Solid);
    reserve(a.Blocks, JwwClass::Block);
    for (std::uint32_t i = 0; i < count; ++i) {
      Place(place, member, placeIndex, i);
      const std::uint64_t at = in_.Position();
      const JwwClass cls = Tag("class tag");
      if (cls == JwwClass::List) in_.Fail(at, "class tag", "a block definition where an entity belongs");
      WithArrayOf(a, KindOfClass(cls), [&](auto& array) { ReadRecord(in_, Add(a, array)); });
      Advance(at, "class tag");
    }
  }

  void ReadDefinition(BlockDefinition& def, std::uint32_t j) {
    const std::uint64_t at = in_.Position();
    if (Tag("class tag") != JwwClass::List) in_.Fail(at, "class tag", "an entity where a block definition belongs");
    ReadAttr(in_, def.Attr);
    def.Number = in_.I32("Number");
    def.Referenced = in_.I32("Referenced");
    def.Time = in_.I32("Time");
    in_.CString("Name", def.Name);
    const std::uint32_t members = Count("member count", kSmallestEntity);
    Advance(at, "member count");
    ReadEntities(def, members, "block definition", "member", j);
    def.EntityCount = static_cast<std::int32_t>(members);
  }

  // The images are listed by name and marked used; their bytes stay in the
  // file they came from.
  void ReadImages(Document& doc) {
    in_.Place(nullptr, 0);
    const std::uint64_t at = in_.Position();
    const std::uint32_t count = in_.U32("bound-image count");
    if (count > in_.Left() / 5)
      in_.Fail(at, "bound-image count",
               std::to_string(count) + " images cannot fit in the " + std::to_string(in_.Left()) + " bytes that follow");
    for (std::uint32_t i = 0; i < count; ++i) {
      in_.Place("bound image", i);
      BoundImage image;
      image.Name = in_.CString("Name");
      image.Used = true;
      const std::uint32_t size = in_.U32("size");
      in_.Skip(size, "content");
      doc.BindImages.push_back(std::move(image));
    }
  }

  ReadArchive& in_;
  std::int32_t version_;
  RecordSizes sizes_;
  ClassTable classes_;
};

}  // namespace

void ReadBody(ReadArchive& in, Document& doc, std::int32_t version) { BodyReader(in, version).Read(doc); }

}  // namespace zorvik::jww
