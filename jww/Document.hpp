// The drawing document: its records, settings tables and entities.
//
// A document is a value: the index drawing builds one per generation, the
// reader fills one per file, and every writer function takes the document it
// writes by reference.
// The records are plain data, read and assigned field by field. Texts are
// Shift-JIS byte strings. Every entity record begins with its Attributes.
// Format versions are the JWW version times 100.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "jww/Images.hpp"
#include "jww/Versions.hpp"

namespace zorvik::jww {

// Entity kind codes of EntityRef::Kind; 8 is the attribute kind of a block
// definition, which is not an entity of the list.
enum EntityKind : std::int32_t {
  entLine = 1,
  entArc = 2,
  entPoint = 3,
  entText = 4,
  entDimension = 5,
  entSolid = 6,
  entBlock = 7,
  entBlockDef = 8,
};

struct Attributes {
  std::int32_t Group = 0;
  std::uint8_t PenStyle = 0;   // line type; 100 on a point: code, angle and scale follow
  std::uint16_t PenColor = 0;  // 1-9, 101-356 extended; 10 on a solid: its own Color
  std::uint16_t PenWidth = 0;
  std::uint16_t Layer = 0;       // 0-15 within the group
  std::uint16_t LayerGroup = 0;  // 0-15
  std::uint16_t Flags = 0;
};

struct Line {  // line
  Attributes Attr;
  double StartX = 0, StartY = 0, EndX = 0, EndY = 0;
};

struct Arc {  // arc or circle
  Attributes Attr;
  double CenterX = 0, CenterY = 0, Radius = 0, StartAngle = 0, ArcAngle = 0, TiltAngle = 0, Flatness = 0;
  std::int32_t FullCircle = 0;
};

struct Point {  // point
  Attributes Attr;
  double X = 0, Y = 0;
  std::int32_t Temporary = 0;
  std::int32_t Code = 0;  // Code, Angle and Scale are written when PenStyle is 100
  double Angle = 0, Scale = 0;
};

struct Text {  // text
  Attributes Attr;
  double StartX = 0, StartY = 0, EndX = 0, EndY = 0;  // the base line
  std::int32_t TextType = 0;
  double SizeX = 0, SizeY = 0, Spacing = 0, Angle = 0;
  std::string FontName;
  std::string Text;
};

struct Dimension {  // dimension
  Attributes Attr;
  jww::Line Line;
  jww::Text Text;
  std::uint16_t SxfMode = 0;  // 0: plain dimension
  jww::Line AuxLine1, AuxLine2;
  Point AuxPoint1, AuxPoint2, AuxPoint3, AuxPoint4;
};

struct Solid {  // filled quadrilateral
  Attributes Attr;
  double StartX = 0, StartY = 0, EndX = 0, EndY = 0, Point2X = 0, Point2Y = 0, Point3X = 0, Point3Y = 0;
  std::int32_t Color = 0;  // COLORREF, written when PenColor is 10
};

struct BlockInsert {  // block insertion
  Attributes Attr;
  double X = 0, Y = 0, ScaleX = 0, ScaleY = 0, Angle = 0;
  std::int32_t BlockNumber = 0;
};

struct EntityRef {
  std::int32_t Kind = 0;   // EntityKind 1-7
  std::int32_t Index = 0;  // into the array of that kind
};

// An entity list with the arrays its entries point into: the drawing's own,
// and each block definition's. Every element of an array is in use: an
// array's length is its count.
struct EntityArrays {
  std::vector<EntityRef> EntityList;
  std::vector<Line> Lines;
  std::vector<Arc> Arcs;
  std::vector<Point> Points;
  std::vector<Text> Texts;
  std::vector<Dimension> Dimensions;
  std::vector<Solid> Solids;
  std::vector<BlockInsert> Blocks;
};

struct BlockDefinition : EntityArrays {
  Attributes Attr;
  std::int32_t Number = 0;
  std::int32_t Referenced = 0;
  std::int32_t Time = 0;
  std::string Name;
  // The members written: the first EntityCount entries of EntityList. Kept
  // apart from the list's length because the writer cuts the list to it
  // (entries beyond it are dropped, not written).
  std::int32_t EntityCount = 0;
};

// Settings tables.

struct LayerGroup {
  std::int32_t State = 0;  // 0 hidden, 1 display only, 2 editable, 3 write target
  std::int32_t WriteLayer = 0;
  double Scale = 0;
  std::int32_t Protect = 0;
  std::string Name;
};

struct Layer {
  std::int32_t State = 0;
  std::int32_t Protect = 0;
  std::string Name;
};

struct Pen {
  std::int32_t ScreenColor = 0;  // COLORREF: red + 256 green + 65536 blue
  std::int32_t ScreenWidth = 0;
  std::int32_t PrinterColor = 0;
  std::int32_t PrinterWidth = 0;
  double PointRadius = 0;
};

struct LineType {
  std::int32_t Pattern = 0;  // 32-bit dot pattern
  std::int32_t UnitDots = 0;
  std::int32_t Pitch = 0;
  std::int32_t PrinterPitch = 0;
};

struct RandomLine {
  std::int32_t Pattern = 0;
  std::int32_t Amplitude = 0;
  std::int32_t Pitch = 0;
  std::int32_t PrinterAmplitude = 0;
  std::int32_t PrinterPitch = 0;
};

struct DoubleLineType {
  std::int32_t Pattern = 0;
  std::int32_t UnitDots = 0;
  std::int32_t Pitch = 0;
  std::int32_t PrinterPitch = 0;
};

struct ExtendedPen {
  std::int32_t ScreenColor = 0;
  std::int32_t ScreenWidth = 0;
  std::string Name;
  std::int32_t PrinterColor = 0;
  std::int32_t PrinterWidth = 0;
  double PointRadius = 0;
};

struct ExtendedLineType {
  std::int32_t Pattern = 0;
  std::int32_t UnitDots = 0;
  std::int32_t Pitch = 0;
  std::int32_t PrinterPitch = 0;
  std::string Name;
  std::int32_t Segments = 0;
  std::array<double, 10> SegmentPitch{};  // segments 1-10
};

struct TextType {
  double Width = 0;
  double Height = 0;
  double Spacing = 0;
  std::int32_t Color = 0;
};

struct Header {
  std::string Signature;  // as read; the writer always writes kJwwSignature
  std::int32_t DataVersion = 0;
  std::string Memo;
  std::int32_t PaperSize = 0;
  std::int32_t WriteLayerGroup = 0;
  std::int32_t DimensionSetting1 = 0, DimensionSetting2 = 0, DimensionSetting3 = 0, DimensionSetting4 = 0,
               DimensionSetting5 = 0;
  std::int32_t MaxDrawWidth = 0;
  // Words that the format reserves (after the layer groups, after the
  // dimension settings): our writer writes zeros there; files from Jw_cad
  // carry values, which the reader keeps.
  std::array<std::int32_t, 14> ReservedWords{};
  std::int32_t ReservedWord = 0;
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
  std::int32_t DrawScreenPoints = 0, DrawPrinterPoints = 0, BitmapFirstDraw = 0, ReverseDraw = 0, ReverseSearch = 0,
               ColorPrint = 0, LayerOrderPrint = 0, ColorOrderPrint = 0, PrintContinuous = 0, PrintCommonGray = 0,
               PrintHideDisplayOnly = 0, PrintHideDisplayOnlyTens = 0;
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
  // The body writer's counts, not touched by the clearing: the entries of
  // EntityList and BlockDefs that it writes, the first of each. They are the
  // format's counts, not copies of the lengths: a list may hold more than is
  // written, and a block definition beyond BlockDefCount is not written but
  // its texts still bind images.
  std::int32_t EntityCount = 0;
  std::int32_t BlockDefCount = 0;
};

// The whole drawing: header, settings tables, entities (the inherited entity
// list and arrays), block definitions and the bound-image list.
struct Document : EntityArrays {
  jww::Header Header;
  std::vector<LayerGroup> LayerGroups;          // 16
  std::vector<Layer> Layers;                    // 256: layer l of group g at g * 16 + l
  std::vector<Pen> Colors;                      // 10: 0 background, 1-9 colour numbers
  std::vector<LineType> LineTypes;              // 8: line types 2-9
  std::vector<RandomLine> RandomLines;          // 5
  std::vector<DoubleLineType> DoubleLineTypes;  // 4: double-length types 6-9
  std::vector<ExtendedPen> ColorsEx;            // 257
  std::vector<ExtendedLineType> LineTypesEx;    // 33
  std::vector<TextType> TextTypes;              // 10: text types 1-10
  std::vector<BlockDefinition> BlockDefs;

  std::filesystem::path BindImageFolder;
  std::vector<BoundImage> BindImages;
  bool EmbedBindImages = false;
};

// Table lengths that the header writer needs and the generation command gives.
inline constexpr std::size_t kLayerGroupCount = 16, kLayerCount = 256, kColorCount = 10, kLineTypeCount = 8,
                             kRandomLineCount = 5, kDoubleLineTypeCount = 4, kTextTypeCount = 10, kColorExCount = 257,
                             kLineTypeExCount = 33;

// The first 8 bytes of every JWW file.
inline constexpr std::string_view kJwwSignature = "JwwData.";

// Empties every table, entity array and block definition and sets the header
// to its cleared values, the entity and block-definition counts 0 with them.
void ResetDocument(Document& doc);
// Empties the bound-image list; its folder and switch stay.
void ClearBindImages(Document& doc);
// Gives the settings tables the lengths the header writer needs, in the order
// the generation command sizes them; new entries are all zero and empty.
void SizeDocumentTables(Document& doc);

}  // namespace zorvik::jww
