// The header read back: the same rows as the header writer, in the same
// order, chosen by the file's own format version.
#include <algorithm>
#include <cstdint>

#include "jww/ReaderArchive.hpp"
#include "jww/Writer.hpp"

namespace zorvik::jww {
namespace {

// The fold over the comma operator reads from left to right, so the order of the arguments at a
// call is the order of the values in the file. Swapping two arguments swaps two values without any
// error. The one field name stands for the whole row.
template <typename... T>
void F64s(ReadArchive& in, const char* field, T&... v) {
  ((v = in.F64(field)), ...);
}

template <typename... T>
void I32s(ReadArchive& in, const char* field, T&... v) {
  ((v = in.I32(field)), ...);
}

// From 600 on the display-only value carries a second setting in its tens;
// split so that writing the document again gives the value read (a value
// below 10 was written with tens of 0, which the writer counts as 1).
void SplitDisplayOnly(std::int32_t version, std::int32_t value, Header& h) {
  // Below the version with the tens digit the value is kept whole, so 23 stays 23 with tens of 0.
  h.PrintHideDisplayOnly = value;
  h.PrintHideDisplayOnlyTens = 0;
  if (!HasDisplayOnlyTens(version)) return;
  if (value >= 10) {
    // 23 becomes 3 here with tens of 2.
    h.PrintHideDisplayOnly = value % 10;
    h.PrintHideDisplayOnlyTens = value / 10;
  } else if (value >= INT32_MIN + 10) {
    // A value of 3 becomes -7: with the tens of 0 counted as 1 by the writer, 10 - 7 gives 3
    // again. The bound above keeps the subtraction from overflowing; values still lower stay as
    // read.
    h.PrintHideDisplayOnly = value - 10;
  }
}

}  // namespace

std::int32_t ReadSignatureAndVersion(ReadArchive& in) {
  if (in.Bytes(kJwwSignature.size(), "Signature") != kJwwSignature)
    in.Refuse(0, "Signature", "not a JWW file (no \"JwwData.\" at its start)", {.What = ReadRefusal::Kind::NotJww});
  // Taken before the number is read, so that a refusal points at the version's first byte and not
  // past it.
  const std::uint64_t versionAt = in.Position();
  const std::int32_t version = in.I32("Version");
  if (!IsReadVersion(version))
    in.Refuse(versionAt, "Version",
              "format version " + std::to_string(version) + " is none of the format's versions (" + VersionNumbers() +
                  ") nor between two of them",
              {.What = ReadRefusal::Kind::UnknownVersion, .Version = version});
  return version;
}

// The rows carry no marks of their own: a value is known only by its position. One row too many or
// too few, or a wrong version test, shifts everything after it. The version is therefore settled
// first, and it is handed back to the caller through the parameter.
void ReadHeader(ReadArchive& in, Document& doc, std::int32_t& version) {
  Header& h = doc.Header;
  version = ReadSignatureAndVersion(in);
  h.Signature = kJwwSignature;
  h.DataVersion = version;
  h.Memo = in.CString("Memo");
  I32s(in, "PaperSize", h.PaperSize);
  I32s(in, "WriteLayerGroup", h.WriteLayerGroup);

  // Must come before the loops, which index the tables up to fixed counts without looking at their
  // sizes.
  SizeDocumentTables(doc);
  for (std::size_t g = 0; g < kLayerGroupCount; ++g) {
    LayerGroup& group = doc.LayerGroups[g];
    in.Place("layer group", g);
    I32s(in, "State", group.State);
    I32s(in, "WriteLayer", group.WriteLayer);
    F64s(in, "Scale", group.Scale);
    I32s(in, "Protect", group.Protect);
    for (std::size_t l = 0; l < 16; ++l) {
      in.Member("layer", l);
      // The layers of all groups lie in one flat table, sixteen to a group: layer 5 of group 2 is
      // entry 37.
      Layer& layer = doc.Layers[g * 16 + l];
      I32s(in, "State", layer.State);
      I32s(in, "Protect", layer.Protect);
    }
  }
  // The rows that follow belong to no table, so the entry named last is cleared.
  in.Place(nullptr, 0);
  for (std::int32_t& word : h.ReservedWords) I32s(in, "reserved words", word);
  I32s(in, "DimensionSetting", h.DimensionSetting1, h.DimensionSetting2, h.DimensionSetting3, h.DimensionSetting4,
       h.DimensionSetting5);
  I32s(in, "reserved word", h.ReservedWord);
  I32s(in, "MaxDrawWidth", h.MaxDrawWidth);
  F64s(in, "PrintOrigin", h.PrintOriginX, h.PrintOriginY);
  F64s(in, "PrintScale", h.PrintScale);
  I32s(in, "PrintSetting", h.PrintSetting);
  I32s(in, "GridMode", h.GridMode);
  F64s(in, "Grid", h.GridMinSpacing, h.GridSpacingX, h.GridSpacingY, h.GridOriginX, h.GridOriginY);

  // Names come in runs of their own, after the settings of every layer and group, so both tables
  // are filled in two passes. The index is the flat one used above.
  for (std::size_t i = 0; i < kLayerCount; ++i) {
    in.Place("layer", i);
    doc.Layers[i].Name = in.CString("Name");
  }
  for (std::size_t g = 0; g < kLayerGroupCount; ++g) {
    in.Place("layer group", g);
    doc.LayerGroups[g].Name = in.CString("Name");
  }
  in.Place(nullptr, 0);

  F64s(in, "Shadow", h.ShadowPlaneHeight, h.ShadowLatitude);
  I32s(in, "ShadowHoursFlag", h.ShadowHoursFlag);
  F64s(in, "WallShadowPlaneHeight", h.WallShadowPlaneHeight);
  // Where a version lacks a row, nothing is read and the fields are not assigned here. The same
  // holds for the other version tests below.
  if (HasSkyChart(version)) F64s(in, "SkyChart", h.SkyChartPlaneHeight, h.SkyChartDiameter);
  I32s(in, "Unit3D", h.Unit3D);
  F64s(in, "View", h.ViewScale, h.ViewOriginX, h.ViewOriginY, h.RangeScale, h.RangeOriginX, h.RangeOriginY);

  // The newer form has eight entries, each followed by its layer group. The older one has four
  // without it, so entries 4 to 7 and all the layer groups are then left unassigned.
  if (HasEightZoomJumps(version)) {
    for (std::size_t k = 0; k < 8; ++k) {
      in.Place("zoom jump", k + 1);
      F64s(in, "ZoomJump", h.ZoomJumpScale[k], h.ZoomJumpX[k], h.ZoomJumpY[k]);
      I32s(in, "ZoomJumpLayerGroup", h.ZoomJumpLayerGroup[k]);
    }
    in.Place(nullptr, 0);
    // An integer follows each three reals, so the six reals cannot be read as one row.
    F64s(in, "ExtraReal", h.ExtraReal1, h.ExtraReal2, h.ExtraReal3);
    I32s(in, "ExtraInt1", h.ExtraInt1);
    F64s(in, "ExtraReal", h.ExtraReal4, h.ExtraReal5, h.ExtraReal6);
    I32s(in, "ExtraInt2", h.ExtraInt2);
  } else {
    for (std::size_t k = 0; k < 4; ++k) {
      in.Place("zoom jump", k + 1);
      F64s(in, "ZoomJump", h.ZoomJumpScale[k], h.ZoomJumpX[k], h.ZoomJumpY[k]);
    }
    in.Place(nullptr, 0);
  }

  for (double& spacing : h.ParallelSpacing) F64s(in, "ParallelSpacing", spacing);
  F64s(in, "ParallelEndExtension", h.ParallelEndExtension);

  // The screen values of all colours precede the printer values of the first, so the two loops
  // cannot be merged. The extended colours and line types below are split in the same way.
  for (std::size_t c = 0; c < kColorCount; ++c) {
    in.Place("colour", c);
    I32s(in, "Screen", doc.Colors[c].ScreenColor, doc.Colors[c].ScreenWidth);
  }
  for (std::size_t c = 0; c < kColorCount; ++c) {
    in.Place("colour", c);
    Pen& color = doc.Colors[c];
    I32s(in, "Printer", color.PrinterColor, color.PrinterWidth);
    F64s(in, "PointRadius", color.PointRadius);
  }
  for (std::size_t t = 0; t < kLineTypeCount; ++t) {
    in.Place("line type", t);
    LineType& lt = doc.LineTypes[t];
    I32s(in, "LineType", lt.Pattern, lt.UnitDots, lt.Pitch, lt.PrinterPitch);
  }
  for (std::size_t r = 0; r < kRandomLineCount; ++r) {
    in.Place("random line", r);
    RandomLine& rl = doc.RandomLines[r];
    I32s(in, "RandomLine", rl.Pattern, rl.Amplitude, rl.Pitch, rl.PrinterAmplitude, rl.PrinterPitch);
  }
  for (std::size_t d = 0; d < kDoubleLineTypeCount; ++d) {
    in.Place("double line type", d);
    DoubleLineType& dl = doc.DoubleLineTypes[d];
    I32s(in, "DoubleLineType", dl.Pattern, dl.UnitDots, dl.Pitch, dl.PrinterPitch);
  }
  in.Place(nullptr, 0);

  I32s(in, "drawing switches", h.DrawScreenPoints, h.DrawPrinterPoints, h.BitmapFirstDraw, h.ReverseDraw,
       h.ReverseSearch, h.ColorPrint, h.LayerOrderPrint, h.ColorOrderPrint, h.PrintContinuous, h.PrintCommonGray);
  SplitDisplayOnly(version, in.I32("PrintHideDisplayOnly"), h);

  if (HasEyeSettings(version)) {
    I32s(in, "Eye", h.DrawTime, h.EyeInit, h.EyeAngle1, h.EyeAngle2, h.EyeAngle3);
    F64s(in, "EyeValue", h.EyeValue1, h.EyeValue2, h.EyeValue3, h.EyeValue4, h.EyeValue5);
  }
  if (HasLastSizes(version))
    F64s(in, "last sizes", h.LastLineLength, h.LastBoxWidth, h.LastBoxHeight, h.LastCircleRadius);
  if (HasSolidColor(version)) I32s(in, "SolidColor", h.SolidAnyColor, h.SolidColor);

  if (HasExtendedTables(version)) {
    for (std::size_t c = 0; c < kColorExCount; ++c) {
      in.Place("extended colour", c);
      I32s(in, "Screen", doc.ColorsEx[c].ScreenColor, doc.ColorsEx[c].ScreenWidth);
    }
    for (std::size_t c = 0; c < kColorExCount; ++c) {
      in.Place("extended colour", c);
      ExtendedPen& color = doc.ColorsEx[c];
      // In this second pass the name comes ahead of the numbers.
      color.Name = in.CString("Name");
      I32s(in, "Printer", color.PrinterColor, color.PrinterWidth);
      F64s(in, "PointRadius", color.PointRadius);
    }
    for (std::size_t t = 0; t < kLineTypeExCount; ++t) {
      in.Place("extended line type", t);
      ExtendedLineType& lt = doc.LineTypesEx[t];
      I32s(in, "LineType", lt.Pattern, lt.UnitDots, lt.Pitch, lt.PrinterPitch);
    }
    for (std::size_t t = 0; t < kLineTypeExCount; ++t) {
      in.Place("extended line type", t);
      ExtendedLineType& lt = doc.LineTypesEx[t];
      lt.Name = in.CString("Name");
      I32s(in, "Segments", lt.Segments);
      // Each slot of the array is read, whatever Segments says. Stopping at that count would leave
      // the remaining pitches to be taken for the next entry's name.
      for (double& pitch : lt.SegmentPitch) F64s(in, "SegmentPitch", pitch);
    }
  }

  for (std::size_t t = 0; t < kTextTypeCount; ++t) {
    // Text types are reported counting from 1, as zoom jumps are, while the other tables count
    // from 0.
    in.Place("text type", t + 1);
    TextType& tt = doc.TextTypes[t];
    F64s(in, "TextType", tt.Width, tt.Height, tt.Spacing);
    I32s(in, "Color", tt.Color);
  }
  in.Place(nullptr, 0);
  F64s(in, "TextSize", h.TextWidth, h.TextHeight, h.TextSpacing);
  I32s(in, "TextColor", h.TextColor, h.TextTypeNo);
  // The count is stored as a real like the spacing before it; reading it as an integer would take
  // four bytes too few.
  F64s(in, "TextArrange", h.TextArrangeLineSpacing, h.TextArrangeCount);
  I32s(in, "TextOffsetOn", h.TextOffsetOn);
  // All the X offsets come before the first Y offset, not in pairs.
  for (double& x : h.TextOffsetX) F64s(in, "TextOffsetX", x);
  for (double& y : h.TextOffsetY) F64s(in, "TextOffsetY", y);
}

}  // namespace zorvik::jww
