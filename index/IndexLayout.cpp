#include "index/IndexLayout.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "index/IndexBudget.hpp"
#include "index/IndexDrawing.hpp"
#include "render/Pens.hpp"
#include "render/Scene.hpp"
#include "sys/Files.hpp"
#include "text/Encoding.hpp"

namespace zorvik::index {
namespace {

// The label as the scene of the index draws it, in sheet millimetres.
render::Label LabelOf(const jww::Text& text, const jww::Document& index) {
  struct : render::SceneSink {
    void Begin(const render::Head&) override {}
    render::PenId AddPen(const render::Pen&) override { return 0; }
    void Add(const render::Primitive& p) override {
      if (const auto* l = std::get_if<render::Label>(&p)) label = *l;
    }
    render::Label label;
  } made;
  render::DrawText(text, index, {}, made);
  return made.label;
}

// A cause is set with characters about this wide for their height, ASCII
// at 0.6 of that.
constexpr double kEm = 1.0;

double Ems(std::string_view utf8) { return std::max(render::Ems(utf8), 1.0); }

// The lines of a cause set in area a (scale: picture units per millimetre):
// one line when it reads at least least high there, else lines of that
// height, broken between characters, as many as the lower 70 % of the area
// holds (the last cut short with "…").
std::vector<std::string> CauseLines(const std::string& cause, const Area& a, double scale, double least) {
  const double single = std::min(a.Height / 12, a.Width / std::max<double>(1, static_cast<double>(cause.size()) * 0.6)) * scale;
  if (!(least > 0) || single >= least || !(scale > 0)) return {cause};
  const double height = least / scale;  // millimetres
  const double room = a.Width * 0.9 / (height * kEm);
  const auto most = static_cast<std::size_t>(std::max(1.0, std::floor(a.Height * 0.3 / (height * 1.3)) + 1));
  std::vector<std::string> lines = render::WrapInEms(cause, room);
  if (lines.size() > most) {
    lines.resize(most);
    lines.back() += "…";
  }
  return lines;
}

render::Vec Unit(render::Vec v) {
  const double length = std::hypot(v.x, v.y);
  return length > 0 ? render::Vec{v.x / length, v.y / length} : v;
}

}  // namespace

IndexLayout LayOutIndex(const IndexSettings& settings, const CellSource& source) {
  jww::Document doc;
  SetUpIndexDocument(settings, doc);
  const Paper& paper = settings.Paper;
  const std::vector<Cell> cells = LayOutCells(doc, paper.Width, paper.Height, settings.Grid, settings.Label, settings.TextType, settings.Drawings);
  IndexLayout layout;
  layout.Sheet = CentredSheet(paper.Width, paper.Height);
  layout.Background = doc.Colors.empty() ? 0xFFFFFF : doc.Colors[0].ScreenColor;
  layout.Ink = doc.Colors.size() > 1 ? doc.Colors[1].ScreenColor : 0;
  layout.Palette = render::PaletteOf(doc);
  layout.Grid = GridCells(paper.Width, paper.Height, settings.Grid);
  layout.LeftOut = LeftOutDrawings(settings);
  IndexBudget budget(cells.size());
  for (const Cell& cell : cells) {
    LaidOutCell& shown = layout.Cells.emplace_back();
    shown.Drawing = cell.Drawing;
    shown.Path = settings.Folder / sys::NativePath(cell.Drawing);
    shown.Bounds = cell.Bounds;
    shown.Image = cell.ImageArea;
    shown.Label = LabelOf(cell.Label, doc);
    shown.LabelOverruns = cell.Label.EndX > cell.Bounds.Left + cell.Bounds.Width;
    shown.Printed = source(shown.Path, cell.Drawing);
    if (!shown.Printed) {
      ++layout.NotRead;
      continue;
    }
    if (shown.Printed->Problem) {
      shown.Shows = CellShows::Problem;
      shown.Problem = shown.Printed->Problem;
      continue;
    }
    if (auto refused = budget.Take(shown.Printed->Cost)) {
      shown.Shows = CellShows::Problem;
      shown.Problem = NotEmbedded{cell.Drawing, std::move(*refused)};
      continue;
    }
    shown.Shows = CellShows::Drawing;
    shown.Placement = jww::PlacementOf(FitSheet(shown.Printed->Sheet, cell.ImageArea));
  }
  return layout;
}

void ReplayHead(const IndexLayout& layout, const ReplayOptions& options, render::SceneSink& sink) {
  sink.Begin({{layout.Sheet.Width, layout.Sheet.Height}, layout.Background, options.Frame, options.Dot});
}

// The edges of every cell of the grid, a cell at a time, row by row from the
// top left.
void ReplayGuide(const IndexLayout& layout, const ReplayOptions& options, render::SceneSink& sink) {
  if (!options.Guide) return;
  const render::PenId pen = sink.AddPen({GuideColor(layout.Background), 1, {}, 1});
  sink.Add(render::GroupStart{render::Group::Guide});
  for (const Area& b : layout.Grid) {
    const std::array<render::Vec, 4> corners = CornersOf(b, options.Frame);
    for (int i = 0; i < 4; ++i) sink.Add(render::Segment{corners[i], corners[(i + 1) % 4], pen});
  }
  sink.Add(render::GroupEnd{});
}

void ReplayCell(const IndexLayout& layout, std::size_t k, const ReplayOptions& options, render::SceneSink& sink) {
  const LaidOutCell& cell = layout.Cells.at(k);
  const render::Transform& m = options.Frame;
  render::Label label = cell.Label;
  if (options.FitLabels && cell.LabelOverruns) {
    // Squeezed to end where the image area does, the inset before the edge.
    label.End.x = cell.Image.Left + cell.Image.Width;
  }
  sink.Add(render::Mapped(label, m));
  if (cell.Shows == CellShows::Drawing) {
    sink.Add(render::GroupStart{render::Group::Block});
    cell.Printed->Picture->Replay(m * cell.Placement, sink, layout.Palette);
    sink.Add(render::GroupEnd{});
    return;
  }
  // The image area's frame with the drawing's name, and the cause beneath
  // it when there is one.
  const Area& a = cell.Image;
  sink.Add(render::ImageFrame{CornersOf(a, m), layout.Ink, text::SjisToUtf8(cell.Drawing)});
  if (!cell.Problem) return;
  if (!options.Cause) return;
  const std::string cause = options.Cause(*cell.Problem);
  const render::Vec along = m.Linear({1, 0}), up = m.Linear({0, 1});
  const double scale = std::hypot(up.x, up.y);
  // As wide as the frame, a twelfth of its height at most; or wrapped.
  const std::vector<std::string> lines = CauseLines(cause, a, scale, options.LeastCauseHeight);
  const double height = lines.size() > 1 ? options.LeastCauseHeight / scale
                                         : std::min(a.Height / 12, a.Width / std::max<double>(1, static_cast<double>(cause.size()) * 0.6));
  double y = a.Bottom + a.Height * 0.3;
  for (const std::string& line : lines) {
    const double end = lines.size() > 1 ? a.Left + a.Width * 0.05 + Ems(line) * kEm * height : a.Left + a.Width * 0.95;
    sink.Add(render::Label{m({a.Left + a.Width * 0.05, y}), m({end, y}), Unit(along), Unit(up), height * scale,
                           layout.Ink, "", line});
    y -= height * 1.3;
  }
}

void ReplayIndex(const IndexLayout& layout, const ReplayOptions& options, render::SceneSink& sink) {
  ReplayHead(layout, options, sink);
  ReplayGuide(layout, options, sink);
  for (std::size_t k = 0; k < layout.Cells.size(); ++k) ReplayCell(layout, k, options, sink);
}

std::array<render::Vec, 4> CornersOf(const Area& a, const render::Transform& m) {
  return {m({a.Left, a.Bottom}), m({a.Left + a.Width, a.Bottom}), m({a.Left + a.Width, a.Bottom + a.Height}),
          m({a.Left, a.Bottom + a.Height})};
}

std::int32_t GuideColor(std::int32_t background) {
  std::int32_t color = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int channel = (background >> shift) & 0xFF;
    color |= (channel + (0x80 - channel) / 4) << shift;
  }
  return color;
}

std::string PaperNameOf(std::int32_t paperCode) {
  for (const Paper& paper : Papers())
    if (paper.Code == paperCode) {
      std::string name(paper.Name);
      if (!name.empty() && (name.back() == 'L' || name.back() == 'P')) name.pop_back();
      return name;
    }
  return {};
}

}  // namespace zorvik::index
