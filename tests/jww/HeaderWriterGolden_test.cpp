// The header's bytes against a table of its rows written out here, field by
// field in file order, and serialised by this test on its own: a field that
// the writer puts in the wrong place, leaves out or writes twice shows up as
// the first byte that differs, named by the row it belongs to.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "jww/Writer.hpp"
#include "support/Documents.hpp"
#include "support/JwwReader.hpp"

namespace zorvik::jww {
namespace {

// Expected header bytes, row by row. Each field row gives the field a value
// that no other field of the document has (so two fields of one width that
// trade places differ) and appends that value as the file holds it.
class HeaderTable {
 public:
  // Writes one value to both the document and the table, so the two cannot drift apart. The first
  // call, for PaperSize, takes 1001 (E9 03 00 00 in the file), the next 1002. The calls must come
  // in file order, because each one also fixes the offset of its row.
  void I32(const std::string& field, std::int32_t& target) {
    target = nextInt_++;
    ExpectI32(field, target);
  }
  // Steps of 1.0 from 0.5 (0.5, 1.5, 2.5) are exact in a double, so no two fields round to the
  // same bytes.
  void F64(const std::string& field, double& target) {
    target = nextReal_;
    nextReal_ += 1.0;
    ExpectF64(field, target);
  }
  // Gives n1, n2 and so on: only a letter and digits, with nothing in them that the cleaning of
  // names would take out, so the expected bytes are the plain text.
  void Name(const std::string& field, std::string& target) {
    target = "n" + std::to_string(nextName_++);
    ExpectCString(field, target);
  }

  // Appends a row without touching the document or the counter, for values that the writer derives
  // or fixes itself. The cast keeps the bit pattern of a negative value.
  void ExpectI32(const std::string& field, std::int32_t value) {
    Row(field);
    PutLittleEndian(static_cast<std::uint32_t>(value), 4);
  }
  // Takes the bits of the double as they are, without rounding or text: 0.5 is 0x3FE0000000000000
  // and is held as 00 00 00 00 00 00 E0 3F.
  void ExpectF64(const std::string& field, double value) {
    Row(field);
    PutLittleEndian(std::bit_cast<std::uint64_t>(value), 8);
  }
  // Names here are short: a one-byte length, then the bytes.
  void ExpectCString(const std::string& field, const std::string& value) {
    // A failed ASSERT returns from this helper only, before the row is added; the caller goes on
    // with a table that lacks the row.
    ASSERT_LT(value.size(), 255u) << field;
    Row(field);
    bytes_ += static_cast<char>(value.size());
    bytes_ += value;
  }
  // No length goes in front, unlike a string row, which suits the signature and the reserved runs
  // of zeros.
  void ExpectBytes(const std::string& field, const std::string& value) {
    Row(field);
    bytes_ += value;
  }

  const std::string& bytes() const { return bytes_; }

  // The row that holds byte `offset`.
  std::string RowAt(std::size_t offset) const {
    // Stays as it is when the offset is at or beyond the end of the expected bytes, where no row
    // can be named.
    std::string field = "(past the end)";
    // Rows are kept in rising order of start, so the last one that starts at or before the offset
    // wins. With rows at 0, 8 and 12, offset 9 is named by the row at 8.
    for (const auto& [start, name] : rows_)
      if (start <= offset && offset < bytes_.size()) field = name + " at " + std::to_string(start);
    return field;
  }

 private:
  // Must run before the bytes of the row are appended, since the current size is taken as the
  // start of the row.
  void Row(const std::string& field) { rows_.emplace_back(bytes_.size(), field); }
  // Shifts the lowest byte out first, so the result does not depend on the byte order of the
  // machine that runs the test.
  void PutLittleEndian(std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes_ += static_cast<char>((value >> (8 * i)) & 0xFF);
  }

  std::string bytes_;
  // Start offset and name of each row, in the order they were added.
  std::vector<std::pair<std::size_t, std::string>> rows_;
  std::int32_t nextInt_ = 1001;
  double nextReal_ = 0.5;
  int nextName_ = 1;
};

// Labels for the failure message, such as Layers[2,5] for group 2, layer 5.
std::string At(const char* array, int i) { return std::string(array) + "[" + std::to_string(i) + "]"; }
std::string At(const char* array, int i, int j) {
  return std::string(array) + "[" + std::to_string(i) + "," + std::to_string(j) + "]";
}

// Fills `doc` and lists the header it must give at `version`, in the order of
// the header's description.
HeaderTable ExpectedHeader(Document& doc, std::int32_t version) {
  // Each call below both sets a field and adds its row, so the order of the statements is the
  // expected layout. Moving one changes what the test demands of the writer.
  HeaderTable t;
  Header& h = doc.Header;

  h.Signature = "JwwData.";
  t.ExpectBytes("Signature", "JwwData.");
  h.DataVersion = 123;  // the version asked for is written, not this
  // Added by hand because the number comes from the argument; the 123 in the document must not
  // show up in the bytes.
  t.ExpectI32("Version", version);
  h.Memo = "memo\x01^m";  // written as it is
  t.ExpectCString("Memo", h.Memo);
  t.I32("PaperSize", h.PaperSize);
  t.I32("WriteLayerGroup", h.WriteLayerGroup);
  for (int g = 0; g < 16; ++g) {
    LayerGroup& group = doc.LayerGroups[g];
    t.I32(At("LayerGroups", g) + ".State", group.State);
    t.I32(At("LayerGroups", g) + ".WriteLayer", group.WriteLayer);
    t.F64(At("LayerGroups", g) + ".Scale", group.Scale);
    t.I32(At("LayerGroups", g) + ".Protect", group.Protect);
    // The layers lie in one flat list, sixteen to a group: group 2, layer 5 is Layers[37]. Their
    // rows sit inside the row of their group, before the next group starts.
    for (int l = 0; l < 16; ++l) {
      t.I32(At("Layers", g, l) + ".State", doc.Layers[g * 16 + l].State);
      t.I32(At("Layers", g, l) + ".Protect", doc.Layers[g * 16 + l].Protect);
    }
  }
  // Zeros that belong to no field of the document; leaving them out would shift all that follows
  // by 56 bytes.
  t.ExpectBytes("reserved 56", std::string(56, '\0'));
  t.I32("DimensionSetting1", h.DimensionSetting1);
  t.I32("DimensionSetting2", h.DimensionSetting2);
  t.I32("DimensionSetting3", h.DimensionSetting3);
  t.I32("DimensionSetting4", h.DimensionSetting4);
  t.I32("DimensionSetting5", h.DimensionSetting5);
  t.ExpectBytes("reserved 4", std::string(4, '\0'));
  t.I32("MaxDrawWidth", h.MaxDrawWidth);  // positive: never clamped
  t.F64("PrintOriginX", h.PrintOriginX);
  t.F64("PrintOriginY", h.PrintOriginY);
  t.F64("PrintScale", h.PrintScale);
  t.I32("PrintSetting", h.PrintSetting);
  t.I32("GridMode", h.GridMode);
  t.F64("GridMinSpacing", h.GridMinSpacing);
  t.F64("GridSpacingX", h.GridSpacingX);
  t.F64("GridSpacingY", h.GridSpacingY);
  t.F64("GridOriginX", h.GridOriginX);
  t.F64("GridOriginY", h.GridOriginY);
  // The names are apart from the states above: first all 256 layer names, then the 16 group names.
  for (int g = 0; g < 16; ++g)
    for (int l = 0; l < 16; ++l) t.Name(At("Layers", g, l) + ".Name", doc.Layers[g * 16 + l].Name);
  for (int g = 0; g < 16; ++g) t.Name(At("LayerGroups", g) + ".Name", doc.LayerGroups[g].Name);
  t.F64("ShadowPlaneHeight", h.ShadowPlaneHeight);
  t.F64("ShadowLatitude", h.ShadowLatitude);
  t.I32("ShadowHoursFlag", h.ShadowHoursFlag);
  t.F64("WallShadowPlaneHeight", h.WallShadowPlaneHeight);
  // Two reals, 16 bytes, that 220 does not have.
  if (version >= 300) {
    t.F64("SkyChartPlaneHeight", h.SkyChartPlaneHeight);
    t.F64("SkyChartDiameter", h.SkyChartDiameter);
  }
  t.I32("Unit3D", h.Unit3D);
  t.F64("ViewScale", h.ViewScale);
  t.F64("ViewOriginX", h.ViewOriginX);
  t.F64("ViewOriginY", h.ViewOriginY);
  t.F64("RangeScale", h.RangeScale);
  t.F64("RangeOriginX", h.RangeOriginX);
  t.F64("RangeOriginY", h.RangeOriginY);
  // This test is strictly greater, unlike the other thresholds, so 230 itself still takes the
  // short form. The long form is 8 * 28 bytes of jumps plus 56 bytes of extras, 280 in all; the
  // short one is 4 * 24 = 96.
  if (version > 230) {
    for (int k = 0; k < 8; ++k) {
      t.F64(At("ZoomJumpScale", k), h.ZoomJumpScale[k]);
      t.F64(At("ZoomJumpX", k), h.ZoomJumpX[k]);
      t.F64(At("ZoomJumpY", k), h.ZoomJumpY[k]);
      t.I32(At("ZoomJumpLayerGroup", k), h.ZoomJumpLayerGroup[k]);
    }
    t.F64("ExtraReal1", h.ExtraReal1);
    t.F64("ExtraReal2", h.ExtraReal2);
    t.F64("ExtraReal3", h.ExtraReal3);
    t.I32("ExtraInt1", h.ExtraInt1);
    t.F64("ExtraReal4", h.ExtraReal4);
    t.F64("ExtraReal5", h.ExtraReal5);
    t.F64("ExtraReal6", h.ExtraReal6);
    t.I32("ExtraInt2", h.ExtraInt2);
  } else {
    // No layer group and no extras here. Jumps 4 to 7 get no row, so a writer that put them out
    // would fail at the row after these.
    for (int k = 0; k < 4; ++k) {
      t.F64(At("ZoomJumpScale", k), h.ZoomJumpScale[k]);
      t.F64(At("ZoomJumpX", k), h.ZoomJumpX[k]);
      t.F64(At("ZoomJumpY", k), h.ZoomJumpY[k]);
    }
  }
  for (int i = 0; i < 10; ++i) t.F64(At("ParallelSpacing", i), h.ParallelSpacing[i]);
  t.F64("ParallelEndExtension", h.ParallelEndExtension);
  // Screen settings of all ten colours come first and printer settings follow in a second loop;
  // joining the loops would interleave the two blocks.
  for (int c = 0; c < 10; ++c) {
    t.I32(At("Colors", c) + ".ScreenColor", doc.Colors[c].ScreenColor);
    t.I32(At("Colors", c) + ".ScreenWidth", doc.Colors[c].ScreenWidth);
  }
  for (int c = 0; c < 10; ++c) {
    t.I32(At("Colors", c) + ".PrinterColor", doc.Colors[c].PrinterColor);
    t.I32(At("Colors", c) + ".PrinterWidth", doc.Colors[c].PrinterWidth);
    t.F64(At("Colors", c) + ".PointRadius", doc.Colors[c].PointRadius);
  }
  for (int i = 0; i < 8; ++i) {
    t.I32(At("LineTypes", i) + ".Pattern", doc.LineTypes[i].Pattern);
    t.I32(At("LineTypes", i) + ".UnitDots", doc.LineTypes[i].UnitDots);
    t.I32(At("LineTypes", i) + ".Pitch", doc.LineTypes[i].Pitch);
    t.I32(At("LineTypes", i) + ".PrinterPitch", doc.LineTypes[i].PrinterPitch);
  }
  for (int i = 0; i < 5; ++i) {
    t.I32(At("RandomLines", i) + ".Pattern", doc.RandomLines[i].Pattern);
    t.I32(At("RandomLines", i) + ".Amplitude", doc.RandomLines[i].Amplitude);
    t.I32(At("RandomLines", i) + ".Pitch", doc.RandomLines[i].Pitch);
    t.I32(At("RandomLines", i) + ".PrinterAmplitude", doc.RandomLines[i].PrinterAmplitude);
    t.I32(At("RandomLines", i) + ".PrinterPitch", doc.RandomLines[i].PrinterPitch);
  }
  for (int i = 0; i < 4; ++i) {
    t.I32(At("DoubleLineTypes", i) + ".Pattern", doc.DoubleLineTypes[i].Pattern);
    t.I32(At("DoubleLineTypes", i) + ".UnitDots", doc.DoubleLineTypes[i].UnitDots);
    t.I32(At("DoubleLineTypes", i) + ".Pitch", doc.DoubleLineTypes[i].Pitch);
    t.I32(At("DoubleLineTypes", i) + ".PrinterPitch", doc.DoubleLineTypes[i].PrinterPitch);
  }
  t.I32("DrawScreenPoints", h.DrawScreenPoints);
  t.I32("DrawPrinterPoints", h.DrawPrinterPoints);
  t.I32("BitmapFirstDraw", h.BitmapFirstDraw);
  t.I32("ReverseDraw", h.ReverseDraw);
  t.I32("ReverseSearch", h.ReverseSearch);
  t.I32("ColorPrint", h.ColorPrint);
  t.I32("LayerOrderPrint", h.LayerOrderPrint);
  t.I32("ColorOrderPrint", h.ColorOrderPrint);
  t.I32("PrintContinuous", h.PrintContinuous);
  t.I32("PrintCommonGray", h.PrintCommonGray);
  // Set by hand, since one number in the file comes from two fields: 7 * 10 + 4 = 74 at version
  // 700, and the plain 4 at 220.
  h.PrintHideDisplayOnly = 4;
  h.PrintHideDisplayOnlyTens = 7;  // from 600 on, the tens are folded in
  t.ExpectI32("PrintHideDisplayOnly", version >= 600 ? 74 : 4);
  // Three blocks follow, each with its own threshold: 60 bytes from 223, 32 from 225 and 8 from
  // 230.
  if (version >= 223) {
    t.I32("DrawTime", h.DrawTime);
    t.I32("EyeInit", h.EyeInit);
    t.I32("EyeAngle1", h.EyeAngle1);
    t.I32("EyeAngle2", h.EyeAngle2);
    t.I32("EyeAngle3", h.EyeAngle3);
    t.F64("EyeValue1", h.EyeValue1);
    t.F64("EyeValue2", h.EyeValue2);
    t.F64("EyeValue3", h.EyeValue3);
    t.F64("EyeValue4", h.EyeValue4);
    t.F64("EyeValue5", h.EyeValue5);
  }
  if (version >= 225) {
    t.F64("LastLineLength", h.LastLineLength);
    t.F64("LastBoxWidth", h.LastBoxWidth);
    t.F64("LastBoxHeight", h.LastBoxHeight);
    t.F64("LastCircleRadius", h.LastCircleRadius);
  }
  if (version >= 230) {
    t.I32("SolidAnyColor", h.SolidAnyColor);
    t.I32("SolidColor", h.SolidColor);
  }
  // The loops reach ColorsEx[256] and LineTypesEx[32], so the document must come in with lists
  // that long. As with the ten colours, the screen pass is complete before the pass with names and
  // printer settings begins.
  if (version >= 420) {
    for (int c = 0; c < 257; ++c) {
      t.I32(At("ColorsEx", c) + ".ScreenColor", doc.ColorsEx[c].ScreenColor);
      t.I32(At("ColorsEx", c) + ".ScreenWidth", doc.ColorsEx[c].ScreenWidth);
    }
    for (int c = 0; c < 257; ++c) {
      t.Name(At("ColorsEx", c) + ".Name", doc.ColorsEx[c].Name);
      t.I32(At("ColorsEx", c) + ".PrinterColor", doc.ColorsEx[c].PrinterColor);
      t.I32(At("ColorsEx", c) + ".PrinterWidth", doc.ColorsEx[c].PrinterWidth);
      t.F64(At("ColorsEx", c) + ".PointRadius", doc.ColorsEx[c].PointRadius);
    }
    for (int i = 0; i < 33; ++i) {
      t.I32(At("LineTypesEx", i) + ".Pattern", doc.LineTypesEx[i].Pattern);
      t.I32(At("LineTypesEx", i) + ".UnitDots", doc.LineTypesEx[i].UnitDots);
      t.I32(At("LineTypesEx", i) + ".Pitch", doc.LineTypesEx[i].Pitch);
      t.I32(At("LineTypesEx", i) + ".PrinterPitch", doc.LineTypesEx[i].PrinterPitch);
    }
    for (int i = 0; i < 33; ++i) {
      t.Name(At("LineTypesEx", i) + ".Name", doc.LineTypesEx[i].Name);
      t.I32(At("LineTypesEx", i) + ".Segments", doc.LineTypesEx[i].Segments);
      // The label counts from 1 while the index counts from 0: SegmentPitch[0] is reported as
      // SegmentPitch[1].
      for (int s = 0; s < 10; ++s)
        t.F64(At("LineTypesEx", i) + At(".SegmentPitch", s + 1), doc.LineTypesEx[i].SegmentPitch[s]);
    }
  }
  for (int i = 0; i < 10; ++i) {
    t.F64(At("TextTypes", i) + ".Width", doc.TextTypes[i].Width);
    t.F64(At("TextTypes", i) + ".Height", doc.TextTypes[i].Height);
    t.F64(At("TextTypes", i) + ".Spacing", doc.TextTypes[i].Spacing);
    t.I32(At("TextTypes", i) + ".Color", doc.TextTypes[i].Color);
  }
  t.F64("TextWidth", h.TextWidth);
  t.F64("TextHeight", h.TextHeight);
  t.F64("TextSpacing", h.TextSpacing);
  t.I32("TextColor", h.TextColor);
  t.I32("TextTypeNo", h.TextTypeNo);
  t.F64("TextArrangeLineSpacing", h.TextArrangeLineSpacing);
  t.F64("TextArrangeCount", h.TextArrangeCount);
  t.I32("TextOffsetOn", h.TextOffsetOn);
  // All three X offsets, then all three Y offsets, not pairs.
  for (int i = 0; i < 3; ++i) t.F64(At("TextOffsetX", i), h.TextOffsetX[i]);
  for (int i = 0; i < 3; ++i) t.F64(At("TextOffsetY", i), h.TextOffsetY[i]);
  return t;
}

// Version 700 has every row the versions add; 220 leaves out all that they
// add and writes the short zoom-jump row.
TEST(WriteHeader, EveryFieldInItsRowAndPlace) {
  for (std::int32_t version : {kVersion700, kVersion220}) {
    // A fresh document for each version, because building the table overwrites its fields.
    Document doc = test::SizedDocument();
    // Has to come before the write, as this call puts the values into doc that WriteHeader then
    // reads.
    const HeaderTable expected = ExpectedHeader(doc, version);
    const std::string written = test::Written([&](Archive& a) { WriteHeader(a, doc, version); });

    // Ends as the length of the part both have in common. If the writer stops early, it stays at
    // the written size and the message names the row that is missing or cut short.
    std::size_t at = 0;
    while (at < written.size() && at < expected.bytes().size() && written[at] == expected.bytes()[at]) ++at;
    EXPECT_EQ(at, expected.bytes().size())
        << "version " << version << ": the bytes differ first at " << at << ", in " << expected.RowAt(at);
    // Catches extra bytes after the last row, which the comparison above cannot see: there the
    // common part already covers the whole table.
    EXPECT_EQ(written.size(), expected.bytes().size()) << version;
  }
}

}  // namespace
}  // namespace zorvik::jww
