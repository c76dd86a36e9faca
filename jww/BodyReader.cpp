// The body read back: entity list, block definitions and bound images.
//
// Class tags are resolved as the writer numbers them: a class introduction
// takes the next number of the running sequence, every object one after its
// record, a block definition one after its member count. A class reference
// must name a number that a class introduction took.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "jww/ReaderArchive.hpp"
#include "jww/Writer.hpp"

namespace zorvik::jww {
namespace {

// The fewest bytes one object of the entity list can take: a class reference
// and the shortest record (a point below 351). Counts are checked against it
// so that no count reserves more than the file could fill.
constexpr std::uint64_t kSmallestEntity = 2 + 33;
constexpr std::uint64_t kSmallestDefinition = 2 + 13 + 12 + 1 + 2;

class BodyReader {
  // A class introduced in the file, with the number it took.
  struct Introduced {
    std::uint32_t number = 0;
    JwwClass cls = JwwClass::List;
  };

 public:
  BodyReader(ReadArchive& in, std::int32_t version)
      : in_(in), version_(version), attrSize_(HasPenWidth(version) ? 15 : 13) {}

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
    doc.Header.BlockDefCount = doc.BlockDefArrayCount = static_cast<std::int32_t>(defs);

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
    const std::uint16_t word = in_.U16(field);
    std::uint32_t index;
    if (word == 0xFFFF) {
      in_.U16("schema");
      const std::uint16_t length = in_.U16("class name length");
      const std::string name = in_.Bytes(length, "class name");
      std::size_t c = 0;
      while (c < kClassNames.size() && kClassNames[c] != name) ++c;
      if (c == kClassNames.size()) in_.Fail(at, field, "unknown class \"" + Printable(name) + "\"");
      const auto cls = static_cast<JwwClass>(c);
      for (std::size_t k = 0; k < classCount_; ++k)
        if (classes_[k].cls == cls) in_.Fail(at, field, "class " + name + " is introduced twice");
      classes_[classCount_++] = {next_, cls};
      Advance(at, field);
      return cls;
    }
    if (word == 0x7FFF) {
      const std::uint32_t big = in_.U32(field);
      if (!(big & 0x80000000u)) in_.Fail(at, field, "a reference to an object where a class belongs");
      index = big & 0x7FFFFFFFu;
    } else if (word & 0x8000) {
      index = word & 0x7FFFu;
    } else {
      in_.Fail(at, field, "a reference to object " + std::to_string(word) + " where a class belongs");
    }
    for (std::size_t c = 0; c < classCount_; ++c)
      if (classes_[c].number == index) return classes_[c].cls;
    in_.Fail(at, field, "a reference to class number " + std::to_string(index) + ", which no class took");
  }

  void Advance(std::uint64_t at, const char* field) {
    if (next_ == 0x7FFFFFFF) in_.Fail(at, field, "too many objects");
    ++next_;
  }

  static std::string Printable(const std::string& name) {
    std::string out;
    for (char c : name.substr(0, 40)) out += c >= 0x20 && c < 0x7F ? c : '?';
    return out;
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

  // Each record is read into its place in the document's array, its fixed
  // part (of the sizes the kind counter below skips) in one piece.
  void ReadAttr(Attributes& a) { in_.Record(attrSize_, [&](auto& in) { AttrFields(in, a); }); }
  void ReadLine(Line& e) { in_.Record(attrSize_ + 32, [&](auto& in) { LineFields(in, e); }); }
  void ReadArc(Arc& e) { in_.Record(attrSize_ + 60, [&](auto& in) { ArcFields(in, e); }); }

  void ReadPoint(Point& e) {
    in_.Record(attrSize_ + 20, [&](auto& in) { PointFields(in, e); });
    if (e.Attr.PenStyle == 100) {
      e.Code = in_.I32("Code");
      e.Angle = in_.F64("Angle");
      e.Scale = in_.F64("Scale");
    }
  }

  void ReadText(Text& e) {
    in_.Record(attrSize_ + 68, [&](auto& in) { TextFields(in, e); });
    in_.CString("FontName", e.FontName);
    in_.CString("Text", e.Text);
  }

  void ReadDimension(Dimension& e) {
    ReadAttr(e.Attr);
    ReadLine(e.Line);
    ReadText(e.Text);
    if (HasExtendedDimension(version_)) {
      e.SxfMode = in_.U16("SxfMode");
      ReadLine(e.AuxLine1);
      ReadLine(e.AuxLine2);
      ReadPoint(e.AuxPoint1);
      ReadPoint(e.AuxPoint2);
      ReadPoint(e.AuxPoint3);
      ReadPoint(e.AuxPoint4);
    }
  }

  void ReadSolid(Solid& e) {
    in_.Record(attrSize_ + 64, [&](auto& in) { SolidFields(in, e); });
    if (e.Attr.PenColor == 10) e.Color = in_.I32("Color");
  }

  void ReadBlock(BlockInsert& e) { in_.Record(attrSize_ + 44, [&](auto& in) { BlockFields(in, e); }); }

  // A new element at the end of array, listed in the entity list.
  template <typename Record>
  static Record& Add(EntityArrays& a, std::vector<Record>& array, std::int32_t& count, std::int32_t kind) {
    count = static_cast<std::int32_t>(array.size() + 1);
    a.EntityList.push_back({kind, count - 1});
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

  // A look over the list ahead that counts the objects of each kind without
  // reading their fields, so that every array is allocated once at its size:
  // a drawing of millions of entities is not moved about while it grows. It
  // stops quietly at anything it cannot follow (the read itself then names
  // the offset and the field), and counts only objects the file holds whole,
  // so no array is given more room than the file's bytes could fill.
  class KindCounter {
   public:
    KindCounter(const BodyReader& reader, std::span<const std::uint8_t> bytes)
        : bytes_(bytes), version_(reader.version_), classes_(reader.classes_), classCount_(reader.classCount_),
          next_(reader.next_), attr_(reader.attrSize_) {}

    std::array<std::size_t, 8> Count(std::uint32_t count) {
      std::array<std::size_t, 8> perKind{};
      for (std::uint32_t i = 0; i < count; ++i) {
        JwwClass cls;
        if (!Tag(cls) || !Record(cls) || next_ == 0x7FFFFFFF) break;
        ++next_;
        ++perKind[static_cast<std::size_t>(cls)];
      }
      return perKind;
    }

   private:
    bool Take(std::size_t n) {
      if (n > bytes_.size() - pos_) return false;
      pos_ += n;
      return true;
    }
    std::uint32_t At(std::size_t offset, std::size_t n) const {
      std::uint32_t v = 0;
      for (std::size_t k = n; k-- > 0;) v = v << 8 | bytes_[pos_ + offset + k];
      return v;
    }
    // Takes n bytes and gives their value (n of 1, 2 or 4).
    bool Value(std::size_t n, std::uint32_t& v) {
      if (n > bytes_.size() - pos_) return false;
      v = At(0, n);
      pos_ += n;
      return true;
    }

    bool Tag(JwwClass& cls) {
      std::uint32_t word;
      if (!Value(2, word)) return false;
      std::uint32_t index;
      if (word == 0xFFFF) {
        std::uint32_t length;
        if (!Take(2) || !Value(2, length) || length > bytes_.size() - pos_) return false;
        const std::string_view name(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        std::size_t c = 0;
        while (c < kClassNames.size() && kClassNames[c] != name) ++c;
        if (c == kClassNames.size() || classCount_ == classes_.size() || next_ == 0x7FFFFFFF) return false;
        cls = static_cast<JwwClass>(c);
        for (std::size_t k = 0; k < classCount_; ++k)
          if (classes_[k].cls == cls) return false;
        classes_[classCount_++] = {next_++, cls};
        return true;
      }
      if (word == 0x7FFF) {
        std::uint32_t big;
        if (!Value(4, big) || !(big & 0x80000000u)) return false;
        index = big & 0x7FFFFFFFu;
      } else if (word & 0x8000) {
        index = word & 0x7FFFu;
      } else {
        return false;
      }
      for (std::size_t c = 0; c < classCount_; ++c)
        if (classes_[c].number == index) return cls = classes_[c].cls, true;
      return false;
    }

    bool CString() {
      std::uint32_t length;
      bool unicode = false;
      if (!Value(1, length)) return false;
      if (length == 0xFF) {
        if (!Value(2, length)) return false;
        if (length == 0xFFFE) {
          unicode = true;
          if (!Value(1, length) || (length == 0xFF && !Value(2, length))) return false;
        }
        if (length == 0xFFFF && !Value(4, length)) return false;
      }
      return Take(unicode ? 2 * std::uint64_t{length} : length);
    }

    bool Line() { return Take(attr_ + 32); }
    bool Point() {
      if (attr_ > bytes_.size() - pos_) return false;
      return Take(At(4, 1) == 100 ? attr_ + 40 : attr_ + 20);
    }
    bool Text() { return Take(attr_ + 68) && CString() && CString(); }

    bool Record(JwwClass cls) {
      switch (cls) {
        case JwwClass::Sen: return Line();
        case JwwClass::Enko: return Take(attr_ + 60);
        case JwwClass::Ten: return Point();
        case JwwClass::Moji: return Text();
        case JwwClass::Sunpou:
          if (!Take(attr_) || !Line() || !Text()) return false;
          return !HasExtendedDimension(version_) ||
                 (Take(2) && Line() && Line() && Point() && Point() && Point() && Point());
        case JwwClass::Solid:
          if (attr_ > bytes_.size() - pos_) return false;
          return Take(At(5, 2) == 10 ? attr_ + 68 : attr_ + 64);
        case JwwClass::Block: return Take(attr_ + 44);
        case JwwClass::List: return false;
      }
      return false;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::int32_t version_;
    std::array<Introduced, 8> classes_;
    std::size_t classCount_;
    std::uint32_t next_;
    std::size_t attr_;
  };

  void ReadEntities(EntityArrays& a, std::uint32_t count, const char* place, const char* member,
                    std::uint64_t placeIndex) {
    const std::array<std::size_t, 8> perKind = KindCounter(*this, in_.Ahead()).Count(count);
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
      switch (Tag("class tag")) {
        case JwwClass::Sen: ReadLine(Add(a, a.Lines, a.LineCount, entLine)); break;
        case JwwClass::Enko: ReadArc(Add(a, a.Arcs, a.ArcCount, entArc)); break;
        case JwwClass::Ten: ReadPoint(Add(a, a.Points, a.PointCount, entPoint)); break;
        case JwwClass::Moji: ReadText(Add(a, a.Texts, a.TextCount, entText)); break;
        case JwwClass::Sunpou: ReadDimension(Add(a, a.Dimensions, a.DimensionCount, entDimension)); break;
        case JwwClass::Solid: ReadSolid(Add(a, a.Solids, a.SolidCount, entSolid)); break;
        case JwwClass::Block: ReadBlock(Add(a, a.Blocks, a.BlockCount, entBlock)); break;
        case JwwClass::List: in_.Fail(at, "class tag", "a block definition where an entity belongs");
      }
      Advance(at, "class tag");
    }
  }

  void ReadDefinition(BlockDefinition& def, std::uint32_t j) {
    const std::uint64_t at = in_.Position();
    if (Tag("class tag") != JwwClass::List) in_.Fail(at, "class tag", "an entity where a block definition belongs");
    ReadAttr(def.Attr);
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
    doc.BindImageCount = static_cast<std::int32_t>(doc.BindImages.size());
  }

  ReadArchive& in_;
  std::int32_t version_;
  std::size_t attrSize_;  // the bytes of an entity's attributes
  // The classes introduced so far.
  std::array<Introduced, 8> classes_{};
  std::size_t classCount_ = 0;
  std::uint32_t next_ = 1;
};

}  // namespace

void ReadBody(ReadArchive& in, Document& doc, std::int32_t version) { BodyReader(in, version).Read(doc); }

}  // namespace zorvik::jww
