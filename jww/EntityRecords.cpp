// Entity records: the common attribute block and the fields of each kind,
// with what depends on the target version.
#include <algorithm>

#include "jww/Writer.hpp"
#include "text/ShiftJis.hpp"

namespace zorvik::jww {
namespace {

// Line types 31-45 of 420 and later, as older versions know them.
constexpr std::uint8_t kOldLineType[15] = {1, 4, 3, 6, 8, 8, 2, 5, 7, 6, 6, 8, 8, 17, 17};
// Extended colours 101-116, as older versions know them.
constexpr std::uint16_t kOldColor[16] = {2, 8, 3, 6, 4, 5, 1, 2, 5, 8, 4, 3, 6, 5, 2, 2};

// A text's fields between its attributes and its strings: the base line,
// the type, the size, spacing and angle.
constexpr std::uint64_t kTextFieldBytes = 4 * 8 + 4 + 4 * 8;

// Both ends are included. The arguments widen to int, so 8-bit and 16-bit pen values compare by
// their plain value.
bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Changes lines and arcs only. Style 31 takes entry 0 and becomes 1, style 44 takes entry 13 and
// becomes 17, and 46 to 62 have no table entry and fall back to 1. Every result lies in a range
// LimitPenStyle accepts for these kinds, so the later limit leaves it alone.
std::uint8_t OlderPenStyle(std::int32_t kind, std::uint8_t style) {
  if (kind != entLine && kind != entArc) return style;
  if (In(style, 31, 45)) return kOldLineType[style - 31];
  if (In(style, 46, 62)) return 1;
  return style;
}

// Works on the kinds numbered from entLine to entSolid, so it depends on the order of those
// constants. Colour 102 takes entry 1 and becomes 8; 117 to 356 become 2. No input is turned into
// 10, the value that makes WriteSolidRecord append a colour.
std::uint16_t OlderPenColor(std::int32_t kind, std::uint16_t color) {
  if (!In(kind, entLine, entSolid)) return color;
  if (In(color, 101, 116)) return kOldColor[color - 101];
  if (In(color, 117, 356)) return 2;
  return color;
}

// Replaces a style the kind can't have by 1: for a line that means 0, 10, 20 to 30 and anything
// above 62. It knows nothing of the version and lets 31 to 62 through, so OlderPenStyle has to
// deal with those for older targets. Style 100 must survive for points, because WritePointRecord
// adds fields for it.
std::uint8_t LimitPenStyle(std::int32_t kind, std::uint8_t s) {
  switch (kind) {
    case entLine:
    case entArc: return In(s, 1, 9) || In(s, 11, 19) || In(s, 31, 62) ? s : 1;
    case entPoint: return s == 1 || s == 100 ? s : 1;
    case entText: return In(s, 1, 9) ? s : 1;
    default: return s;
  }
}

// Colour 10 is kept for a solid, whereas a line with colour 10 gets 2. An invalid colour becomes 2
// and not 1, unlike an invalid style.
std::uint16_t LimitPenColor(std::int32_t kind, std::uint16_t c) {
  if (In(kind, entLine, entDimension)) return In(c, 1, 9) || In(c, 101, 356) ? c : 2;
  if (kind == entSolid) return In(c, 1, 10) || In(c, 101, 356) ? c : 2;
  return c;
}

// A text without control characters or "^m" is what cleaning would give:
// most texts, the image-insertion texts ("^@BM...") among them, are written
// as they stand, without a cleaned copy.
bool IsClean(const std::string& text) {
  const bool noControls =
      std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  return noControls && text.find("^m") == std::string::npos;
}

void WriteCleanedText(Archive& ar, const std::string& text) {
  if (IsClean(text)) {
    ar.WriteCString(text);
  } else {
    ar.WriteCString(text::StripControls(text));
  }
}

std::uint64_t CleanedTextBytes(const std::string& text) {
  return Archive::CStringBytes(IsClean(text) ? text.size() : text::StripControls(text).size());
}

// The attribute block, into the fields of the record it begins.
void PutEntityAttr(FieldCursor& out, std::int32_t version, std::int32_t attrKind, const Attributes& attr) {
  std::uint8_t style = attr.PenStyle;
  std::uint16_t color = attr.PenColor;
  if (!HasExtendedPens(version)) {
    style = OlderPenStyle(attrKind, style);
    color = OlderPenColor(attrKind, color);
  }
  style = LimitPenStyle(attrKind, style);
  color = LimitPenColor(attrKind, color);
  const std::uint16_t layer = attr.Layer > 15 ? 0 : attr.Layer;
  const std::uint16_t group = attr.LayerGroup > 15 ? 0 : attr.LayerGroup;
  const std::uint16_t width = attr.PenWidth > 30000 ? 0 : attr.PenWidth;

  out.I32(attr.Group);
  out.U8(style);
  out.U16(color);
  if (HasPenWidth(version)) out.U16(width);
  out.U16(layer);
  out.U16(group);
  out.U16(attr.Flags);
}

}  // namespace

// Each record's fixed fields go out as one run of the size worked out at the
// end of this file, which the archive holds them to.

void WriteEntityAttr(Archive& ar, std::int32_t version, std::int32_t attrKind, const Attributes& attr) {
  ar.WriteFields(EntityAttrBytes(version), [&](FieldCursor& out) { PutEntityAttr(out, version, attrKind, attr); });
}

void WriteLineRecord(Archive& ar, std::int32_t version, const Line& line) {
  ar.WriteFields(RecordBytes(version, line), [&](FieldCursor& out) {
    PutEntityAttr(out, version, entLine, line.Attr);
    for (double v : {line.StartX, line.StartY, line.EndX, line.EndY}) out.F64(v);
  });
}

void WriteArcRecord(Archive& ar, std::int32_t version, const Arc& arc) {
  ar.WriteFields(RecordBytes(version, arc), [&](FieldCursor& out) {
    PutEntityAttr(out, version, entArc, arc.Attr);
    for (double v : {arc.CenterX, arc.CenterY, arc.Radius, arc.StartAngle, arc.ArcAngle, arc.TiltAngle, arc.Flatness})
      out.F64(v);
    out.I32(arc.FullCircle);
  });
}

void WritePointRecord(Archive& ar, std::int32_t version, const Point& point, bool forceTemporary) {
  ar.WriteFields(RecordBytes(version, point), [&](FieldCursor& out) {
    PutEntityAttr(out, version, entPoint, point.Attr);
    out.F64(point.X);
    out.F64(point.Y);
    out.I32(forceTemporary ? 1 : point.Temporary);
    if (point.Attr.PenStyle == 100) {
      out.I32(point.Code);
      out.F64(point.Angle);
      out.F64(point.Scale);
    }
  });
}

void WriteTextRecord(Archive& ar, std::int32_t version, const Text& text) {
  ar.WriteFields(EntityAttrBytes(version) + kTextFieldBytes, [&](FieldCursor& out) {
    PutEntityAttr(out, version, entText, text.Attr);
    for (double v : {text.StartX, text.StartY, text.EndX, text.EndY}) out.F64(v);
    out.I32(text.TextType);
    for (double v : {text.SizeX, text.SizeY, text.Spacing, text.Angle}) out.F64(v);
  });
  WriteCleanedText(ar, text.FontName);
  WriteCleanedText(ar, text.Text);
}

void WriteSolidRecord(Archive& ar, std::int32_t version, const Solid& solid) {
  ar.WriteFields(RecordBytes(version, solid), [&](FieldCursor& out) {
    PutEntityAttr(out, version, entSolid, solid.Attr);
    for (double v : {solid.StartX, solid.StartY, solid.EndX, solid.EndY, solid.Point2X, solid.Point2Y, solid.Point3X,
                     solid.Point3Y})
      out.F64(v);
    if (solid.Attr.PenColor == 10) out.I32(solid.Color);
  });
}

void WriteBlockRecord(Archive& ar, std::int32_t version, const BlockInsert& block) {
  ar.WriteFields(RecordBytes(version, block), [&](FieldCursor& out) {
    PutEntityAttr(out, version, entBlock, block.Attr);
    for (double v : {block.X, block.Y, block.ScaleX, block.ScaleY, block.Angle}) out.F64(v);
    out.I32(block.BlockNumber);
  });
}

bool IsExpandedDimension(std::int32_t version, std::int32_t dataVersion, const Dimension& dim) {
  return !HasExtendedDimension(version) && HasExtendedDimension(dataVersion) && dim.SxfMode != 0;
}

bool IsExpandedDimension(const BodyContext& cx, const Dimension& dim) {
  return IsExpandedDimension(cx.version, cx.dataVersion, dim);
}

// The dimension's line and text are nested as full records, each with its own attribute block but
// without a class tag. Only the parts of an expanded dimension get tags, because they stand in the
// file as separate objects.
void WriteDimensionRecord(BodyContext& cx, const Dimension& dim) {
  Archive& ar = cx.ar;
  WriteEntityAttr(ar, cx.version, entDimension, dim.Attr);
  WriteLineRecord(ar, cx.version, dim.Line);
  WriteTextRecord(ar, cx.version, dim.Text);
  if (HasExtendedDimension(cx.version)) {
    ar.WriteU16(dim.SxfMode);
    WriteLineRecord(ar, cx.version, dim.AuxLine1);
    WriteLineRecord(ar, cx.version, dim.AuxLine2);
    for (const Point* p : {&dim.AuxPoint1, &dim.AuxPoint2, &dim.AuxPoint3, &dim.AuxPoint4})
      WritePointRecord(ar, cx.version, *p);
    // Here the auxiliary parts are inside the record, so no object numbers are used for them.
    return;
  }
  // For an older target that needs no expansion, the record ends after the text and the auxiliary
  // parts are not written.
  if (!IsExpandedDimension(cx, dim)) return;

  // An older version has no room for the extended parts: they follow as
  // objects of their own, the last two points always temporary. The
  // dimension takes its number first; the caller numbers the last point.
  cx.tags.Advance();
  WriteClassTag(cx, JwwClass::Sen);
  WriteLineRecord(ar, cx.version, dim.AuxLine1);
  cx.tags.Advance();
  WriteClassTag(cx, JwwClass::Sen);
  WriteLineRecord(ar, cx.version, dim.AuxLine2);
  cx.tags.Advance();
  WriteClassTag(cx, JwwClass::Ten);
  WritePointRecord(ar, cx.version, dim.AuxPoint1);
  cx.tags.Advance();
  WriteClassTag(cx, JwwClass::Ten);
  WritePointRecord(ar, cx.version, dim.AuxPoint2);
  cx.tags.Advance();
  WriteClassTag(cx, JwwClass::Ten);
  WritePointRecord(ar, cx.version, dim.AuxPoint3, true);
  cx.tags.Advance();
  WriteClassTag(cx, JwwClass::Ten);
  WritePointRecord(ar, cx.version, dim.AuxPoint4, true);
}

// The sizes of the records above, field by field as they are written.

std::uint64_t EntityAttrBytes(std::int32_t version) {
  return 4 + 1 + 2 + (HasPenWidth(version) ? 2 : 0) + 2 + 2 + 2;  // group, style, colour, width, layers, flags
}

std::uint64_t RecordBytes(std::int32_t version, const Line&) { return EntityAttrBytes(version) + 4 * 8; }

std::uint64_t RecordBytes(std::int32_t version, const Arc&) { return EntityAttrBytes(version) + 7 * 8 + 4; }

std::uint64_t RecordBytes(std::int32_t version, const Point& point) {
  return EntityAttrBytes(version) + 2 * 8 + 4 + (point.Attr.PenStyle == 100 ? 4 + 2 * 8 : 0);
}

std::uint64_t RecordBytes(std::int32_t version, const Text& text) {
  return EntityAttrBytes(version) + kTextFieldBytes + CleanedTextBytes(text.FontName) + CleanedTextBytes(text.Text);
}

std::uint64_t RecordBytes(std::int32_t version, const Solid& solid) {
  return EntityAttrBytes(version) + 8 * 8 + (solid.Attr.PenColor == 10 ? 4 : 0);
}

std::uint64_t RecordBytes(std::int32_t version, const BlockInsert&) { return EntityAttrBytes(version) + 5 * 8 + 4; }

std::uint64_t DimensionRecordBytes(std::int32_t version, std::int32_t dataVersion, ClassTagState& tags,
                                   const Dimension& dim) {
  std::uint64_t bytes = EntityAttrBytes(version) + RecordBytes(version, dim.Line) + RecordBytes(version, dim.Text);
  const std::uint64_t aux = 2 * RecordBytes(version, dim.AuxLine1) + RecordBytes(version, dim.AuxPoint1) +
                            RecordBytes(version, dim.AuxPoint2) + RecordBytes(version, dim.AuxPoint3) +
                            RecordBytes(version, dim.AuxPoint4);
  if (HasExtendedDimension(version)) return bytes + 2 + aux;
  if (!IsExpandedDimension(version, dataVersion, dim)) return bytes;
  // The six objects of the expansion, numbered and tagged as written.
  for (const JwwClass cls : {JwwClass::Sen, JwwClass::Sen, JwwClass::Ten, JwwClass::Ten, JwwClass::Ten, JwwClass::Ten}) {
    tags.Advance();
    bytes += ClassTagBytes(tags, cls);
  }
  return bytes + aux;
}

}  // namespace zorvik::jww
