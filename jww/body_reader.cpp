// The body read back: entity list, block definitions and bound images.
//
// Class tags are resolved as the writer numbers them: a class introduction
// takes the next number of the running sequence, every object one after its
// record, a block definition one after its member count. A class reference
// must name a number that a class introduction took.
#include <array>
#include <string>

#include "jww/reader_archive.hpp"
#include "jww/writer.hpp"

namespace zorvik::jww {
namespace {

// The fewest bytes one object of the entity list can take: a class reference
// and the shortest record (a point below 351). Counts are checked against it
// so that no count reserves more than the file could fill.
constexpr std::uint64_t kSmallestEntity = 2 + 33;
// Class reference, attributes without PenWidth, three i32 fields, the length byte of an empty name
// and a u16 member count: 30 bytes.
constexpr std::uint64_t kSmallestDefinition = 2 + 13 + 12 + 1 + 2;

// Holds the class numbering for one body. The sequence runs on from the entity list through all
// block definitions, so one reader must take the whole body, in file order.
class BodyReader {
 public:
  BodyReader(ReadArchive& in, std::int32_t version) : in_(in), version_(version) {}

  // Expects a document already reset: definitions and entities are appended to its arrays, while
  // the counts are set from the file. Each section begins where the previous one ended, so the
  // order of the calls is the file's order.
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
    // Bytes left over mean that the sections did not end where the file does, so the file is
    // refused rather than partly read.
    if (in_.Left() != 0) {
      in_.Place(nullptr, 0);
      in_.Fail(in_.Position(), "end of file", std::to_string(in_.Left()) + " bytes follow the last section");
    }
  }

 private:
  // Compares the count with the room left after it. With 80 bytes left and 35 per entity, 2
  // objects pass and 3 are refused at the offset of the count itself.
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
    // Kept so that a failure further into the tag still points at its first byte.
    const std::uint64_t at = in_.Position();
    const std::uint16_t word = in_.U16(field);
    std::uint32_t index;
    if (word == 0xFFFF) {
      in_.U16("schema");
      const std::uint16_t length = in_.U16("class name length");
      const std::string name = in_.Bytes(length, "class name");
      // JwwClass lists its values in the order of kClassNames, so the position found converts
      // directly to the class. The two must stay in step.
      std::size_t c = 0;
      while (c < kClassNames.size() && kClassNames[c] != name) ++c;
      if (c == kClassNames.size()) in_.Fail(at, field, "unknown class \"" + Printable(name) + "\"");
      const auto cls = static_cast<JwwClass>(c);
      // Refusing a second introduction also bounds classes_: eight known names, each entered at
      // most once, fit its eight places.
      for (std::size_t k = 0; k < classCount_; ++k)
        if (classes_[k].cls == cls) in_.Fail(at, field, "class " + name + " is introduced twice");
      // The class takes its number before its object does. If the first entity introduces a class,
      // the class is 1 and the entity 2, and a second entity of that class refers back with 8001.
      classes_[classCount_++] = {next_, cls};
      Advance(at, field);
      return cls;
    }
    // The long form moves the class mark to the top bit of the u32, so that bit is tested and then
    // removed.
    if (word == 0x7FFF) {
      const std::uint32_t big = in_.U32(field);
      if (!(big & 0x80000000u)) in_.Fail(at, field, "a reference to an object where a class belongs");
      index = big & 0x7FFFFFFFu;
    } else if (word & 0x8000) {
      index = word & 0x7FFFu;
    } else {
      in_.Fail(at, field, "a reference to object " + std::to_string(word) + " where a class belongs");
    }
    // Objects draw numbers from the same sequence but are not entered here, so a reference to an
    // object's number matches nothing and is refused.
    for (std::size_t c = 0; c < classCount_; ++c)
      if (classes_[c].number == index) return classes_[c].cls;
    in_.Fail(at, field, "a reference to class number " + std::to_string(index) + ", which no class took");
  }

  // Numbers must fit in 31 bits, since the top bit of a long reference marks a class.
  void Advance(std::uint64_t at, const char* field) {
    if (next_ == 0x7FFFFFFF) in_.Fail(at, field, "too many objects");
    ++next_;
  }

  // Keeps an unknown name fit for a message: at most 40 bytes, with control bytes and those from
  // 7F up shown as "?". Bytes from 80 on fail the test whether char is signed or not.
  static std::string Printable(const std::string& name) {
    std::string out;
    for (char c : name.substr(0, 40)) out += c >= 0x20 && c < 0x7F ? c : '?';
    return out;
  }

  // The reads follow the file's order and cannot be rearranged. Below 351 the field PenWidth is
  // not in the file and keeps its default, which makes 13 bytes instead of 15.
  Attributes Attr() {
    Attributes a;
    a.Group = in_.I32("Group");
    a.PenStyle = in_.U8("PenStyle");
    a.PenColor = in_.U16("PenColor");
    if (HasPenWidth(version_)) a.PenWidth = in_.U16("PenWidth");
    a.Layer = in_.U16("Layer");
    a.LayerGroup = in_.U16("LayerGroup");
    a.Flags = in_.U16("Flags");
    return a;
  }

  Line ReadLine() {
    Line e;
    e.Attr = Attr();
    // The comma operator evaluates left to right, so X is read before Y.
    e.StartX = in_.F64("StartX"), e.StartY = in_.F64("StartY");
    e.EndX = in_.F64("EndX"), e.EndY = in_.F64("EndY");
    return e;
  }

  Arc ReadArc() {
    Arc e;
    e.Attr = Attr();
    e.CenterX = in_.F64("CenterX"), e.CenterY = in_.F64("CenterY"), e.Radius = in_.F64("Radius");
    e.StartAngle = in_.F64("StartAngle"), e.ArcAngle = in_.F64("ArcAngle"), e.TiltAngle = in_.F64("TiltAngle");
    e.Flatness = in_.F64("Flatness");
    e.FullCircle = in_.I32("FullCircle");
    return e;
  }

  Point ReadPoint() {
    Point e;
    e.Attr = Attr();
    e.X = in_.F64("X"), e.Y = in_.F64("Y");
    e.Temporary = in_.I32("Temporary");
    // Only this pen style carries the three further fields, 20 bytes more. Reading them for other
    // points, or leaving them out here, would shift everything that follows.
    if (e.Attr.PenStyle == 100) {
      e.Code = in_.I32("Code");
      e.Angle = in_.F64("Angle");
      e.Scale = in_.F64("Scale");
    }
    return e;
  }

  Text ReadText() {
    Text e;
    e.Attr = Attr();
    e.StartX = in_.F64("StartX"), e.StartY = in_.F64("StartY");
    e.EndX = in_.F64("EndX"), e.EndY = in_.F64("EndY");
    e.TextType = in_.I32("TextType");
    e.SizeX = in_.F64("SizeX"), e.SizeY = in_.F64("SizeY");
    e.Spacing = in_.F64("Spacing"), e.Angle = in_.F64("Angle");
    e.FontName = in_.CString("FontName");
    e.Text = in_.CString("Text");
    return e;
  }

  Dimension ReadDimension() {
    Dimension e;
    e.Attr = Attr();
    // The parts are bare records with their own attributes but no class tag, so they take no
    // numbers and the whole dimension counts as one object.
    e.Line = ReadLine();
    e.Text = ReadText();
    // From 420 on, two lines and four points follow. ReadPoint decides for each point by its own
    // PenStyle whether the optional fields are there.
    if (HasExtendedDimension(version_)) {
      e.SxfMode = in_.U16("SxfMode");
      e.AuxLine1 = ReadLine();
      e.AuxLine2 = ReadLine();
      e.AuxPoint1 = ReadPoint();
      e.AuxPoint2 = ReadPoint();
      e.AuxPoint3 = ReadPoint();
      e.AuxPoint4 = ReadPoint();
    }
    return e;
  }

  Solid ReadSolid() {
    Solid e;
    e.Attr = Attr();
    e.StartX = in_.F64("StartX"), e.StartY = in_.F64("StartY"), e.EndX = in_.F64("EndX"), e.EndY = in_.F64("EndY");
    e.Point2X = in_.F64("Point2X"), e.Point2Y = in_.F64("Point2Y");
    e.Point3X = in_.F64("Point3X"), e.Point3Y = in_.F64("Point3Y");
    // The colour is in the file only for this PenColor, so the attributes have to be read first.
    if (e.Attr.PenColor == 10) e.Color = in_.I32("Color");
    return e;
  }

  BlockInsert ReadBlock() {
    BlockInsert e;
    e.Attr = Attr();
    e.X = in_.F64("X"), e.Y = in_.F64("Y"), e.ScaleX = in_.F64("ScaleX"), e.ScaleY = in_.F64("ScaleY");
    e.Angle = in_.F64("Angle");
    e.BlockNumber = in_.I32("BlockNumber");
    return e;
  }

  // Keeps array, count and list in step. The list entry holds a position counted from zero: the
  // third arc sets the count to 3 and adds an entry pointing at 2.
  template <typename Record>
  static void Add(EntityArrays& a, std::vector<Record>& array, std::int32_t& count, std::int32_t kind, Record&& r) {
    array.push_back(std::move(r));
    count = static_cast<std::int32_t>(array.size());
    a.EntityList.push_back({kind, count - 1});
  }

  // Without a member name, i numbers the object itself; with one, placeIndex names the enclosing
  // definition and i the member. Place has to come before Member, because it clears the member.
  void Place(const char* place, const char* member, std::uint64_t placeIndex, std::uint32_t i) {
    if (member) {
      in_.Place(place, placeIndex);
      in_.Member(member, i);
    } else {
      in_.Place(place, i);
    }
  }

  // A first pass over the list that only counts the objects of each kind, so
  // that every array is allocated once at its size: a drawing of millions of
  // entities is not moved about while it grows. The tag state is put back.
  std::array<std::size_t, 8> CountKinds(std::uint32_t count, const char* place, const char* member,
                                        std::uint64_t placeIndex) {
    std::array<std::size_t, 8> perKind{};
    // Everything that Tag and Advance change is saved along with the position, as the second pass
    // must start from the same state.
    const ReadArchive::Mark start = in_.Here();
    const auto classes = classes_;
    const std::size_t classCount = classCount_;
    const std::uint32_t next = next_;
    for (std::uint32_t i = 0; i < count; ++i) {
      Place(place, member, placeIndex, i);
      const std::uint64_t at = in_.Position();
      const JwwClass cls = Tag("class tag");
      // Strings and optional fields give records no fixed length, so each is read in full and
      // dropped just to find the next. A malformed record therefore fails here, before the arrays
      // of this list are touched.
      switch (cls) {
        case JwwClass::Sen: ReadLine(); break;
        case JwwClass::Enko: ReadArc(); break;
        case JwwClass::Ten: ReadPoint(); break;
        case JwwClass::Moji: ReadText(); break;
        case JwwClass::Sunpou: ReadDimension(); break;
        case JwwClass::Solid: ReadSolid(); break;
        case JwwClass::Block: ReadBlock(); break;
        case JwwClass::List: in_.Fail(at, "class tag", "a block definition where an entity belongs");
      }
      ++perKind[static_cast<std::size_t>(cls)];
      // The numbers must run as in the real pass, or later class references would not resolve.
      Advance(at, "class tag");
    }
    // Without this the second pass would refuse the first class introduction it meets again as a
    // duplicate.
    in_.Rewind(start);
    classes_ = classes;
    classCount_ = classCount;
    next_ = next;
    return perKind;
  }

  // Expects count to have passed Count and the arrays of a to be empty, so that the reserved sizes
  // are exact. Serves the drawing's own list and the members of a definition alike.
  void ReadEntities(EntityArrays& a, std::uint32_t count, const char* place, const char* member,
                    std::uint64_t placeIndex) {
    const std::array<std::size_t, 8> perKind = CountKinds(count, place, member, placeIndex);
    // reserve never shrinks a vector, so capacity kept from an earlier drawing stays in use.
    a.EntityList.reserve(count);
    a.Lines.reserve(perKind[static_cast<std::size_t>(JwwClass::Sen)]);
    a.Arcs.reserve(perKind[static_cast<std::size_t>(JwwClass::Enko)]);
    a.Points.reserve(perKind[static_cast<std::size_t>(JwwClass::Ten)]);
    a.Texts.reserve(perKind[static_cast<std::size_t>(JwwClass::Moji)]);
    a.Dimensions.reserve(perKind[static_cast<std::size_t>(JwwClass::Sunpou)]);
    a.Solids.reserve(perKind[static_cast<std::size_t>(JwwClass::Solid)]);
    a.Blocks.reserve(perKind[static_cast<std::size_t>(JwwClass::Block)]);
    for (std::uint32_t i = 0; i < count; ++i) {
      Place(place, member, placeIndex, i);
      const std::uint64_t at = in_.Position();
      switch (Tag("class tag")) {
        case JwwClass::Sen: Add(a, a.Lines, a.LineCount, entLine, ReadLine()); break;
        case JwwClass::Enko: Add(a, a.Arcs, a.ArcCount, entArc, ReadArc()); break;
        case JwwClass::Ten: Add(a, a.Points, a.PointCount, entPoint, ReadPoint()); break;
        case JwwClass::Moji: Add(a, a.Texts, a.TextCount, entText, ReadText()); break;
        case JwwClass::Sunpou: Add(a, a.Dimensions, a.DimensionCount, entDimension, ReadDimension()); break;
        case JwwClass::Solid: Add(a, a.Solids, a.SolidCount, entSolid, ReadSolid()); break;
        case JwwClass::Block: Add(a, a.Blocks, a.BlockCount, entBlock, ReadBlock()); break;
        case JwwClass::List: in_.Fail(at, "class tag", "a block definition where an entity belongs");
      }
      // The object takes its number only after its record, whereas a class introduced by its tag
      // has already taken the one before.
      Advance(at, "class tag");
    }
  }

  // Reads the definition's own fields, then its members through ReadEntities. A member may insert
  // another block, but a definition among the members is refused.
  void ReadDefinition(BlockDefinition& def, std::uint32_t j) {
    const std::uint64_t at = in_.Position();
    if (Tag("class tag") != JwwClass::List) in_.Fail(at, "class tag", "an entity where a block definition belongs");
    def.Attr = Attr();
    def.Number = in_.I32("Number");
    def.Referenced = in_.I32("Referenced");
    def.Time = in_.I32("Time");
    def.Name = in_.CString("Name");
    const std::uint32_t members = Count("member count", kSmallestEntity);
    // Must come before the members are read: if the definition takes number 9, a class introduced
    // by its first member takes 10. Advancing afterwards would shift every number inside.
    Advance(at, "member count");
    ReadEntities(def, members, "block definition", "member", j);
    def.EntityCount = static_cast<std::int32_t>(members);
  }

  // The images are listed by name and marked used; their bytes stay in the
  // file they came from.
  void ReadImages(Document& doc) {
    in_.Place(nullptr, 0);
    const std::uint64_t at = in_.Position();
    // A plain u32, unlike the entity and definition counts with their u16 short form.
    const std::uint32_t count = in_.U32("bound-image count");
    // An image takes at least 5 bytes: the length byte of an empty name and the u32 size.
    if (count > in_.Left() / 5)
      in_.Fail(at, "bound-image count",
               std::to_string(count) + " images cannot fit in the " + std::to_string(in_.Left()) + " bytes that follow");
    for (std::uint32_t i = 0; i < count; ++i) {
      in_.Place("bound image", i);
      BoundImage image;
      image.Name = in_.CString("Name");
      image.Used = true;
      const std::uint32_t size = in_.U32("size");
      // Skip checks the size against the bytes left, so a size beyond the end of the file is
      // refused.
      in_.Skip(size, "content");
      doc.BindImages.push_back(std::move(image));
    }
    doc.BindImageCount = static_cast<std::int32_t>(doc.BindImages.size());
  }

  // Held by reference: the archive must outlive the reader, and its position moves with every
  // read.
  ReadArchive& in_;
  std::int32_t version_;
  // The classes introduced so far, with the number each took.
  struct Introduced {
    std::uint32_t number = 0;
    JwwClass cls = JwwClass::List;
  };
  std::array<Introduced, 8> classes_{};
  std::size_t classCount_ = 0;
  // Starts at 1, like NextIndex in the writer's ClassTagState, where 0 stands for a class not
  // introduced yet.
  std::uint32_t next_ = 1;
};

}  // namespace

// A fresh reader for each call starts the numbering anew with each body.
void ReadBody(ReadArchive& in, Document& doc, std::int32_t version) { BodyReader(in, version).Read(doc); }

}  // namespace zorvik::jww
