// The scene of a drawing: what a picture of it draws, whatever the picture
// is made of (an SVG file, the window's preview).
//
// A scene is what Jw_cad's screen shows with the whole sheet in view: the
// sheet on its background colour, then every entity of the entity list in
// list order, in the screen colours of the drawing's pen table. Entities on
// hidden layers and temporary points are left out, as on the screen. Block
// insertions are drawn in place: the definition's entities with the
// insertion's move, turn and scale applied to their coordinates, between a
// group's start and end.
//
// Coordinates are the drawing's sheet millimetres (the origin at the sheet's
// centre, y upwards, whatever the scale of the layer groups) mapped by the
// frame the caller gives: the identity, or for instance the turn of y
// downwards that SVG wants. Widths and dash lengths are Jw_cad's screen
// dots; a picture chooses how long a dot is.
//
// Insertions multiply. The scene is made a primitive at a time and handed
// to a sink as it is made, so memory stays that of one primitive, and the
// entities met in block definitions are counted before each is drawn: past
// SceneOptions::MaxBlockEntities the scene stops with PictureTooLarge.
// When the definitions neither insert each other nor nest past the limit,
// the count is known before anything is made, and the scene is refused then.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "jww/BlockWalk.hpp"
#include "jww/Document.hpp"
#include "jww/Entities.hpp"
#include "jww/PaperCodes.hpp"

namespace zorvik::render {

using jww::Transform;
using jww::Vec;

// A sheet's width and height in millimetres, centred on the origin.
using Sheet = jww::SheetSize;

// A pen of the drawing: a COLORREF colour (red + 256 green + 65536 blue),
// a width in screen dots and a dash pattern.
struct Pen {
  std::int32_t Color = 0;
  std::int32_t Width = 1;     // 1-50 dots
  std::vector<int> Dashes;    // dash, gap, dash ... in pattern bits; empty: solid
  std::int32_t DashBit = 1;   // dots per pattern bit, 1-64
  bool operator==(const Pen&) const = default;
};

// A stroked line from From to To.
struct Segment {
  Vec From, To;
  std::size_t Pen = 0;  // into the scene's pens
};

// A stroked arc of an ellipse: Shape maps the unit circle onto the ellipse
// (its centre at (e, f)); the arc runs from the unit circle's angle Start by
// Sweep (radians, negative clockwise), or all round when Full.
struct EllipseArc {
  Transform Shape;
  double Start = 0, Sweep = 0;
  bool Full = false;
  std::size_t Pen = 0;
};

// A point, drawn as a small dot of its colour.
struct Dot {
  Vec At;
  std::int32_t Color = 0;
};

// A line of text: its base line from Start to End (the bottom of the
// characters), Along the base line's direction and Up the characters'
// upright direction (the text's own unit vectors as the frame maps them),
// Height the characters' height.
struct Label {
  Vec Start, End, Along, Up;
  double Height = 0;
  std::int32_t Color = 0;
  std::string Font;  // UTF-8; empty: the picture's own
  std::string Text;  // UTF-8
};

// An image-insertion text: the frame the image takes, corners from its
// insertion point anticlockwise in the image's own orientation, and the
// image's name.
struct ImageFrame {
  std::array<Vec, 4> Corners;
  std::int32_t Color = 0;
  std::string Name;  // UTF-8
};

// A filled quadrilateral (a solid; a triangle repeats a corner).
struct Fill {
  std::array<Vec, 4> Corners;
  std::int32_t Color = 0;
};

// The parts of one entity, or a block insertion's members, between a start
// and an end; or a guide that a picture shows but no drawing holds (the
// cells of an index), for a picture to draw lightly.
enum class Group { Block, Dimension, Guide };
struct GroupStart {
  Group Kind = Group::Block;
};
struct GroupEnd {};

using Primitive = std::variant<Segment, EllipseArc, Dot, Label, ImageFrame, Fill, GroupStart, GroupEnd>;

// What the scene hands out, in order: its head, then pens and primitives as
// they are met (a pen before the first primitive that uses it).
class SceneSink {
 public:
  virtual ~SceneSink() = default;
  virtual void Head(const Sheet& sheet, std::int32_t background) = 0;
  virtual void NewPen(const Pen& pen) = 0;  // numbered 0, 1, ... as handed out
  virtual void Add(const Primitive& primitive) = 0;
};

struct SceneOptions {
  // The sheet to draw instead of the one of the header's paper code (the
  // index drawing's own paper, which the code names only to the next larger
  // standard sheet).
  std::optional<render::Sheet> Sheet;
  // Maps sheet millimetres to the picture's coordinates.
  Transform Frame;
  // Entities met in block definitions over all insertions, drawn or not
  // (a member whose picture is empty still costs time).
  std::size_t MaxBlockEntities = jww::kMaxExpandedEntities;
  // The document whose pen tables colour the entities (an index drawing
  // that carries the drawing); nullptr: the drawing's own.
  const jww::Document* PenTables = nullptr;
};

// A scene past one of its limits; what() says which.
class PictureTooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the scene left out: list entries pointing nowhere, and insertions
// of missing blocks, of blocks being drawn (a cycle), past the nesting limit
// or with a placement that is not finite. A primitive whose numbers are not
// all finite is handed out all the same: each picture leaves out what it
// cannot draw.
struct SceneReport {
  std::size_t Primitives = 0;  // handed out, groups aside
  std::size_t Skipped = 0;
};

// The sheet the scene of doc shows.
render::Sheet SheetOf(const jww::Document& doc, const SceneOptions& options);

// The entities met in block definitions over all the drawing's shown
// insertions, or nothing when the definitions loop or nest past the limit
// (then only the count while drawing holds). Held at
// kMaxExpandedEntities + 1.
std::optional<std::uint64_t> BlockEntities(const jww::Document& doc, const jww::BlockWalk& walk);

// Refuses with PictureTooLarge, before anything is drawn, a scene whose
// block insertions are known to stand for more than MaxBlockEntities.
void CheckBlockEntities(const jww::Document& doc, const jww::BlockWalk& walk, const SceneOptions& options);

// Makes the scene of doc into sink; walk is the walk over doc's definitions.
SceneReport DrawScene(const jww::Document& doc, const jww::BlockWalk& walk, const SceneOptions& options,
                      SceneSink& sink);

}  // namespace zorvik::render
