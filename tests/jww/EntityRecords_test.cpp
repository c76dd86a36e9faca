// Entity records: golden bytes of every kind at the versions that change
// their layout, record sizes, and the attribute block's conversions and
// limits.
#include <gtest/gtest.h>

#include "jww/Writer.hpp"
#include "support/Documents.hpp"
#include "support/JwwReader.hpp"

namespace zorvik::jww {
namespace {

using test::Hex;
using test::Written;

// Doubles as they stand in the file.
constexpr const char* k1 = "00 00 00 00 00 00 F0 3F";     // 1.0
constexpr const char* k2 = "00 00 00 00 00 00 00 40";     // 2.0
constexpr const char* k3 = "00 00 00 00 00 00 08 40";     // 3.0
constexpr const char* k4 = "00 00 00 00 00 00 10 40";     // 4.0
constexpr const char* kHalf = "00 00 00 00 00 00 E0 3F";  // 0.5
// -1.0 differs from 1.0 only in the sign bit, the top bit of the last byte.
constexpr const char* kMinus1 = "00 00 00 00 00 00 F0 BF";

std::string Join(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : " ") + p;
  return out;
}

// Group 7, the given line type and colour, pen width 258, layer 4, group 5,
// flags 6: the pen width is there from 351 on.
Attributes Attr(std::uint8_t style, std::uint16_t color = 3) {
  return {7, style, color, 258, 4, 5, 6};
}
// Fifteen bytes from 351 on, 13 below, where the pen width is left out. Its value 258 is 0x0102,
// stored low byte first as 02 01, so a wrong byte order would show.
std::string AttrBytes(std::int32_t version, const char* style, const char* color = "03 00") {
  return Join({"07 00 00 00", style, color, version >= 351 ? "02 01 04 00" : "04 00", "05 00 06 00"});
}

Line SampleLine() {
  Line l;
  l.Attr = Attr(2);
  l.StartX = 1, l.StartY = 2, l.EndX = 3, l.EndY = 4;
  return l;
}
std::string LineBytes(std::int32_t v) { return Join({AttrBytes(v, "02"), k1, k2, k3, k4}); }

Arc SampleArc() {
  Arc a;
  a.Attr = Attr(2);
  a.CenterX = 1, a.CenterY = 2, a.Radius = 3, a.StartAngle = 0.5, a.ArcAngle = 4, a.TiltAngle = -1, a.Flatness = 1;
  // A value other than 0 and 1 shows that the flag goes out as stored, in four bytes.
  a.FullCircle = 9;
  return a;
}
std::string ArcBytes(std::int32_t v) {
  return Join({AttrBytes(v, "02"), k1, k2, k3, kHalf, k4, kMinus1, k1, "09 00 00 00"});
}

// A point with code, angle and scale (line type 100), or a plain one.
Point SamplePoint(bool withCode) {
  Point p;
  p.Attr = Attr(withCode ? 100 : 1);
  // Code, angle and scale are set even for the plain point, so its expected bytes prove that the
  // writer leaves them out.
  p.X = 1, p.Y = 2, p.Temporary = 1, p.Code = 12, p.Angle = 0.5, p.Scale = 2;
  return p;
}
// The line type decides the length: 100, 0x64 in the file, adds a four-byte code and two doubles,
// 20 bytes that the plain point lacks.
std::string PointBytes(std::int32_t v, bool withCode) {
  if (!withCode) return Join({AttrBytes(v, "01"), k1, k2, "01 00 00 00"});
  return Join({AttrBytes(v, "64"), k1, k2, "01 00 00 00", "0C 00 00 00", kHalf, k2});
}

Text SampleText() {
  Text t;
  t.Attr = Attr(2);
  t.StartX = 1, t.StartY = 2, t.EndX = 3, t.EndY = 4, t.TextType = 5;
  t.SizeX = 2, t.SizeY = 3, t.Spacing = 0.5, t.Angle = -1;
  t.FontName = "ab";
  t.Text = "\x88\x9F";  // 亜
  return t;
}
// Each string follows a byte with its length, font name before text. The single character of the
// text counts as 2, because the length is in bytes.
std::string TextBytes(std::int32_t v) {
  return Join({AttrBytes(v, "02"), k1, k2, k3, k4, "05 00 00 00", k2, k3, kHalf, kMinus1, "02 61 62", "02 88 9F"});
}

// A solid with its own colour (colour number 10), or one of colour 3.
Solid SampleSolid(bool ownColor) {
  Solid s;
  s.Attr = Attr(2, ownColor ? 10 : 3);
  s.StartX = 1, s.StartY = 2, s.EndX = 3, s.EndY = 4, s.Point2X = 0.5, s.Point2Y = -1, s.Point3X = 1, s.Point3Y = 2;
  s.Color = 0x00FF8040;
  return s;
}
// The colour value follows only when the colour number is 10, 0x0A. A solid of colour 3 ends after
// its four points, so a reader must look at the number before it knows the length.
std::string SolidBytes(std::int32_t v, bool ownColor) {
  const std::string points = Join({k1, k2, k3, k4, kHalf, kMinus1, k1, k2});
  if (!ownColor) return Join({AttrBytes(v, "02"), points});
  return Join({AttrBytes(v, "02", "0A 00"), points, "40 80 FF 00"});
}

BlockInsert Block() {
  BlockInsert b;
  b.Attr = Attr(2);
  b.X = 1, b.Y = 2, b.ScaleX = 3, b.ScaleY = 4, b.Angle = 0.5, b.BlockNumber = 258;
  return b;
}
std::string BlockBytes(std::int32_t v) { return Join({AttrBytes(v, "02"), k1, k2, k3, k4, kHalf, "02 01 00 00"}); }

Dimension SampleDimension(std::uint16_t sxfMode) {
  Dimension d;
  d.Attr = Attr(2);
  d.Line = SampleLine();
  d.Text = SampleText();
  d.SxfMode = sxfMode;
  d.AuxLine1 = d.AuxLine2 = SampleLine();
  // One point with code among three plain ones makes the order visible, as their records differ in
  // length.
  d.AuxPoint1 = SamplePoint(true);
  d.AuxPoint2 = d.AuxPoint3 = d.AuxPoint4 = SamplePoint(false);
  return d;
}
// The line and the text are embedded as full records, with attribute blocks of their own but
// without class tags. From 420 on the SXF mode, two lines and four points follow in the same way;
// below 420 the record ends with its text.
std::string DimensionBytes(std::int32_t v, const char* sxfMode) {
  std::string out = Join({AttrBytes(v, "02"), LineBytes(v), TextBytes(v)});
  if (v < 420) return out;
  return Join({out, sxfMode, LineBytes(v), LineBytes(v), PointBytes(v, true), PointBytes(v, false),
               PointBytes(v, false), PointBytes(v, false)});
}

std::string DimensionWritten(std::int32_t version, std::int32_t dataVersion, const Dimension& dim) {
  return Written([&](Archive& a) {
    // A context of its own starts the numbering at 1. Embedded parts are not objects of the list,
    // so the counter must still stand there afterwards.
    BodyContext cx{a, version, dataVersion, {}};
    WriteDimensionRecord(cx, dim);
    EXPECT_EQ(cx.tags.NextIndex, 1) << "a dimension written whole takes no number of its own making";
  });
}

TEST(EntityRecords, GoldenBytesAtTheVersionsThatChangeThem) {
  struct Case {
    const char* name;
    std::function<std::string(std::int32_t)> write;
    std::function<std::string(std::int32_t)> expected;
  };
  // Each case pairs a writer with the hex text it must produce at a version. The expected
  // functions build that text from constants and call none of the record writers, so an error
  // cannot hide on both sides.
  const Case cases[] = {
      {"line", [](auto v) { return Written([&](Archive& a) { WriteLineRecord(a, v, SampleLine()); }); }, LineBytes},
      {"arc", [](auto v) { return Written([&](Archive& a) { WriteArcRecord(a, v, SampleArc()); }); }, ArcBytes},
      {"point with code", [](auto v) { return Written([&](Archive& a) { WritePointRecord(a, v, SamplePoint(true)); }); },
       [](auto v) { return PointBytes(v, true); }},
      {"plain point", [](auto v) { return Written([&](Archive& a) { WritePointRecord(a, v, SamplePoint(false)); }); },
       [](auto v) { return PointBytes(v, false); }},
      {"text", [](auto v) { return Written([&](Archive& a) { WriteTextRecord(a, v, SampleText()); }); }, TextBytes},
      {"solid with its own colour",
       [](auto v) { return Written([&](Archive& a) { WriteSolidRecord(a, v, SampleSolid(true)); }); },
       [](auto v) { return SolidBytes(v, true); }},
      {"solid of colour 3", [](auto v) { return Written([&](Archive& a) { WriteSolidRecord(a, v, SampleSolid(false)); }); },
       [](auto v) { return SolidBytes(v, false); }},
      {"block insertion", [](auto v) { return Written([&](Archive& a) { WriteBlockRecord(a, v, Block()); }); },
       BlockBytes},
      {"dimension, SXF mode 1", [](auto v) { return DimensionWritten(v, 0, SampleDimension(1)); },
       [](auto v) { return DimensionBytes(v, "01 00"); }},
      {"dimension, SXF mode 0: extended parts all the same",
       [](auto v) { return DimensionWritten(v, 0, SampleDimension(0)); },
       [](auto v) { return DimensionBytes(v, "00 00"); }},
      {"dimension of newer data, SXF mode 0: never expanded",
       [](auto v) { return DimensionWritten(v, 700, SampleDimension(0)); },
       [](auto v) { return DimensionBytes(v, "00 00"); }},
  };
  // 220 and 300 lie below the pen width, 351 brings it, 420 brings the extended dimension, and 700
  // must add nothing to a record.
  for (const Case& c : cases)
    for (std::int32_t v : {220, 300, 351, 420, 700}) EXPECT_EQ(Hex(c.write(v)), c.expected(v)) << c.name << " at " << v;
}

TEST(EntityRecords, SizesAfterTheTag) {
  // Texts of the text record: "ab" and 亜, 3 bytes each with their prefix.
  const std::size_t texts = 6;
  struct Case {
    const char* name;
    std::function<std::string(std::int32_t)> write;
    std::size_t from351, below351, from420;  // from420 0: as from 351
  };
  // The dimension sums its parts: 15 + 47 + 83 + 6 = 151 at 351; below that two bytes less in each
  // of its three attribute blocks, 145; and 151 + 2 + 94 + 55 + 105 = 407 from 420 on.
  const Case cases[] = {
      {"line", [](auto v) { return Written([&](Archive& a) { WriteLineRecord(a, v, SampleLine()); }); }, 47, 45, 0},
      {"arc", [](auto v) { return Written([&](Archive& a) { WriteArcRecord(a, v, SampleArc()); }); }, 75, 73, 0},
      {"plain point", [](auto v) { return Written([&](Archive& a) { WritePointRecord(a, v, SamplePoint(false)); }); }, 35,
       33, 0},
      {"point with code", [](auto v) { return Written([&](Archive& a) { WritePointRecord(a, v, SamplePoint(true)); }); },
       55, 53, 0},
      {"text", [](auto v) { return Written([&](Archive& a) { WriteTextRecord(a, v, SampleText()); }); }, 83 + texts,
       81 + texts, 0},
      {"solid", [](auto v) { return Written([&](Archive& a) { WriteSolidRecord(a, v, SampleSolid(false)); }); }, 79, 77,
       0},
      {"solid with colour", [](auto v) { return Written([&](Archive& a) { WriteSolidRecord(a, v, SampleSolid(true)); }); },
       83, 81, 0},
      {"block insertion", [](auto v) { return Written([&](Archive& a) { WriteBlockRecord(a, v, Block()); }); }, 59,
       57, 0},
      // One point with code and three without.
      {"dimension", [](auto v) { return DimensionWritten(v, 0, SampleDimension(2)); }, 15 + 47 + 83 + texts,
       13 + 45 + 81 + texts, 15 + 47 + 83 + texts + 2 + 2 * 47 + 55 + 3 * 35},
  };
  for (const Case& c : cases) {
    for (std::int32_t v : kVersions) {
      // A from420 of 0 counts as not given and falls back to from351, as for the line: 47 at 351
      // and at 700.
      const std::size_t expected = v < 351 ? c.below351 : v >= 420 && c.from420 ? c.from420 : c.from351;
      EXPECT_EQ(c.write(v).size(), expected) << c.name << " at " << v;
    }
  }
}

TEST(WriteEntityAttr, TextAttributeBlockAt700And300) {
  Attributes attr;
  attr.PenStyle = 1;
  attr.PenColor = 1;
  EXPECT_EQ(Hex(Written([&](Archive& a) { WriteEntityAttr(a, 700, entText, attr); })),
            "00 00 00 00 01 01 00 00 00 00 00 00 00 00 00");
  EXPECT_EQ(Hex(Written([&](Archive& a) { WriteEntityAttr(a, 300, entText, attr); })),
            "00 00 00 00 01 01 00 00 00 00 00 00 00");
}

// The attribute block as written, read back with the layout of its version.
Attributes WrittenAttr(std::int32_t version, std::int32_t kind, const Attributes& attr) {
  // Writes and reads the block with the same version. The empty rest and the checked length
  // together make sure that the reader consumed precisely what was written, so a shifted field
  // cannot pass as a good value.
  const std::string bytes = Written([&](Archive& a) { WriteEntityAttr(a, version, kind, attr); });
  test::ByteReader in(bytes);
  const Attributes read = test::ReadAttr(in, version);
  EXPECT_EQ(in.Left(), 0u);
  EXPECT_EQ(bytes.size(), version >= 351 ? 15u : 13u) << version;
  return read;
}

// Two rules meet here. Below 420 extended numbers are converted to older ones: line type 35 of a
// line becomes 8, colour 103 becomes 3. At every version a number the kind does not allow falls
// back to line type 1 or colour 2. A dimension or solid takes line types without limit, and block
// insertions and definitions pass both values unchanged.
TEST(WriteEntityAttr, LineTypesAndColoursConvertedBelow420AndLimited) {
  struct Case {
    const char* name;
    std::int32_t kind;
    std::uint8_t style;
    std::uint16_t color;
    std::uint8_t style300, style420;    // written at 300 (and every version below 420) and from 420 on
    std::uint16_t color300, color420;
  };
  // The cases sit at the edges of the ranges. From 420 on a line or arc keeps line types 9, 11, 19
  // and 62 and loses 10, 20, 30 and 63; colour 356 is kept and 357 is not. Colour 10 stays for a
  // solid, where it announces the colour value, and becomes 2 for a line or a dimension.
  const Case cases[] = {
      {"line type 35 of a line", entLine, 35, 1, 8, 35, 1, 1},
      {"line type 50 of a line", entLine, 50, 1, 1, 50, 1, 1},
      {"line type 46 of an arc", entArc, 46, 1, 1, 46, 1, 1},
      {"line type 62 of an arc", entArc, 62, 1, 1, 62, 1, 1},
      {"line type 63 of a line", entLine, 63, 1, 1, 1, 1, 1},
      {"line type 10 of a line", entLine, 10, 1, 1, 1, 1, 1},
      {"line type 20 of a line", entLine, 20, 1, 1, 1, 1, 1},
      {"line type 30 of a line", entLine, 30, 1, 1, 1, 1, 1},
      {"line type 0 of a line", entLine, 0, 1, 1, 1, 1, 1},
      {"line types 9, 11 and 19 stay", entLine, 9, 1, 9, 9, 1, 1},
      {"line type 11 of an arc", entArc, 11, 1, 11, 11, 1, 1},
      {"line type 19 of a line", entLine, 19, 1, 19, 19, 1, 1},
      {"point with code", entPoint, 100, 1, 100, 100, 1, 1},
      {"point of line type 5", entPoint, 5, 1, 1, 1, 1, 1},
      {"point of line type 35: no conversion, limited", entPoint, 35, 1, 1, 1, 1, 1},
      {"text of line type 10", entText, 10, 1, 1, 1, 1, 1},
      {"text of line type 9", entText, 9, 1, 9, 9, 1, 1},
      {"text of line type 35", entText, 35, 1, 1, 1, 1, 1},
      {"dimension: line type unlimited", entDimension, 200, 1, 200, 200, 1, 1},
      {"dimension: line type 35 not converted", entDimension, 35, 1, 35, 35, 1, 1},
      {"solid: line type unlimited", entSolid, 0, 1, 0, 0, 1, 1},
      {"colour 103 of a line", entLine, 2, 103, 2, 2, 3, 103},
      {"colour 117 of an arc", entArc, 2, 117, 2, 2, 2, 117},
      {"colour 356 of a point", entPoint, 1, 356, 1, 1, 2, 356},
      {"colour 357 of a text", entText, 1, 357, 1, 1, 2, 2},
      {"colour 0 of a line", entLine, 1, 0, 1, 1, 2, 2},
      {"colour 10 of a line", entLine, 1, 10, 1, 1, 2, 2},
      {"colour 100 of a line", entLine, 1, 100, 1, 1, 2, 2},
      {"colour 9 of a line", entLine, 1, 9, 1, 1, 9, 9},
      {"colour 104 of a dimension", entDimension, 1, 104, 1, 1, 6, 104},
      {"colour 10 of a dimension", entDimension, 1, 10, 1, 1, 2, 2},
      {"colour 10 of a solid", entSolid, 1, 10, 1, 1, 10, 10},
      {"colour 11 of a solid", entSolid, 1, 11, 1, 1, 2, 2},
      {"colour 0 of a solid", entSolid, 1, 0, 1, 1, 2, 2},
      {"colour 116 of a solid", entSolid, 1, 116, 1, 1, 2, 116},
      {"colour 200 of a solid", entSolid, 1, 200, 1, 1, 2, 200},
      {"block insertion: colour 500 and line type 200 pass", entBlock, 200, 500, 200, 200, 500, 500},
      {"block insertion: colour 103 not converted", entBlock, 35, 103, 35, 35, 103, 103},
      {"block definition: colour 500 and line type 200 pass", entBlockDef, 200, 500, 200, 200, 500, 500},
      {"block definition: colour 0 and line type 35 pass", entBlockDef, 35, 0, 35, 35, 0, 0},
  };
  for (const Case& c : cases) {
    for (std::int32_t v : kVersions) {
      const bool old = v < 420;
      const Attributes written = WrittenAttr(v, c.kind, {0, c.style, c.color, 0, 0, 0, 0});
      EXPECT_EQ(written.PenStyle, old ? c.style300 : c.style420) << c.name << " at " << v;
      EXPECT_EQ(written.PenColor, old ? c.color300 : c.color420) << c.name << " at " << v;
    }
  }
}

TEST(WriteEntityAttr, ConversionTablesBelow420) {
  // Entry i belongs to line type 31 + i: 35 is entry 4 and becomes 8, 44 is entry 13 and becomes
  // 17.
  const std::uint8_t lineTypes[15] = {1, 4, 3, 6, 8, 8, 2, 5, 7, 6, 6, 8, 8, 17, 17};  // 31-45
  // Entry i belongs to colour 101 + i: 104 is entry 3 and becomes 6.
  const std::uint16_t colours[16] = {2, 8, 3, 6, 4, 5, 1, 2, 5, 8, 4, 3, 6, 5, 2, 2};   // 101-116
  for (std::int32_t kind : {entLine, entArc}) {
    for (int i = 0; i < 15; ++i) {
      const auto style = static_cast<std::uint8_t>(31 + i);
      EXPECT_EQ(WrittenAttr(351, kind, {0, style, 1, 0, 0, 0, 0}).PenStyle, lineTypes[i]) << kind << ": " << +style;
      EXPECT_EQ(WrittenAttr(420, kind, {0, style, 1, 0, 0, 0, 0}).PenStyle, style) << kind << ": " << +style;
    }
  }
  for (std::int32_t kind = entLine; kind <= entSolid; ++kind) {
    // Line type 1 is one that a point keeps, so the colour is the only value in question.
    const std::uint8_t style = kind == entPoint ? 1 : 2;
    for (int i = 0; i < 16; ++i) {
      const auto color = static_cast<std::uint16_t>(101 + i);
      EXPECT_EQ(WrittenAttr(220, kind, {0, style, color, 0, 0, 0, 0}).PenColor, colours[i]) << kind << ": " << color;
      EXPECT_EQ(WrittenAttr(600, kind, {0, style, color, 0, 0, 0, 0}).PenColor, color) << kind << ": " << color;
    }
  }
}

// Values out of range become 0 and are not clamped to the limit: layer 16 goes to layer 0, not 15.
// Unlike the limits on line types and colours, this holds for block insertions and definitions
// too, which is why the loop runs to entBlockDef.
TEST(WriteEntityAttr, LayersAndPenWidthLimitedAtEveryVersion) {
  struct Case {
    const char* name;
    Attributes stored;
    Attributes written;  // the pen width counts from 351 on
  };
  // Values on both sides of each limit: layers and layer groups end at 15, pen widths at 30000.
  // The last case shows that a negative group and a full set of flag bits pass unchanged.
  const Case cases[] = {
      {"layer 15 stays", {0, 1, 1, 0, 15, 0, 0}, {0, 1, 1, 0, 15, 0, 0}},
      {"layer 16 becomes 0", {0, 1, 1, 0, 16, 3, 0}, {0, 1, 1, 0, 0, 3, 0}},
      {"layer 65535 becomes 0", {0, 1, 1, 0, 65535, 0, 0}, {0, 1, 1, 0, 0, 0, 0}},
      {"layer group 15 stays", {0, 1, 1, 0, 2, 15, 0}, {0, 1, 1, 0, 2, 15, 0}},
      {"layer group 16 becomes 0", {0, 1, 1, 0, 2, 16, 0}, {0, 1, 1, 0, 2, 0, 0}},
      {"pen width 30000 stays", {0, 1, 1, 30000, 0, 0, 0}, {0, 1, 1, 30000, 0, 0, 0}},
      {"pen width 30001 becomes 0", {0, 1, 1, 30001, 0, 0, 0}, {0, 1, 1, 0, 0, 0, 0}},
      {"pen width 65535 becomes 0", {0, 1, 1, 65535, 0, 0, 0}, {0, 1, 1, 0, 0, 0, 0}},
      {"group and flags as stored", {-5, 1, 1, 0, 0, 0, 0xFFFF}, {-5, 1, 1, 0, 0, 0, 0xFFFF}},
  };
  for (const Case& c : cases) {
    for (std::int32_t kind = entLine; kind <= entBlockDef; ++kind) {
      for (std::int32_t v : kVersions) {
        const Attributes w = WrittenAttr(v, kind, c.stored);
        const std::string where = std::string(c.name) + ", kind " + std::to_string(kind) + " at " + std::to_string(v);
        EXPECT_EQ(w.Group, c.written.Group) << where;
        EXPECT_EQ(w.Layer, c.written.Layer) << where;
        EXPECT_EQ(w.LayerGroup, c.written.LayerGroup) << where;
        // Below 351 the block has no pen width, and the value read back is 0.
        EXPECT_EQ(w.PenWidth, v >= 351 ? c.written.PenWidth : 0) << where;
        EXPECT_EQ(w.Flags, c.written.Flags) << where;
      }
    }
  }
}

TEST(WriteEntityAttr, RecordsFollowTheWrittenValues) {
  // A point whose line type is limited to 1 loses its code; a line may not
  // borrow the solid's own colour.
  Point point = SamplePoint(true);
  // The point still has its code, angle and scale set. With line type 5, written as 1, the record
  // has to end before them, or a reader would take those 20 bytes for the start of the next
  // object.
  point.Attr.PenStyle = 5;
  EXPECT_EQ(Hex(Written([&](Archive& a) { WritePointRecord(a, 700, point); })), PointBytes(700, false));
  Line line = SampleLine();
  line.Attr.PenColor = 10;
  EXPECT_EQ(Hex(Written([&](Archive& a) { WriteLineRecord(a, 700, line); })),
            Join({AttrBytes(700, "02", "02 00"), k1, k2, k3, k4}));
}

TEST(WriteTextRecord, TextsAreCleaned) {
  struct Case {
    const char* name;
    std::string stored, written;
  };
  // The same string serves as font name and as text, since both are cleaned alike. Dropping works
  // on characters, not bytes: 0x1F after the lead byte 0x81 belongs to a pair and stays. A string
  // that cleaning would empty becomes one blank, while one that was empty stays so.
  const Case cases[] = {
      {"empty stays empty", "", ""},
      {"control characters only: one blank", "\x01\t\n", " "},
      {"controls and ^m dropped, blanks kept", "A ^mB\r\n", "A B"},
      {"upper-case ^M kept", "A^MB", "A^MB"},
      {"two-byte character with a control second byte kept", "\x81\x1F", "\x81\x1F"},
      {"image reference unchanged", "^@BMa.jww,144.5", "^@BMa.jww,144.5"},
  };
  for (const Case& c : cases) {
    Text text = SampleText();
    text.FontName = c.stored;
    text.Text = c.stored;
    const std::string bytes = Written([&](Archive& a) { WriteTextRecord(a, 351, text); });
    test::ByteReader in(bytes);
    // Skips the fixed part at 351: the attributes, four doubles, the four-byte text type and four
    // more doubles, 15 + 32 + 4 + 32 = 83.
    in.Bytes(83);
    EXPECT_EQ(in.CString(), c.written) << c.name << ": font name";
    EXPECT_EQ(in.CString(), c.written) << c.name << ": text";
    EXPECT_EQ(in.Left(), 0u) << c.name;
  }
}

TEST(WriteTextRecord, ReadsTheDocumentWithoutChangingIt) {
  Text text = SampleText();
  text.Text = "a\x01";
  text.Attr.PenStyle = 40;
  const Text before = text;
  // At 220 neither value can go out as it stands, so the writer must work on copies. One document
  // may be written at several versions in turn, and a value altered for an old one would spoil the
  // later files.
  Written([&](Archive& a) { WriteTextRecord(a, 220, text); });
  EXPECT_EQ(text.Text, before.Text);
  EXPECT_EQ(text.Attr.PenStyle, before.Attr.PenStyle);
}

// A drawing of one text, one dimension of the given SXF mode and one line.
Document DimensionDrawing(std::int32_t dataVersion, std::uint16_t sxfMode) {
  Document doc = test::SizedDocument();
  doc.Header.DataVersion = dataVersion;
  test::AddText(doc, "t");
  Dimension dim = SampleDimension(sxfMode);
  // The flags are chosen so that each outcome shows: when expanded, 5 must survive on the second
  // point, while 0 on the third and 7 on the fourth must both turn into 1. The X values 22 and 44
  // mark the second and fourth points.
  dim.AuxPoint1.Temporary = 0;
  dim.AuxPoint2.Temporary = 5;
  dim.AuxPoint3.Temporary = 0;
  dim.AuxPoint4.Temporary = 7;
  dim.AuxPoint2.X = 22;
  dim.AuxPoint4.X = 44;
  test::AddEntity(doc, dim);
  test::AddLine(doc, 0, 0, 1, 1);
  return doc;
}

// Below 420 the dimension record has no place for its extra parts, so they follow it as two line
// and four point objects, each with a tag and a number of its own. The count in the file grows
// with them, although the document's EntityList still holds three entries.
TEST(ExpandedDimension, SixObjectsOfTheirOwnBelow420) {
  for (std::int32_t v : {220, 300, 351}) {
    Document doc = DimensionDrawing(420, 3);
    const std::string bytes = test::FileBytes(doc, v);
    const test::ReadDrawing read = test::ReadJww(bytes);
    // A reader goes by this count; left at 3, it would stop after the dimension's first auxiliary
    // line.
    EXPECT_EQ(bytes.substr(read.headerSize, 2), std::string("\x09\x00", 2)) << "entity count 3 + 6 at " << v;
    struct Expected {
      const char* className;
      std::uint16_t tag;
      std::int32_t number;
    };
    // Text: class 1, object 2. Dimension: class 3, object 4. Lines: class 5,
    // objects 6 and 7. Points: class 8, objects 9 to 12. The drawing's line
    // refers to class 5 and takes 13.
    const Expected expected[] = {
        {"CDataMoji", 0xFFFF, 2}, {"CDataSunpou", 0xFFFF, 4}, {"CDataSen", 0xFFFF, 6}, {"CDataSen", 0x8005, 7},
        {"CDataTen", 0xFFFF, 9},  {"CDataTen", 0x8008, 10},   {"CDataTen", 0x8008, 11}, {"CDataTen", 0x8008, 12},
        {"CDataSen", 0x8005, 13},
    };
    ASSERT_EQ(read.entities.size(), std::size(expected)) << v;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
      EXPECT_EQ(read.entities[i].className, expected[i].className) << v << ": object " << i;
      EXPECT_EQ(read.entities[i].tag, expected[i].tag) << v << ": object " << i;
      EXPECT_EQ(read.entities[i].number, expected[i].number) << v << ": object " << i;
    }
    const Dimension& dim = doc.Dimensions[0];
    EXPECT_EQ(read.entities[1].size, v >= 351 ? 15u + 47 + 83 + 6 : 13u + 45 + 81 + 6) << "dimension ends after its text";
    EXPECT_EQ(read.entities[2].size, v >= 351 ? 47u : 45u) << "auxiliary lines are line records";
    EXPECT_EQ(read.entities[4].size, v >= 351 ? 55u : 53u) << "first point with its code";
    EXPECT_EQ(std::get<Line>(read.entities[3].record).EndY, dim.AuxLine2.EndY);
    const auto temporary = [&](std::size_t i) { return std::get<Point>(read.entities[i].record).Temporary; };
    EXPECT_EQ(temporary(4), 0) << "first point keeps its flag";
    EXPECT_EQ(temporary(5), 5) << "second point keeps its flag";
    // The drawing stores 0 here and 7 in the next point, so a 1 can only come from the expansion.
    EXPECT_EQ(temporary(6), 1) << "third point always temporary";
    EXPECT_EQ(temporary(7), 1) << "fourth point always temporary";
    EXPECT_EQ(std::get<Point>(read.entities[7].record).X, 44);
    EXPECT_EQ(std::get<Point>(read.entities[4].record).Code, 12) << "the first point carries its code";
    EXPECT_EQ(doc.Dimensions[0].AuxPoint3.Temporary, 0) << "the document keeps its values";
  }
}

// Three conditions have to hold together: written below 420, data version of 420 or more, SXF mode
// other than 0. The first two cases meet them and give 3 + 6 = 9 objects; each of the others
// breaks one and gives 3.
TEST(ExpandedDimension, OnlyBelow420FromNewerDataWithAnSxfMode) {
  struct Case {
    const char* name;
    std::int32_t version, dataVersion;
    std::uint16_t sxfMode;
    std::size_t objects;
  };
  const Case cases[] = {
      {"expanded", 300, 420, 1, 9},
      {"newer data 700", 351, 700, 65535, 9},
      {"SXF mode 0", 300, 420, 0, 3},
      {"data version 0", 300, 0, 3, 3},
      {"data version 351", 300, 351, 3, 3},
      {"written at 420: inline", 420, 700, 3, 3},
      {"written at 700: inline", 700, 420, 3, 3},
  };
  for (const Case& c : cases) {
    Document doc = DimensionDrawing(c.dataVersion, c.sxfMode);
    const test::ReadDrawing read = test::ReadJww(test::FileBytes(doc, c.version));
    ASSERT_EQ(read.entities.size(), c.objects) << c.name;
    // Object 1 is the dimension in both forms; the expansion only adds objects after it.
    const auto& dim = std::get<Dimension>(read.entities[1].record);
    if (c.version >= 420) {
      EXPECT_EQ(dim.SxfMode, c.sxfMode) << c.name;
      EXPECT_EQ(dim.AuxPoint4.Temporary, 7) << c.name << ": inline points keep their flag";
    }
    // Unexpanded, text, dimension and line each introduce a class and together take 1 to 6.
    // Expanded, the class of the points and six more objects come on top: 6 + 7 = 13.
    EXPECT_EQ(read.entities.back().number, c.objects == 9 ? 13 : 6) << c.name;
  }
}

TEST(ExpandedDimension, ClassesIntroducedEarlierAreReferredTo) {
  // Points and lines before the dimension: its six objects only refer.
  Document doc = test::SizedDocument();
  doc.Header.DataVersion = 600;
  test::AddLine(doc, 0, 0, 1, 1);       // class 1, object 2
  test::AddEntity(doc, SamplePoint(false));   // class 3, object 4
  test::AddEntity(doc, SampleDimension(1));   // class 5, object 6, then 7 to 12
  test::AddEntity(doc, SampleDimension(1));   // reference to 5, object 13, then 14 to 19
  const test::ReadDrawing read = test::ReadJww(test::FileBytes(doc, 300));
  ASSERT_EQ(read.entities.size(), 16u);
  // Lines refer to class 1 as 0x8001, points to class 3 as 0x8003, and the second dimension to
  // class 5 as 0x8005.
  const std::uint16_t tags[] = {0xFFFF, 0xFFFF, 0xFFFF, 0x8001, 0x8001, 0x8003, 0x8003, 0x8003, 0x8003,
                                0x8005, 0x8001, 0x8001, 0x8003, 0x8003, 0x8003, 0x8003};
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(read.entities[i].tag, tags[i]) << i;
    // The first three objects each follow a new class and take 2, 4 and 6. From then on no class
    // is added and the numbers run without a gap: object 3 takes 7, object 15 takes 19.
    EXPECT_EQ(read.entities[i].number, i < 3 ? 2 * static_cast<std::int32_t>(i) + 2 : static_cast<std::int32_t>(i) + 4)
        << i;
  }
}

}  // namespace
}  // namespace zorvik::jww
