#include "render/Scene.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <unordered_map>

#include "jww/ImageText.hpp"
#include "render/Pens.hpp"
#include "text/Encoding.hpp"

namespace zorvik::render {
namespace {

using jww::Attributes;

constexpr double kPi = std::numbers::pi;

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y}; }
double Length(Vec a) { return std::hypot(a.x, a.y); }
Vec Direction(double radians) { return {std::cos(radians), std::sin(radians)}; }

// Shift-JIS to UTF-8; ASCII is the same in both.
std::string Utf8(std::string_view sjis) {
  if (std::all_of(sjis.begin(), sjis.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(sjis);
  return text::SjisToUtf8(sjis);
}

[[noreturn]] void TooManyBlockEntities(const SceneOptions& options) {
  throw PictureTooLarge("its block insertions stand for more than " + std::to_string(options.MaxBlockEntities) +
                        " entities");
}

class SceneMaker {
 public:
  SceneMaker(const jww::Document& doc, const jww::BlockWalk& walk, const SceneOptions& options, SceneSink& sink)
      : doc_(doc),
        walk_(walk),
        options_(options),
        pens_(options.PenTables ? *options.PenTables : doc, options.PaletteColors, options.Look),
        sink_(sink) {}

  SceneReport Make() {
    const std::size_t count = jww::EntitiesOf(doc_);
    for (std::size_t i = 0; i < count; ++i) {
      const bool found = jww::VisitEntity(doc_, doc_.EntityList[i], [&](const auto& record) {
        if (jww::OnShownLayer(doc_, record.Attr)) Draw(record, options_.Frame);
      });
      if (!found) ++report_.Skipped;
    }
    return report_;
  }

 private:
  void Emit(const Primitive& primitive) {
    sink_.Add(primitive);
    if (!std::holds_alternative<GroupStart>(primitive) && !std::holds_alternative<GroupEnd>(primitive))
      ++report_.Primitives;
  }

  // The sink's pen of a colour number and line type, asked for once.
  PenId PenFor(const Attributes& attr) {
    auto [at, added] = penNumbers_.try_emplace(attr.PenColor << 8 | attr.PenStyle, 0);
    if (added) at->second = sink_.AddPen(pens_.Stroke(attr));
    return at->second;
  }

 public:

  // m maps the entity's coordinates to the picture's.
  void Draw(const jww::Line& line, const Transform& m) { DrawLine(line, line.Attr, m); }

  void DrawLine(const jww::Line& line, const Attributes& attr, const Transform& m) {
    Emit(Segment{m({line.StartX, line.StartY}), m({line.EndX, line.EndY}), PenFor(attr)});
  }

  // An arc of a circle or an ellipse: the centre, the radius along the major
  // axis, the minor axis as Flatness times the radius, the major axis turned
  // by TiltAngle; StartAngle and ArcAngle are angles of the ellipse's
  // parameter, all in radians.
  void Draw(const jww::Arc& arc, const Transform& m) {
    const Transform shape = jww::ShapeOf(arc);
    const bool full = arc.FullCircle != 0 || std::abs(arc.ArcAngle) >= 2 * kPi;
    Emit(EllipseArc{m * shape, arc.StartAngle, arc.ArcAngle, full, PenFor(arc.Attr)});
  }

  void Draw(const jww::Point& point, const Transform& m) { DrawPoint(point, point.Attr, m); }

  void DrawPoint(const jww::Point& point, const Attributes& attr, const Transform& m) {
    if (point.Temporary != 0) return;
    Emit(Dot{m({point.X, point.Y}), pens_.Color(attr)});
  }

  void Draw(const jww::Text& text, const Transform& m) { DrawText(text, text.Attr, m); }

 private:

  void DrawText(const jww::Text& t, const Attributes& attr, const Transform& m) {
    if (jww::IsImageText(t.Text)) return DrawImageFrame(t, attr, m);
    const double angle = t.Angle * kPi / 180.0;
    const Vec along = m.Linear(Direction(angle)), up = m.Linear(Direction(angle + kPi / 2));
    const double height = std::abs(t.SizeY) * Length(up);
    // A font name of Windows' vertical fonts, "@" before the name, sets the
    // text vertically.
    Emit(Label{m({t.StartX, t.StartY}), m({t.EndX, t.EndY}), along, up, height, pens_.Color(attr), Font(t.FontName),
               Utf8(t.Text), std::abs(t.SizeX) * Length(along), std::abs(t.Spacing) * Length(along),
               !t.FontName.empty() && t.FontName[0] == '@'});
  }

  // An image-insertion text "^@BM" name "," width ["," height ...]: the image
  // lies on the text's start point, width (and height, or the proportions of
  // a landscape A sheet) in sheet millimetres, turned with the text.
  void DrawImageFrame(const jww::Text& t, const Attributes& attr, const Transform& m) {
    const jww::ImageTextParts parts = jww::ParseImageText(t.Text);
    const std::vector<double>& numbers = parts.Numbers;
    const double width = !numbers.empty() && numbers[0] > 0 ? numbers[0] : 100.0;
    const double height = numbers.size() > 1 && numbers[1] > 0 ? numbers[1] : width / std::numbers::sqrt2;
    const double angle = t.Angle * kPi / 180.0;
    const Vec origin{t.StartX, t.StartY};
    const Vec across = width * Direction(angle), up = height * Direction(angle + kPi / 2);
    Emit(ImageFrame{{m(origin), m(origin + across), m(origin + across + up), m(origin + up)},
                    pens_.Color(attr),
                    Utf8(parts.Image)});
  }

  // A dimension: its line and its value, and for the dimensions of the
  // SXF mode its extension lines and end points as well. A part without a
  // colour of its own takes the dimension's.
  void Draw(const jww::Dimension& dim, const Transform& m) {
    const auto own = [&](const Attributes& part) { return part.PenColor != 0 ? part : dim.Attr; };
    Emit(GroupStart{Group::Dimension});
    DrawLine(dim.Line, own(dim.Line.Attr), m);
    DrawText(dim.Text, own(dim.Text.Attr), m);
    if (dim.SxfMode != 0) {
      for (const jww::Line* aux : {&dim.AuxLine1, &dim.AuxLine2})
        if (aux->StartX != aux->EndX || aux->StartY != aux->EndY) DrawLine(*aux, own(aux->Attr), m);
      for (const jww::Point* aux : {&dim.AuxPoint1, &dim.AuxPoint2, &dim.AuxPoint3, &dim.AuxPoint4})
        DrawPoint(*aux, own(aux->Attr), m);
    }
    Emit(GroupEnd{});
  }

  // Solids are filled quadrilaterals with the corners in the order start,
  // end, second, third point, round the edge that starts at start and ends
  // at end; colour 10 marks a solid with a colour value of its own.
  void Draw(const jww::Solid& solid, const Transform& m) {
    Emit(Fill{{m({solid.StartX, solid.StartY}), m({solid.EndX, solid.EndY}), m({solid.Point2X, solid.Point2Y}),
               m({solid.Point3X, solid.Point3Y})},
              solid.Attr.PenColor == 10 ? pens_.Own(solid.Color) : pens_.Color(solid.Attr)});
  }

  // The definition's members in place, unless it is missing, already being
  // drawn (a cycle) or past the nesting limit: the drawing's own stack goes
  // no deeper than that limit.
  void Draw(const jww::BlockInsert& insert, const Transform& m) {
    const auto def = walk_.Find(insert.BlockNumber);
    const Transform placed = m * jww::PlacementOf(insert);
    if (!def || std::find(path_.begin(), path_.end(), *def) != path_.end() || path_.size() >= jww::kMaxBlockNesting ||
        !placed.Finite()) {
      ++report_.Skipped;
      return;
    }
    const jww::BlockDefinition& definition = doc_.BlockDefs[*def];
    path_.push_back(*def);
    Emit(GroupStart{Group::Block});
    for (std::size_t k = 0; k < jww::MembersOf(definition); ++k) {
      if (blockEntities_ >= options_.MaxBlockEntities) TooManyBlockEntities(options_);
      ++blockEntities_;
      const bool found =
          jww::VisitEntity(definition, definition.EntityList[k], [&](const auto& record) { Draw(record, placed); });
      if (!found) ++report_.Skipped;
    }
    Emit(GroupEnd{});
    path_.pop_back();
  }

  // The font of a text, in UTF-8, found once per name.
  const std::string& Font(const std::string& sjis) {
    auto [at, added] = fonts_.try_emplace(sjis);
    if (added) at->second = Utf8(sjis);
    return at->second;
  }

  const jww::Document& doc_;
  const jww::BlockWalk& walk_;
  const SceneOptions& options_;
  const Pens pens_;
  SceneSink& sink_;
  std::unordered_map<std::uint32_t, PenId> penNumbers_;  // colour number, line type -> pen
  std::unordered_map<std::string, std::string> fonts_;
  std::vector<std::size_t> path_;  // definitions being drawn, outermost first
  std::size_t blockEntities_ = 0;
  SceneReport report_;
};

}  // namespace

render::Sheet SheetOf(const jww::Document& doc, const SceneOptions& options) {
  if (options.Sheet) return *options.Sheet;
  const jww::SheetSize paper = jww::SheetOfPaperCode(doc.Header.PaperSize);
  return {paper.Width, paper.Height};
}

std::optional<std::uint64_t> BlockEntities(const jww::Document& doc, const jww::BlockWalk& walk) {
  // Exact when the definitions neither loop nor nest past the limit.
  if (!walk.Bounded()) return std::nullopt;
  std::uint64_t entities = 0;
  for (std::size_t i = 0; i < jww::EntitiesOf(doc); ++i) {
    const jww::EntityRef& ref = doc.EntityList[i];
    if (ref.Kind != jww::entBlock) continue;
    jww::VisitEntity(doc, ref, [&](const auto& record) {
      if constexpr (std::is_same_v<std::decay_t<decltype(record)>, jww::BlockInsert>) {
        if (!jww::OnShownLayer(doc, record.Attr)) return;
        if (const auto def = walk.Find(record.BlockNumber)) entities = jww::AddExpanded(entities, walk.Expanded(*def));
      }
    });
  }
  return entities;
}

void CheckBlockEntities(const jww::Document& doc, const jww::BlockWalk& walk, const SceneOptions& options) {
  if (const auto entities = BlockEntities(doc, walk); entities && *entities > options.MaxBlockEntities)
    TooManyBlockEntities(options);
}

SceneReport DrawScene(const jww::Document& doc, const jww::BlockWalk& walk, const SceneOptions& options,
                      SceneSink& sink) {
  CheckBlockEntities(doc, walk, options);
  const bool printed = options.Look != Look::Screen;
  sink.Begin({SheetOf(doc, options), printed || doc.Colors.empty() ? 0xFFFFFF : doc.Colors[0].ScreenColor,
              options.Frame});
  return SceneMaker(doc, walk, options, sink).Make();
}

SceneReport DrawEntities(const jww::Document& doc, const jww::BlockWalk& walk, const SceneOptions& options,
                         SceneSink& sink) {
  CheckBlockEntities(doc, walk, options);
  return SceneMaker(doc, walk, options, sink).Make();
}

void DrawText(const jww::Text& text, const jww::Document& penTables, const Transform& frame, SceneSink& sink) {
  static const jww::Document none;
  static const jww::BlockWalk noBlocks(none);
  SceneOptions options;
  options.Frame = frame;
  options.PenTables = &penTables;
  SceneMaker(none, noBlocks, options, sink).Draw(text, frame);
}

}  // namespace zorvik::render
