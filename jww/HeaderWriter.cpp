// The header: file identification, format version and every drawing setting,
// in a fixed order whose rows depend on the target version.
#include "jww/Writer.hpp"
#include "text/ShiftJis.hpp"

namespace zorvik::jww {
namespace {

// Layer, group, extended colour and line type names lose their control
// characters; one that cleans to nothing is written as a blank.
void WriteName(Archive& ar, const std::string& name) { ar.WriteCString(text::StripControls(name)); }

// Writes the arguments from left to right, eight bytes each. An integer passed here would be
// converted without complaint and take the wrong width, so mixed rows are split between F64s and
// I32s.
template <typename... T>
void F64s(Archive& ar, T... v) {
  (ar.WriteF64(v), ...);
}

template <typename... T>
void I32s(Archive& ar, T... v) {
  (ar.WriteI32(v), ...);
}

}  // namespace

// At version 420, -150 is written as -101 while -50 stays; later versions get -150 unchanged.
std::int32_t AdjustedMaxDrawWidth(std::int32_t version, std::int32_t value) {
  // Versions up to 420 know no width below -101.
  return version <= kVersion420 && value < -101 ? -101 : value;
}

// A value of 3 with tens of 2 gives 23. Tens of 0 or below count as 1, so 5 with tens of 0 gives
// 15; SplitDisplayOnly in the reader relies on this. Before 600 the tens are ignored.
std::int32_t AdjustedPrintHideDisplayOnly(std::int32_t version, std::int32_t value, std::int32_t tens) {
  // From 600 on the value carries a second setting in its tens.
  if (!HasDisplayOnlyTens(version)) return value;
  // Ten times the second setting is a 32-bit value of its own before it is
  // added: the product must fit as well as the sum.
  const std::int64_t product = 10 * static_cast<std::int64_t>(tens > 0 ? tens : 1);
  // Tens of 214748364 still pass with a product of 2147483640; one more gives 2147483650 and is
  // refused, even if a negative value would bring the sum back into range.
  if (product > INT32_MAX) throw JwwError("PrintHideDisplayOnly out of range: ten times its tens do not fit in 32 bits");
  const std::int64_t sum = static_cast<std::int64_t>(value) + product;
  if (sum > INT32_MAX || sum < INT32_MIN) throw JwwError("PrintHideDisplayOnly out of range");
  return static_cast<std::int32_t>(sum);
}

// Writes the rows in the order ReadHeader takes them. The target version alone chooses the rows,
// not the version the document was read from. The tables are reached through at(), so one that is
// too short raises std::out_of_range instead of writing stray memory.
void WriteHeader(Archive& ar, const Document& doc, std::int32_t version) {
  const Header& h = doc.Header;
  // The signature identifies the format, whatever the document holds.
  ar.WriteFixed(kJwwSignature, kJwwSignature.size());
  ar.WriteI32(version);
  // The memo goes out as it stands, without the cleaning that WriteName gives to names.
  ar.WriteCString(h.Memo);
  I32s(ar, h.PaperSize, h.WriteLayerGroup);

  for (std::size_t g = 0; g < kLayerGroupCount; ++g) {
    const LayerGroup& group = doc.LayerGroups.at(g);
    ar.WriteI32(group.State);
    ar.WriteI32(group.WriteLayer);
    ar.WriteF64(group.Scale);
    ar.WriteI32(group.Protect);
    for (std::size_t l = 0; l < 16; ++l) {
      const Layer& layer = doc.Layers.at(g * 16 + l);
      I32s(ar, layer.State, layer.Protect);
    }
  }
  // 14 words of zero. What ReadHeader kept in ReservedWords is not used, so a document that is
  // read and written again loses any other content here.
  ar.WriteZeros(56);
  I32s(ar, h.DimensionSetting1, h.DimensionSetting2, h.DimensionSetting3, h.DimensionSetting4,
       h.DimensionSetting5);
  ar.WriteZeros(4);
  ar.WriteI32(AdjustedMaxDrawWidth(version, h.MaxDrawWidth));
  F64s(ar, h.PrintOriginX, h.PrintOriginY, h.PrintScale);
  I32s(ar, h.PrintSetting, h.GridMode);
  F64s(ar, h.GridMinSpacing, h.GridSpacingX, h.GridSpacingY, h.GridOriginX, h.GridOriginY);

  // All layer names follow each other in the flat order, group by group, and only then come the
  // group names.
  for (std::size_t i = 0; i < kLayerCount; ++i) WriteName(ar, doc.Layers.at(i).Name);
  for (std::size_t g = 0; g < kLayerGroupCount; ++g) WriteName(ar, doc.LayerGroups.at(g).Name);

  F64s(ar, h.ShadowPlaneHeight, h.ShadowLatitude);
  ar.WriteI32(h.ShadowHoursFlag);
  ar.WriteF64(h.WallShadowPlaneHeight);
  if (HasSkyChart(version)) F64s(ar, h.SkyChartPlaneHeight, h.SkyChartDiameter);
  ar.WriteI32(h.Unit3D);
  F64s(ar, h.ViewScale, h.ViewOriginX, h.ViewOriginY, h.RangeScale, h.RangeOriginX, h.RangeOriginY);

  // The longer layout stores a layer group after each jump's three reals, then two runs of three
  // reals, each closed by an integer.
  if (HasEightZoomJumps(version)) {
    for (std::size_t k = 0; k < 8; ++k) {
      F64s(ar, h.ZoomJumpScale[k], h.ZoomJumpX[k], h.ZoomJumpY[k]);
      ar.WriteI32(h.ZoomJumpLayerGroup[k]);
    }
    F64s(ar, h.ExtraReal1, h.ExtraReal2, h.ExtraReal3);
    ar.WriteI32(h.ExtraInt1);
    F64s(ar, h.ExtraReal4, h.ExtraReal5, h.ExtraReal6);
    ar.WriteI32(h.ExtraInt2);
  } else {
    // For older targets jumps 5 to 8, the layer groups and the extra values are dropped.
    for (std::size_t k = 0; k < 4; ++k) F64s(ar, h.ZoomJumpScale[k], h.ZoomJumpX[k], h.ZoomJumpY[k]);
  }

  for (double spacing : h.ParallelSpacing) ar.WriteF64(spacing);
  ar.WriteF64(h.ParallelEndExtension);

  for (std::size_t c = 0; c < kColorCount; ++c) I32s(ar, doc.Colors.at(c).ScreenColor, doc.Colors.at(c).ScreenWidth);
  // A second pass over the same colours: the printer values start only after the screen values of
  // the last colour.
  for (std::size_t c = 0; c < kColorCount; ++c) {
    const Pen& color = doc.Colors.at(c);
    I32s(ar, color.PrinterColor, color.PrinterWidth);
    ar.WriteF64(color.PointRadius);
  }
  for (std::size_t t = 0; t < kLineTypeCount; ++t) {
    const LineType& lt = doc.LineTypes.at(t);
    I32s(ar, lt.Pattern, lt.UnitDots, lt.Pitch, lt.PrinterPitch);
  }
  for (std::size_t r = 0; r < kRandomLineCount; ++r) {
    const RandomLine& rl = doc.RandomLines.at(r);
    I32s(ar, rl.Pattern, rl.Amplitude, rl.Pitch, rl.PrinterAmplitude, rl.PrinterPitch);
  }
  for (std::size_t d = 0; d < kDoubleLineTypeCount; ++d) {
    const DoubleLineType& dl = doc.DoubleLineTypes.at(d);
    I32s(ar, dl.Pattern, dl.UnitDots, dl.Pitch, dl.PrinterPitch);
  }

  I32s(ar, h.DrawScreenPoints, h.DrawPrinterPoints, h.BitmapFirstDraw, h.ReverseDraw, h.ReverseSearch, h.ColorPrint,
       h.LayerOrderPrint, h.ColorOrderPrint, h.PrintContinuous, h.PrintCommonGray);
  // This can throw JwwError when the combined value does not fit. Everything before this row has
  // gone to ar by then, so the archive is left with an incomplete header.
  ar.WriteI32(AdjustedPrintHideDisplayOnly(version, h.PrintHideDisplayOnly, h.PrintHideDisplayOnlyTens));

  // Each of these conditions is tested for itself; ReadHeader must use the same ones in the same
  // places.
  if (HasEyeSettings(version)) {
    I32s(ar, h.DrawTime, h.EyeInit, h.EyeAngle1, h.EyeAngle2, h.EyeAngle3);
    F64s(ar, h.EyeValue1, h.EyeValue2, h.EyeValue3, h.EyeValue4, h.EyeValue5);
  }
  if (HasLastSizes(version)) F64s(ar, h.LastLineLength, h.LastBoxWidth, h.LastBoxHeight, h.LastCircleRadius);
  if (HasSolidColor(version)) I32s(ar, h.SolidAnyColor, h.SolidColor);

  // Older targets get none of the extended colours and line types. That is why entity records for
  // such versions have to map extended pens to basic ones.
  if (HasExtendedTables(version)) {
    for (std::size_t c = 0; c < kColorExCount; ++c)
      I32s(ar, doc.ColorsEx.at(c).ScreenColor, doc.ColorsEx.at(c).ScreenWidth);
    for (std::size_t c = 0; c < kColorExCount; ++c) {
      const ExtendedPen& color = doc.ColorsEx.at(c);
      WriteName(ar, color.Name);
      I32s(ar, color.PrinterColor, color.PrinterWidth);
      ar.WriteF64(color.PointRadius);
    }
    for (std::size_t t = 0; t < kLineTypeExCount; ++t) {
      const ExtendedLineType& lt = doc.LineTypesEx.at(t);
      I32s(ar, lt.Pattern, lt.UnitDots, lt.Pitch, lt.PrinterPitch);
    }
    for (std::size_t t = 0; t < kLineTypeExCount; ++t) {
      const ExtendedLineType& lt = doc.LineTypesEx.at(t);
      WriteName(ar, lt.Name);
      ar.WriteI32(lt.Segments);
      // The whole array is written regardless of Segments, which keeps the entry's length
      // independent of the number of segments in use.
      for (double pitch : lt.SegmentPitch) ar.WriteF64(pitch);
    }
  }

  for (std::size_t t = 0; t < kTextTypeCount; ++t) {
    const TextType& tt = doc.TextTypes.at(t);
    F64s(ar, tt.Width, tt.Height, tt.Spacing);
    ar.WriteI32(tt.Color);
  }
  // The current text settings follow the table of text types and close the header.
  F64s(ar, h.TextWidth, h.TextHeight, h.TextSpacing);
  I32s(ar, h.TextColor, h.TextTypeNo);
  F64s(ar, h.TextArrangeLineSpacing, h.TextArrangeCount);
  ar.WriteI32(h.TextOffsetOn);
  // First every X offset, then every Y offset; the reader expects two runs, not pairs.
  for (double x : h.TextOffsetX) ar.WriteF64(x);
  for (double y : h.TextOffsetY) ar.WriteF64(y);
}

}  // namespace zorvik::jww
