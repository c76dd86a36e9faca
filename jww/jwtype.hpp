// Record types of a JWW drawing and the bound-image list.
//
// The records are plain data, read and assigned field by field by the
// generation command and the writer. Texts are Shift-JIS byte strings.
// Every entity record begins with the common attributes TEntAttr.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zorvik::jww {

// Entity kind codes of TEntRef::Kind; 8 is the attribute kind of a block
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

struct TEntAttr {
  std::int32_t Group = 0;
  std::uint8_t PenStyle = 0;    // line type; 100 on a point: code, angle and scale follow
  std::uint16_t PenColor = 0;   // 1-9, 101-356 extended; 10 on a solid: its own Color
  std::uint16_t PenWidth = 0;
  std::uint16_t Layer = 0;      // 0-15 within the group
  std::uint16_t LayerGroup = 0; // 0-15
  std::uint16_t Flags = 0;
};

struct TEntSen {  // line
  TEntAttr Attr;
  double StartX = 0, StartY = 0, EndX = 0, EndY = 0;
};

struct TEntEnko {  // arc or circle
  TEntAttr Attr;
  double CenterX = 0, CenterY = 0, Radius = 0, StartAngle = 0, ArcAngle = 0, TiltAngle = 0, Flatness = 0;
  std::int32_t FullCircle = 0;
};

struct TEntTen {  // point
  TEntAttr Attr;
  double X = 0, Y = 0;
  std::int32_t Temporary = 0;
  std::int32_t Code = 0;  // Code, Angle and Scale are written when PenStyle is 100
  double Angle = 0, Scale = 0;
};

struct TEntMoji {  // text
  TEntAttr Attr;
  double StartX = 0, StartY = 0, EndX = 0, EndY = 0;  // the base line
  std::int32_t TextType = 0;
  double SizeX = 0, SizeY = 0, Spacing = 0, Angle = 0;
  std::string FontName;
  std::string Text;
};

struct TEntSunpo {  // dimension
  TEntAttr Attr;
  TEntSen Line;
  TEntMoji Text;
  std::uint16_t SxfMode = 0;  // 0: plain dimension
  TEntSen AuxLine1, AuxLine2;
  TEntTen AuxPoint1, AuxPoint2, AuxPoint3, AuxPoint4;
};

struct TEntSolid {  // filled quadrilateral
  TEntAttr Attr;
  double StartX = 0, StartY = 0, EndX = 0, EndY = 0, Point2X = 0, Point2Y = 0, Point3X = 0, Point3Y = 0;
  std::int32_t Color = 0;  // COLORREF, written when PenColor is 10
};

struct TEntBlock {  // block insertion
  TEntAttr Attr;
  double X = 0, Y = 0, ScaleX = 0, ScaleY = 0, Angle = 0;
  std::int32_t BlockNumber = 0;
};

struct TEntRef {
  std::int32_t Kind = 0;   // EntityKind 1-7
  std::int32_t Index = 0;  // into the array of that kind
};

// An entity list with the arrays its entries point into: the drawing's own,
// and each block definition's. Each count is the number of elements in use.
struct TEntityArrays {
  std::vector<TEntRef> EntityList;
  std::vector<TEntSen> Lines;
  std::int32_t LineCount = 0;
  std::vector<TEntEnko> Arcs;
  std::int32_t ArcCount = 0;
  std::vector<TEntTen> Points;
  std::int32_t PointCount = 0;
  std::vector<TEntMoji> Texts;
  std::int32_t TextCount = 0;
  std::vector<TEntSunpo> Dimensions;
  std::int32_t DimensionCount = 0;
  std::vector<TEntSolid> Solids;
  std::int32_t SolidCount = 0;
  std::vector<TEntBlock> Blocks;
  std::int32_t BlockCount = 0;
};

struct TEntBlockDef : TEntityArrays {
  TEntAttr Attr;
  std::int32_t Number = 0;
  std::int32_t Referenced = 0;
  std::int32_t Time = 0;
  std::string Name;
  std::int32_t EntityCount = 0;  // members of EntityList to write
};

// Settings tables.

struct TLayerGroup {
  std::int32_t State = 0;  // 0 hidden, 1 display only, 2 editable, 3 write target
  std::int32_t WriteLayer = 0;
  double Scale = 0;
  std::int32_t Protect = 0;
  std::string Name;
};

struct TLayer {
  std::int32_t State = 0;
  std::int32_t Protect = 0;
  std::string Name;
};

struct TColorNo {
  std::int32_t ScreenColor = 0;  // COLORREF: red + 256 green + 65536 blue
  std::int32_t ScreenWidth = 0;
  std::int32_t PrinterColor = 0;
  std::int32_t PrinterWidth = 0;
  double PointRadius = 0;
};

struct TLineTypeNo {
  std::int32_t Pattern = 0;  // 32-bit dot pattern
  std::int32_t UnitDots = 0;
  std::int32_t Pitch = 0;
  std::int32_t PrinterPitch = 0;
};

struct TRandomLineNo {
  std::int32_t Pattern = 0;
  std::int32_t Amplitude = 0;
  std::int32_t Pitch = 0;
  std::int32_t PrinterAmplitude = 0;
  std::int32_t PrinterPitch = 0;
};

struct TDoubleLineTypeNo {
  std::int32_t Pattern = 0;
  std::int32_t UnitDots = 0;
  std::int32_t Pitch = 0;
  std::int32_t PrinterPitch = 0;
};

struct TColorExNo {
  std::int32_t ScreenColor = 0;
  std::int32_t ScreenWidth = 0;
  std::string Name;
  std::int32_t PrinterColor = 0;
  std::int32_t PrinterWidth = 0;
  double PointRadius = 0;
};

struct TLineTypeExNo {
  std::int32_t Pattern = 0;
  std::int32_t UnitDots = 0;
  std::int32_t Pitch = 0;
  std::int32_t PrinterPitch = 0;
  std::string Name;
  std::int32_t Segments = 0;
  std::array<double, 10> SegmentPitch{};  // segments 1-10
};

struct TTextTypeNo {
  double Width = 0;
  double Height = 0;
  double Spacing = 0;
  std::int32_t Color = 0;
};

// Bound images: image files that a drawing at version 700 or later may carry.
struct TBindImageType {
  std::string Name;   // file name within the bound-image folder
  bool Used = false;  // set by the writer on every write at 700 or later
};

}  // namespace zorvik::jww
