// The primitives of a picture, and the sink every output draws them into.
//
// A scene is a sequence of these, whatever it shows (one drawing, an index
// with its cells) and whatever draws it (an SVG file, the window's pane, a
// PDF page). Each primitive means the same to every output:
//
// - The head comes first. Its frame maps the sheet's millimetres (origin at
//   the sheet's centre, y upwards) to the picture's coordinates, in which
//   every primitive after it is given. The output fills the sheet with the
//   background colour and edges it with a thin grey line; what lies around
//   the sheet is the output's own.
// - A dot is the unit of pen widths, dash lengths and points: a thousandth
//   of the sheet's longer side (about one of Jw_cad's screen dots with the
//   whole sheet in view), as the frame maps it (DotLength).
// - Segments and arcs are stroked Width dots wide (one device pixel at
//   least), in dashes of Dashes[i] * DashBit dots, the first dash at the
//   stroke's start; a pen without dashes strokes solid. A pen as a printer
//   draws it counts its Width and DashBit in its own dots of PrintedDot
//   sheet millimetres instead.
// - A point (Dot) is a disc of 1.5 dots' radius, one device pixel at least.
// - A label's characters stand along Up on the base line (the bottom of the
//   characters) from Start, Height high; its line of characters spans Start
//   to End, the characters' advance stretched or squeezed to fit (End at
//   Start: their own width, or Width for each full-width character where
//   Width is given), Spacing between characters where the output sets
//   characters itself. A Vertical label's characters stand along Up and
//   follow each other against Up, from Start. A label too small to read on the device
//   (under 8 device pixels high at most) is a line from Start to End.
// - An image frame is its outline one dot wide with its name inside, placed
//   as NameOf says.
// - A fill is a filled quadrilateral without an outline.
// - Groups only bracket: a block's members, a dimension's parts, or a guide
//   (the cells of an index, which no drawing holds), which an output draws
//   lightly or leaves out.
//
// A primitive whose numbers are not all finite is left out by each output;
// pens are the sink's own: AddPen hands out the id that later primitives
// carry, so that parts of a scene made apart can go to one sink as they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "geom/Geometry.hpp"

namespace zorvik::render {

using geom::Transform;
using geom::Vec;

// A sheet's width and height in millimetres, centred on the origin.
struct Sheet {
  double Width = 0;
  double Height = 0;
};

struct Head {
  render::Sheet Sheet;
  std::int32_t Background = 0xFFFFFF;  // COLORREF: red + 256 green + 65536 blue
  Transform Frame;                     // sheet millimetres to the picture's coordinates
  // The length of a dot in the picture's coordinates where it is not that
  // of the whole sheet in view (a screen zoomed in keeps its lines thin).
  double Dot = 0;
};

// The length of a dot in the picture's coordinates: Dot, or a thousandth of
// the sheet's longer side as the frame maps it.
double DotLength(const Head& head);

// A pen: a COLORREF colour, a width in dots and a dash pattern.
struct Pen {
  std::int32_t Color = 0;
  std::int32_t Width = 1;     // 1-50 dots
  std::vector<int> Dashes;    // dash, gap, dash ... in pattern bits; empty: solid
  std::int32_t DashBit = 1;   // dots per pattern bit, 1-64
  double PrintedDot = 0;      // sheet millimetres per dot of a printed pen (Width 1-500); 0: the head's dot
  bool operator==(const Pen&) const = default;
};

// The sink's own number of a pen.
using PenId = std::uint32_t;

// A stroked line from From to To.
struct Segment {
  Vec From, To;
  PenId Pen = 0;
};

// A stroked arc of an ellipse: Shape maps the unit circle onto the ellipse
// (its centre at (e, f)); the arc runs from the unit circle's angle Start by
// Sweep (radians, negative clockwise), or all round when Full.
struct EllipseArc {
  Transform Shape;
  double Start = 0, Sweep = 0;
  bool Full = false;
  PenId Pen = 0;
};

struct Dot {
  Vec At;
  std::int32_t Color = 0;
};

// A line of text. Along is the base line's direction and Up the characters'
// upright direction, as the frame maps the text's own unit vectors.
struct Label {
  Vec Start, End, Along, Up;
  double Height = 0;
  std::int32_t Color = 0;
  std::string Font;  // UTF-8; empty: the picture's own
  std::string Text;  // UTF-8
  double Width = 0;        // of a full-width character, as Height is given; 0: as high
  double Spacing = 0;      // between characters, as Height is given
  bool Vertical = false;   // characters one below the other
};

// An image-insertion text: the frame the image takes, corners from its
// insertion point anticlockwise in the image's own orientation, and the
// image's name.
struct ImageFrame {
  std::array<Vec, 4> Corners;
  std::int32_t Color = 0;
  std::string Name;  // UTF-8
};

// The width of a UTF-8 text in ems, as the pictures set a text whose font
// they do not measure: an ASCII character 0.6 of its height, any other as
// wide as high.
double Ems(std::string_view utf8);
// A UTF-8 text in lines no wider than ems each, broken between characters,
// after the last mark (such as "、") of a full line where there is one in
// its last half.
std::vector<std::string> WrapInEms(std::string_view utf8, double ems, std::string_view mark = {});

// Where an image frame's name goes: centred on At (on its base line), Height
// high, the base line along Along: as large as fits a tenth of the frame's
// height and eight tenths of its width (ASCII taken as 0.6 of the height
// wide, any other character as wide as high).
struct PlacedName {
  Vec At, Along;
  double Height = 0;
};
PlacedName NameOf(const ImageFrame& frame);

// A filled quadrilateral (a solid; a triangle repeats a corner).
struct Fill {
  std::array<Vec, 4> Corners;
  std::int32_t Color = 0;
};

enum class Group { Block, Dimension, Guide };
struct GroupStart {
  Group Kind = Group::Block;
};
struct GroupEnd {};

using Primitive = std::variant<Segment, EllipseArc, Dot, Label, ImageFrame, Fill, GroupStart, GroupEnd>;

// Whether every number of a primitive is finite.
bool Finite(const Primitive& primitive);

// A primitive with every coordinate mapped by m (a label's height as its
// upright direction is scaled), its pen and colours as they are.
Primitive Mapped(const Primitive& primitive, const Transform& m);

// A scene or its output past one of its limits; what() says which.
class PictureTooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a scene hands out: its head, then pens and primitives as they are
// met (a pen before the first primitive that uses it).
class SceneSink {
 public:
  virtual ~SceneSink() = default;
  virtual void Begin(const Head& head) = 0;
  virtual PenId AddPen(const Pen& pen) = 0;
  virtual void Add(const Primitive& primitive) = 0;
};

}  // namespace zorvik::render
