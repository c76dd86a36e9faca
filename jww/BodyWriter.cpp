// The body: entity count and entities, block definitions, bound images.
//
// Objects are tagged as in an MFC archive. The first object of a class
// introduces it (FFFF, schema, name length, name); later ones refer back to
// the number the introduction took, with the top bit set. Introductions and
// objects are numbered in one running sequence.
#include <limits>
#include <string>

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

// An unknown kind gives 0, so no index can pass a range check against it.
std::size_t EntityArrayLength(const EntityArrays& arrays, std::int32_t kind) {
  switch (kind) {
    case entLine: return arrays.Lines.size();
    case entArc: return arrays.Arcs.size();
    case entPoint: return arrays.Points.size();
    case entText: return arrays.Texts.size();
    case entDimension: return arrays.Dimensions.size();
    case entSolid: return arrays.Solids.size();
    case entBlock: return arrays.Blocks.size();
  }
  return 0;
}

void ClassTagState::Advance() {
  // Tested before the increment, because overflowing a signed integer is undefined.
  if (NextIndex == std::numeric_limits<std::int32_t>::max()) throw JwwError("too many objects for one JWW file");
  ++NextIndex;
}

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

std::uint32_t ListCount(const BodyContext& cx, const EntityArrays& arrays, std::int32_t count) {
  std::uint64_t n = static_cast<std::uint64_t>(count);
  if (!HasExtendedDimension(cx.version) && HasExtendedDimension(cx.dataVersion)) {
    for (std::int32_t i = 0; i < count; ++i) {
      const EntityRef& ref = arrays.EntityList.at(static_cast<std::size_t>(i));
      // An expanded dimension counts as 7 entries: a list of 3 with one of them gives 9.
      if (ref.Kind == entDimension && IsExpandedDimension(cx, arrays.Dimensions.at(static_cast<std::size_t>(ref.Index))))
        n += 6;
    }
  }
  if (n > std::numeric_limits<std::uint32_t>::max()) throw JwwError("too many entities for one JWW file");
  return static_cast<std::uint32_t>(n);
}

void WriteEntity(BodyContext& cx, const EntityArrays& arrays, const EntityRef& ref) {
  const auto i = static_cast<std::size_t>(ref.Index);
  WriteClassTag(cx, ClassOfKind(ref.Kind));
  switch (ref.Kind) {
    case entLine: WriteLineRecord(cx.ar, cx.version, arrays.Lines.at(i)); break;
    case entArc: WriteArcRecord(cx.ar, cx.version, arrays.Arcs.at(i)); break;
    case entPoint: WritePointRecord(cx.ar, cx.version, arrays.Points.at(i)); break;
    case entText: WriteTextRecord(cx.ar, cx.version, arrays.Texts.at(i)); break;
    case entDimension: WriteDimensionRecord(cx, arrays.Dimensions.at(i)); break;
    case entSolid: WriteSolidRecord(cx.ar, cx.version, arrays.Solids.at(i)); break;
    case entBlock: WriteBlockRecord(cx.ar, cx.version, arrays.Blocks.at(i)); break;
  }
}

void WriteEntities(BodyContext& cx, const EntityArrays& arrays, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    WriteEntity(cx, arrays, arrays.EntityList.at(static_cast<std::size_t>(i)));
    // Comes after the record, so the object's number follows the one a class introduction may have
    // taken.
    cx.tags.Advance();
  }
}

void WriteBody(Archive& ar, Document& doc, std::int32_t version) {
  BodyContext cx{ar, version, doc.Header.DataVersion, {}};
  WriteListCount(ar, ListCount(cx, doc, doc.Header.EntityCount));
  WriteEntities(cx, doc, doc.Header.EntityCount);
  WriteBlockDefs(cx, doc);
  if (HasBindImages(version)) {
    // Must run before the images are written, as its marks come from the document's use of them.
    MarkUsedImages(doc);
    WriteBindImages(ar, doc);
  }
}

}  // namespace zorvik::jww
