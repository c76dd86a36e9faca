// Writes the example drawings of examples/: a few small A4 drawings with
// lines, arcs, circles, texts, solids, dimensions and blocks, made with
// Zorvik's own writer and default drawing settings. Usage: make-examples FOLDER (the folder must exist).
#include <cmath>
#include <cstdio>
#include <exception>
#include <numbers>
#include <string>

#include "index/Generation.hpp"
#include "jww/Driver.hpp"
#include "text/Encoding.hpp"

namespace {

using namespace zorvik;

constexpr double kDegree = std::numbers::pi / 180.0;
const char* const kGothic = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック

// One drawing on an A4 landscape sheet (297 x 210 mm, origin at its centre),
// set up as the generation command sets up an index drawing.
class Sketch {
 public:
  Sketch() {
    jww::ResetDocument(doc_);
    jww::SizeDocumentTables(doc_);
    index::SetDefaultLayers(doc_);
    index::SetDefaultColors(doc_, 0);
    index::SetDefaultLineTypes(doc_);
    index::SetDefaultTextTypes(doc_);
    index::SetDefaultHeaderValues(doc_);
    doc_.Header.PaperSize = index::PaperNamed("A4L")->Code;
    // Drawn at 1:100, as most plans are; coordinates stay sheet millimetres.
    for (auto& group : doc_.LayerGroups) group.Scale = 100.0;
  }

  void Line(double x1, double y1, double x2, double y2, std::uint16_t color = 2, std::uint8_t style = 1) {
    jww::Line line;
    line.Attr = Attr(color, style);
    line.StartX = x1;
    line.StartY = y1;
    line.EndX = x2;
    line.EndY = y2;
    Add(&jww::EntityArrays::Lines, jww::entLine, line);
  }

  void Box(double left, double bottom, double width, double height, std::uint16_t color = 2) {
    Line(left, bottom, left + width, bottom, color);
    Line(left + width, bottom, left + width, bottom + height, color);
    Line(left + width, bottom + height, left, bottom + height, color);
    Line(left, bottom + height, left, bottom, color);
  }

  // An arc from startDegrees, counter-clockwise over sweepDegrees; a sweep
  // of 360 is a full circle.
  void Arc(double cx, double cy, double radius, double startDegrees, double sweepDegrees, std::uint16_t color = 2) {
    jww::Arc arc;
    arc.Attr = Attr(color, 1);
    arc.CenterX = cx;
    arc.CenterY = cy;
    arc.Radius = radius;
    arc.StartAngle = startDegrees * kDegree;
    arc.ArcAngle = sweepDegrees * kDegree;
    arc.Flatness = 1.0;
    arc.FullCircle = sweepDegrees >= 360.0 ? 1 : 0;
    Add(&jww::EntityArrays::Arcs, jww::entArc, arc);
  }

  void Circle(double cx, double cy, double radius, std::uint16_t color = 2) { Arc(cx, cy, radius, 0, 360, color); }

  // A Shift-JIS text whose base line starts at (x, y), in text type 1 to 10.
  void Text(double x, double y, const std::string& sjis, int type = 3) {
    const jww::TextType& tt = doc_.TextTypes.at(static_cast<std::size_t>(type - 1));
    jww::Text text;
    text.Attr = Attr(static_cast<std::uint16_t>(tt.Color), 1);
    text.TextType = type;
    text.SizeX = tt.Width;
    text.SizeY = tt.Height;
    text.Spacing = tt.Spacing;
    text.FontName = kGothic;
    text.Text = sjis;
    text.StartX = x;
    text.StartY = y;
    text.EndX = x + static_cast<double>(sjis.size()) * 0.5 * (tt.Width + tt.Spacing);
    text.EndY = y;
    Add(&jww::EntityArrays::Texts, jww::entText, text);
  }

  // A filled quadrilateral through four corners, in colour number color.
  void Solid(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
             std::uint16_t color = 8) {
    jww::Solid solid;
    solid.Attr = Attr(color, 1);
    solid.StartX = x1, solid.StartY = y1, solid.EndX = x2, solid.EndY = y2;
    solid.Point2X = x3, solid.Point2Y = y3, solid.Point3X = x4, solid.Point3Y = y4;
    Add(&jww::EntityArrays::Solids, jww::entSolid, solid);
  }

  // A horizontal dimension from x1 to x2 measured at height y, its extension
  // lines reaching down to from, its value above the line.
  void Dimension(double x1, double x2, double y, double from, const std::string& value) {
    jww::Dimension dim;
    dim.Attr = Attr(1, 1);
    dim.Line.Attr = Attr(1, 1);
    dim.Line.StartX = x1, dim.Line.StartY = y, dim.Line.EndX = x2, dim.Line.EndY = y;
    const jww::TextType& tt = doc_.TextTypes.at(1);
    dim.Text.Attr = Attr(static_cast<std::uint16_t>(tt.Color), 1);
    dim.Text.TextType = 2;
    dim.Text.SizeX = tt.Width, dim.Text.SizeY = tt.Height, dim.Text.Spacing = tt.Spacing;
    dim.Text.FontName = kGothic;
    dim.Text.Text = value;
    const double length = static_cast<double>(value.size()) * 0.5 * (tt.Width + tt.Spacing);
    dim.Text.StartX = (x1 + x2 - length) / 2, dim.Text.StartY = y + 1;
    dim.Text.EndX = dim.Text.StartX + length, dim.Text.EndY = y + 1;
    for (auto [aux, x] : {std::pair{&dim.AuxLine1, x1}, std::pair{&dim.AuxLine2, x2}}) {
      aux->Attr = Attr(1, 1);
      aux->StartX = x, aux->StartY = from, aux->EndX = x, aux->EndY = y + 2;
    }
    for (auto [point, x] : {std::pair{&dim.AuxPoint1, x1}, std::pair{&dim.AuxPoint2, x2}}) {
      point->Attr = Attr(1, 1);
      point->X = x, point->Y = y, point->Temporary = 1;
    }
    dim.AuxPoint3 = dim.AuxPoint1, dim.AuxPoint4 = dim.AuxPoint2;
    Add(&jww::EntityArrays::Dimensions, jww::entDimension, dim);
  }

  // Starts a block definition: the entities that follow, until EndBlock, go
  // into it, drawn around its own origin.
  void BeginBlock(const std::string& name, std::int32_t number) {
    jww::BlockDefinition& def = doc_.BlockDefs.emplace_back();
    def.Attr = Attr(1, 1);
    def.Name = name;
    def.Number = number;
    def.Referenced = 1;
    block_ = &def;
    doc_.Header.BlockDefCount = static_cast<std::int32_t>(doc_.BlockDefs.size());
  }
  void EndBlock() { block_ = nullptr; }

  void Insert(std::int32_t number, double x, double y, double scale = 1.0, double degrees = 0.0) {
    jww::BlockInsert insert;
    insert.Attr = Attr(1, 1);
    insert.X = x, insert.Y = y, insert.ScaleX = insert.ScaleY = scale, insert.Angle = degrees * kDegree;
    insert.BlockNumber = number;
    Add(&jww::EntityArrays::Blocks, jww::entBlock, insert);
  }

  void Write(const std::string& folder, const std::string& name) {
    std::string error;
    if (!jww::WriteJwwFile(doc_, folder + name, jww::kVersion700, &error)) throw std::runtime_error(error);
  }

 private:
  static jww::Attributes Attr(std::uint16_t color, std::uint8_t style) {
    jww::Attributes attr;
    attr.PenStyle = style;
    attr.PenColor = color;
    return attr;
  }

  // Appends to the drawing, or to the block definition being made.
  template <typename T>
  void Add(std::vector<T> jww::EntityArrays::*array, jww::EntityKind kind, const T& entity) {
    jww::EntityArrays& arrays = block_ ? static_cast<jww::EntityArrays&>(*block_) : doc_;
    arrays.EntityList.push_back({kind, static_cast<std::int32_t>((arrays.*array).size())});
    (arrays.*array).push_back(entity);
    if (block_) {
      block_->EntityCount = static_cast<std::int32_t>(block_->EntityList.size());
    } else {
      doc_.Header.EntityCount = static_cast<std::int32_t>(doc_.EntityList.size());
    }
  }

  jww::Document doc_;
  jww::BlockDefinition* block_ = nullptr;
};

// 平面図: a small house, three rooms, doors swinging on arcs.
void FloorPlan(const std::string& folder) {
  Sketch s;
  s.Box(-100, -60, 200, 120);
  s.Line(0, -60, 0, 60);
  s.Line(0, 0, 100, 0);
  // Doors: a leaf and its swing.
  s.Line(-100, -40, -80, -40, 2);
  s.Arc(-100, -40, 20, 0, 90, 4);
  s.Line(0, 20, 20, 20, 2);
  s.Arc(0, 20, 20, 0, 90, 4);
  s.Line(40, 0, 40, -20, 2);
  s.Arc(40, 0, 20, 270, 90, 4);
  s.Text(-60, 0, "\x8b\x8f\x8a\xd4", 5);           // 居間
  s.Text(40, 30, "\x91\xe4\x8f\x8a", 5);           // 台所
  s.Text(40, -35, "\x90\x51\x8e\xba", 5);          // 寝室
  s.Text(-96, -56, "\x8c\xba\x8a\xd6", 3);         // 玄関
  s.Text(-100, 70, "\x95\xbd\x96\xca\x90\x7d" " 1:100", 7);  // 平面図 1:100
  s.Dimension(-100, 100, -75, -62, "200");
  // A table with four chairs, a block placed in two rooms.
  s.BeginBlock("\x83\x65\x81\x5B\x83\x75\x83\x8B", 1);  // テーブル
  s.Box(-8, -5, 16, 10, 6);
  for (double x : {-4.0, 4.0})
    for (double y : {-7.0, 7.0}) s.Circle(x, y, 2, 6);
  s.EndBlock();
  s.Insert(1, -50, -30);
  s.Insert(1, 70, 35, 0.8, 90);
  s.Write(folder, "\x95\xbd\x96\xca\x90\x7d.jww");  // 平面図.jww
}

// An elevation: ground line, walls, a pitched roof, windows and a round vent.
void Elevation(const std::string& folder) {
  Sketch s;
  s.Line(-130, -70, 130, -70, 1);
  s.Box(-90, -70, 180, 90);
  s.Line(-100, 20, 0, 80);
  s.Line(0, 80, 100, 20);
  s.Line(-100, 20, 100, 20);
  for (double x : {-70.0, -20.0, 30.0}) s.Box(x, -30, 40, 30, 3);
  s.Box(-10, -70, 20, 35, 3);
  s.Circle(0, 45, 8, 6);
  s.Solid(-130, -70, 130, -70, 130, -76, -130, -76, 9);  // the ground
  s.Text(-125, 85, "\x97\xa7\x96\xca\x90\x7d" " South", 7);  // 立面図 South
  s.Write(folder, "elevation.jww");
}

// A site plan: the boundary, the building, trees as circles, a north arrow.
void SitePlan(const std::string& folder) {
  Sketch s;
  s.Box(-130, -90, 260, 180, 5);
  s.Box(-60, -40, 120, 70);
  // A tree, a block placed along both sides of the site.
  s.BeginBlock("tree", 1);
  s.Circle(0, 0, 8, 3);
  s.Line(-3, 0, 3, 0, 3);
  s.Line(0, -3, 0, 3, 3);
  s.EndBlock();
  for (int i = 0; i < 6; ++i) {
    const double x = -110 + 44 * i;
    s.Insert(1, x, 70);
    s.Insert(1, x, -72, 0.75);
  }
  s.Solid(-60, -40, 60, -40, 60, 30, -60, 30, 8);  // the building's footprint
  s.Circle(110, 40, 10, 1);
  s.Line(110, 30, 110, 50, 1);
  s.Line(110, 50, 106, 42, 1);
  s.Line(110, 50, 114, 42, 1);
  s.Text(108, 53, "\x96\x6b", 4);  // 北
  s.Text(-125, 95, "\x94\x7a\x92\x75\x90\x7d" " 1:500", 7);  // 配置図 1:500
  s.Write(folder, "site-plan.jww");
}

// A bolt detail: plate outline, bolt circles with their centre lines.
void Detail(const std::string& folder) {
  Sketch s;
  s.Box(-80, -50, 160, 100);
  for (double x : {-50.0, 50.0})
    for (double y : {-25.0, 25.0}) {
      s.Circle(x, y, 9);
      s.Circle(x, y, 14, 4);
      s.Line(x - 18, y, x + 18, y, 1, 5);
      s.Line(x, y - 18, x, y + 18, 1, 5);
    }
  s.Arc(0, 0, 30, 200, 140, 6);
  s.Dimension(-50, 50, -65, -50, "100");
  s.Text(-80, 60, "\x8f\xda\x8d\xd7\x90\x7d" " A  M16", 6);  // 詳細図 A  M16
  s.Write(folder, "detail-A.jww");
}

// A section: floor slabs, walls, and dashed hidden lines.
void Section(const std::string& folder) {
  Sketch s;
  s.Box(-110, -70, 220, 10);
  s.Box(-110, 10, 220, 10);
  s.Box(-110, -60, 10, 70);
  s.Box(100, -60, 10, 70);
  for (double x = -90; x <= 90; x += 20) s.Line(x, -60, x + 10, -70, 8);
  s.Line(-100, -20, 100, -20, 7, 2);
  s.Arc(0, 20, 100, 0, 180, 6);
  s.Solid(-110, 10, 110, 10, 110, 20, -110, 20, 8);  // the upper slab, cut
  s.Text(-110, 30, "\x92\x66\x96\xca\x90\x7d" " A-A", 7);  // 断面図 A-A
  s.Write(folder, "SECTION.JWW");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make-examples FOLDER\n", stderr);
    return 2;
  }
  try {
    std::string folder = text::Utf8ToSjis(argv[1]).value();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    FloorPlan(folder);
    Elevation(folder);
    SitePlan(folder);
    Detail(folder);
    Section(folder);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-examples: %s\n", e.what());
    return 1;
  }
  return 0;
}
