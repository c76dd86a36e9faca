// The body: entity count and entities, block definitions, bound images.
//
// Objects are tagged as in an MFC archive. The first object of a class
// introduces it (FFFF, schema, name length, name); later ones refer back to
// the number the introduction took, with the top bit set. Introductions and
// objects are numbered in one running sequence.
#include <limits>
#include <string>

#include "jww/Entities.hpp"
#include "jww/Writer.hpp"

namespace zorvik::jww {

// Writes the body front to back: WriteBody sends the list count, then each entity as a class tag
// and its record, then the block definitions and, for versions that have them, the bound images.
// One BodyContext carries the archive, the versions and the tag state through entities and block
// definitions, so their numbering runs on. The count goes out first, so ListCount must work out
// expanded dimensions before their records are written.
JwwClass ClassOfKind(std::int32_t kind) {
  if (kind < entLine || kind > entBlock) throw JwwError("entity kind " + std::to_string(kind) + " is not 1 to 7");
  return static_cast<JwwClass>(kind - 1);
}

std::size_t EntityArrayLength(const EntityArrays& arrays, std::int32_t kind) {
  std::size_t length = 0;
  WithArrayOf(arrays, kind, [&](const auto& array) { length = array.size(); });
  return length;
}

void ClassTagState::Advance() {
  // Tested before the increment, because overflowing a signed integer is undefined.
  if (NextIndex == std::numeric_limits<std::int32_t>::max()) throw JwwError("too many objects for one JWW file");
  ++NextIndex;
}

std::uint64_t ListCountBytes(std::uint32_t count) { return count < 0xFFFF ? 2 : 6; }

void WriteListCount(Archive& ar, std::uint32_t count) {
  // 0xFFFF is the escape to the long form: 65534 takes two bytes, 65535 already takes six.
  if (count < 0xFFFF) {
    ar.WriteU16(static_cast<std::uint16_t>(count));
  } else {
    ar.WriteU16(0xFFFF);
    ar.WriteU32(count);
  }
}

void WriteClassRef(Archive& ar, std::int32_t /*version*/, std::int32_t index) {
  // Index 0x7FFE gives 0xFFFE; 0x7FFF would give 0xFFFF, the mark of a new class, so it takes the
  // long form.
  if (index < 0x7FFF) {
    ar.WriteU16(static_cast<std::uint16_t>(0x8000 + index));
  } else {
    ar.WriteU16(0x7FFF);
    ar.WriteU32(0x80000000u + static_cast<std::uint32_t>(index));
  }
}

void WriteClassTag(BodyContext& cx, JwwClass cls) {
  std::int32_t& index = cx.tags.ClassIndex[static_cast<std::size_t>(cls)];
  // 0 means the class has not been introduced in this body.
  if (index != 0) {
    WriteClassRef(cx.ar, cx.version, index);
    return;
  }
  const std::string_view name = kClassNames[static_cast<std::size_t>(cls)];
  cx.ar.WriteU16(0xFFFF);  // new class
  cx.ar.WriteU16(static_cast<std::uint16_t>(cx.version));  // schema: the format version
  cx.ar.WriteU16(static_cast<std::uint16_t>(name.size()));
  cx.ar.WriteFixed(name, name.size());
  // With NextIndex at 1, the introduction takes 1 and its object 2; the next object of the class
  // is tagged 0x8001 and takes 3.
  index = cx.tags.NextIndex;
  cx.tags.Advance();
}

// A reference is the short form's two bytes while the number fits, six
// beyond; an introduction is the marker, the schema, the name's length and
// the name.
std::uint64_t ClassTagBytes(ClassTagState& tags, JwwClass cls) {
  std::int32_t& index = tags.ClassIndex[static_cast<std::size_t>(cls)];
  if (index != 0) return index < 0x7FFF ? 2 : 6;
  index = tags.NextIndex;
  tags.Advance();
  return 2 + 2 + 2 + kClassNames[static_cast<std::size_t>(cls)].size();
}

std::uint32_t ListCount(std::int32_t version, std::int32_t dataVersion, const EntityArrays& arrays,
                        std::int32_t count) {
  std::uint64_t n = static_cast<std::uint64_t>(count);
  if (!HasExtendedDimension(version) && HasExtendedDimension(dataVersion)) {
    for (std::int32_t i = 0; i < count; ++i) {
      const EntityRef& ref = arrays.EntityList.at(static_cast<std::size_t>(i));
      if (ref.Kind == entDimension &&
          IsExpandedDimension(version, dataVersion, arrays.Dimensions.at(static_cast<std::size_t>(ref.Index))))
        n += 6;
    }
  }
  if (n > std::numeric_limits<std::uint32_t>::max()) throw JwwError("too many entities for one JWW file");
  return static_cast<std::uint32_t>(n);
}

std::uint32_t ListCount(const BodyContext& cx, const EntityArrays& arrays, std::int32_t count) {
  return ListCount(cx.version, cx.dataVersion, arrays, count);
}

namespace {

void WriteRecord(BodyContext& cx, const Line& line) { WriteLineRecord(cx.ar, cx.version, line); }
void WriteRecord(BodyContext& cx, const Arc& arc) { WriteArcRecord(cx.ar, cx.version, arc); }
void WriteRecord(BodyContext& cx, const Point& point) { WritePointRecord(cx.ar, cx.version, point); }
void WriteRecord(BodyContext& cx, const Text& text) { WriteTextRecord(cx.ar, cx.version, text); }
void WriteRecord(BodyContext& cx, const Dimension& dim) { WriteDimensionRecord(cx, dim); }
void WriteRecord(BodyContext& cx, const Solid& solid) { WriteSolidRecord(cx.ar, cx.version, solid); }
void WriteRecord(BodyContext& cx, const BlockInsert& block) { WriteBlockRecord(cx.ar, cx.version, block); }

[[noreturn]] void RefuseOutsideArray(const EntityRef& ref) {
  throw JwwError("entity kind " + std::to_string(ref.Kind) + " index " + std::to_string(ref.Index) +
                 " is outside its array");
}

}  // namespace

void WriteEntity(BodyContext& cx, const EntityArrays& arrays, const EntityRef& ref) {
  WriteClassTag(cx, ClassOfKind(ref.Kind));
  if (!VisitEntity(arrays, ref, [&](const auto& record) { WriteRecord(cx, record); })) RefuseOutsideArray(ref);
}

void WriteEntities(BodyContext& cx, const EntityArrays& arrays, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    WriteEntity(cx, arrays, arrays.EntityList.at(static_cast<std::size_t>(i)));
    // Comes after the record, so the object's number follows the one a class introduction may have
    // taken.
    cx.tags.Advance();
  }
}

// Worked out entry by entry as WriteEntities writes them, without encoding
// a value: what a record takes depends on the version and, for points,
// texts, dimensions and solids, on a few of its values.
std::uint64_t EntityListBytes(const EntityArrays& arrays, std::int32_t count, std::int32_t version,
                              std::int32_t dataVersion) {
  std::uint64_t bytes = ListCountBytes(ListCount(version, dataVersion, arrays, count));
  ClassTagState tags;
  // The records of a fixed size, once for the whole list.
  const std::uint64_t line = RecordBytes(version, Line{}), arc = RecordBytes(version, Arc{}),
                      block = RecordBytes(version, BlockInsert{});
  for (std::int32_t i = 0; i < count; ++i) {
    const EntityRef& ref = arrays.EntityList.at(static_cast<std::size_t>(i));
    bytes += ClassTagBytes(tags, ClassOfKind(ref.Kind));
    // The kind is one of the seven: ClassOfKind refuses any other.
    const auto index = static_cast<std::size_t>(ref.Index);
    const auto record = [&](const auto& array) -> const auto& {
      if (ref.Index < 0 || index >= array.size()) RefuseOutsideArray(ref);
      return array[index];
    };
    switch (ref.Kind) {
      case entLine: record(arrays.Lines); bytes += line; break;
      case entArc: record(arrays.Arcs); bytes += arc; break;
      case entPoint: bytes += RecordBytes(version, record(arrays.Points)); break;
      case entText: bytes += RecordBytes(version, record(arrays.Texts)); break;
      case entDimension: bytes += DimensionRecordBytes(version, dataVersion, tags, record(arrays.Dimensions)); break;
      case entSolid: bytes += RecordBytes(version, record(arrays.Solids)); break;
      case entBlock: record(arrays.Blocks); bytes += block; break;
    }
    tags.Advance();
  }
  return bytes;
}

void WriteBody(Archive& ar, Document& doc, std::int32_t version, const std::vector<BoundImageData>& images) {
  BodyContext cx{ar, version, doc.Header.DataVersion, {}};
  WriteListCount(ar, ListCount(cx, doc, doc.Header.EntityCount));
  WriteEntities(cx, doc, doc.Header.EntityCount);
  WriteBlockDefs(cx, doc);
  if (HasBindImages(version)) WriteBindImages(ar, images);
}

}  // namespace zorvik::jww
