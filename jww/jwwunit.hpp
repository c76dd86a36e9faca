// The drawing document and the JWW writer.
//
// The program holds one drawing document for its whole run (TheDocument());
// the generation command fills it and WriteJwwFile writes it. Every writer
// function also takes a document by reference, so tests build their own.
//
// Format versions are the JWW version times 100. The writer reads the
// document and changes only two things in it: each block definition's member
// list is cut to its member count, and the Used flags of the bound images are
// recomputed at version 700 and later.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "jww/jwtype.hpp"

namespace zorvik::jww {

inline constexpr std::int32_t kVersion220 = 220;
inline constexpr std::int32_t kVersion223 = 223;
inline constexpr std::int32_t kVersion225 = 225;
inline constexpr std::int32_t kVersion230 = 230;
inline constexpr std::int32_t kVersion300 = 300;
inline constexpr std::int32_t kVersion351 = 351;
inline constexpr std::int32_t kVersion420 = 420;
inline constexpr std::int32_t kVersion600 = 600;
inline constexpr std::int32_t kVersion700 = 700;
inline constexpr std::array<std::int32_t, 9> kVersions = {220, 223, 225, 230, 300, 351, 420, 600, 700};

struct THeader {
  std::string Signature;  // 8 bytes in the file: "JwwData."
  std::int32_t DataVersion = 0;
  std::string Memo;
  std::int32_t PaperSize = 0;
  std::int32_t WriteLayerGroup = 0;
  std::int32_t DimensionSetting1 = 0, DimensionSetting2 = 0, DimensionSetting3 = 0, DimensionSetting4 = 0,
               DimensionSetting5 = 0;
  std::int32_t MaxDrawWidth = 0;
  double PrintOriginX = 0, PrintOriginY = 0, PrintScale = 1.0;
  std::int32_t PrintSetting = 0;
  std::int32_t GridMode = 0;
  double GridMinSpacing = 1.0, GridSpacingX = 1.0, GridSpacingY = 1.0, GridOriginX = 0, GridOriginY = 0;
  double ShadowPlaneHeight = 0, ShadowLatitude = 0;
  std::int32_t ShadowHoursFlag = 0;
  double WallShadowPlaneHeight = 0;
  double SkyChartPlaneHeight = 0, SkyChartDiameter = 0;
  std::int32_t Unit3D = 0;
  double ViewScale = 1.0, ViewOriginX = 0, ViewOriginY = 0;
  double RangeScale = 1.0, RangeOriginX = 0, RangeOriginY = 0;
  // Zoom-jump registrations 1-8 at indexes 0-7.
  std::array<double, 8> ZoomJumpScale{1, 1, 1, 1, 1, 1, 1, 1};
  std::array<double, 8> ZoomJumpX{};
  std::array<double, 8> ZoomJumpY{};
  std::array<std::int32_t, 8> ZoomJumpLayerGroup{-1, -1, -1, -1, -1, -1, -1, -1};
  double ExtraReal1 = 0, ExtraReal2 = 0, ExtraReal3 = 0;
  std::int32_t ExtraInt1 = 0;
  double ExtraReal4 = 0, ExtraReal5 = 0, ExtraReal6 = 0;
  std::int32_t ExtraInt2 = 0;
  std::array<double, 10> ParallelSpacing{};
  double ParallelEndExtension = 0;
  std::int32_t DrawScreenPoints = 0, DrawPrinterPoints = 0, BitmapFirstDraw = 0, ReverseDraw = 0,
               ReverseSearch = 0, ColorPrint = 0, LayerOrderPrint = 0, ColorOrderPrint = 0,
               PrintContinuous = 0, PrintCommonGray = 0, PrintHideDisplayOnly = 0,
               PrintHideDisplayOnlyTens = 0;
  std::int32_t DrawTime = 0, EyeInit = 0, EyeAngle1 = 0, EyeAngle2 = 0, EyeAngle3 = 0;
  double EyeValue1 = 0, EyeValue2 = 0, EyeValue3 = 0, EyeValue4 = 0, EyeValue5 = 0;
  double LastLineLength = 0, LastBoxWidth = 0, LastBoxHeight = 0, LastCircleRadius = 0;
  std::int32_t SolidAnyColor = 0;
  std::int32_t SolidColor = 0;
  double TextWidth = 0, TextHeight = 0, TextSpacing = 0;
  std::int32_t TextColor = 0, TextTypeNo = 0;
  double TextArrangeLineSpacing = 0, TextArrangeCount = 0;
  std::int32_t TextOffsetOn = 0;
  std::array<double, 3> TextOffsetX{};  // left, centre, right
  std::array<double, 3> TextOffsetY{};  // bottom, centre, top
  // Not touched by the clearing: the body writer's counts.
  std::int32_t EntityCount = 0;
  std::int32_t BlockDefCount = 0;
};

// The whole drawing: header, settings tables, entities (the inherited entity
// list and arrays), block definitions and the bound-image list.
struct TDocument : TEntityArrays {
  THeader Header;
  std::vector<TLayerGroup> LayerGroups;  // 16
  std::vector<TLayer> Layers;            // 256: layer l of group g at g * 16 + l
  std::vector<TColorNo> Colors;          // 10: 0 background, 1-9 colour numbers
  std::vector<TLineTypeNo> LineTypes;    // 8: line types 2-9
  std::vector<TRandomLineNo> RandomLines;          // 5
  std::vector<TDoubleLineTypeNo> DoubleLineTypes;  // 4: double-length types 6-9
  std::vector<TColorExNo> ColorsEx;                // 257
  std::vector<TLineTypeExNo> LineTypesEx;          // 33
  std::vector<TTextTypeNo> TextTypes;              // 10: text types 1-10
  std::vector<TEntBlockDef> BlockDefs;
  std::int32_t BlockDefArrayCount = 0;

  std::string BindImageFolder;  // ends in the path separator
  std::vector<TBindImageType> BindImages;
  std::int32_t BindImageCount = 0;
  bool EmbedBindImages = false;
};

// Table lengths that the header writer needs and the generation command gives.
inline constexpr std::size_t kLayerGroupCount = 16, kLayerCount = 256, kColorCount = 10, kLineTypeCount = 8,
                             kRandomLineCount = 5, kDoubleLineTypeCount = 4, kTextTypeCount = 10,
                             kColorExCount = 257, kLineTypeExCount = 33;

// The program's one drawing document.
TDocument& TheDocument();

// Empties every table and entity array, zeroes the counts and sets the header
// to its cleared values; Header.EntityCount and Header.BlockDefCount stay.
void ResetDocument(TDocument& doc);
// Releases the member arrays of the block definitions in use, then resets.
void ClearDocument(TDocument& doc);
// Empties the bound-image list; its folder and switch stay.
void ClearBindImages(TDocument& doc);
// Gives the settings tables the lengths the header writer needs, in the order
// the generation command sizes them; new entries are all zero and empty.
void SizeDocumentTables(TDocument& doc);

// Any failure of the writer: a document it refuses, an input/output error.
class JwwError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes doc at path in the given format version. The file is written in full
// beside the target and put in its place only when complete, so a failed
// write leaves whatever was at path untouched. Returns false, with the reason
// in *error when given, when the document is refused or a write fails. A file
// that cannot be created at all raises sys::FileError. Messages are UTF-8.
bool WriteJwwFile(TDocument& doc, std::string_view path, std::int32_t version, std::string* error = nullptr);
// The same for TheDocument().
bool WriteJwwFile(std::string_view path, std::int32_t version, std::string* error = nullptr);

}  // namespace zorvik::jww
