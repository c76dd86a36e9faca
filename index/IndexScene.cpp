/*
 * Turns index settings and a cache of drawings into a layout of cells, and draws that layout into
 * a sink as primitives. MakeIndexTexts builds the labels and the grid, LayOut gives each cell its
 * state from the cache, and IndexSceneMaker then draws cell by cell. Position k means the same
 * cell in the texts' cells, the label texts, the grid and the layout, so these lists must keep one
 * order. Drawing can still turn a cell from Drawing to Problem, so the layout is final only after
 * Make.
 */
#include "index/IndexScene.hpp"

#include <algorithm>
#include <cmath>

#include "index/IndexDrawing.hpp"
#include "sys/Files.hpp"
#include "text/Encoding.hpp"

namespace zorvik::index {
namespace {

using render::Primitive;
using render::SceneSink;

std::string Utf8(const std::string& sjis) { return text::SjisToUtf8(sjis); }

// The index document with its default tables and the cells' labels alone.
struct IndexTexts {
  jww::Document Doc;
  std::vector<Cell> Cells;
  std::vector<Area> Grid;  // every cell of the grid, row by row from the top left
  Area Sheet;
};

IndexTexts MakeIndexTexts(const IndexSettings& settings) {
  IndexTexts texts;
  SetUpIndexDocument(settings, texts.Doc);
  texts.Sheet = CentredSheet(settings.Paper.Width, settings.Paper.Height);
  texts.Cells = LayOutCells(texts.Doc, settings.Paper.Width, settings.Paper.Height, settings.Grid, settings.Label,
                            settings.TextType, settings.Drawings);
  // Label k must stand at Texts[k], since Make draws it by that position.
  for (const Cell& cell : texts.Cells) texts.Doc.Texts.push_back(cell.Label);
  const double width = texts.Sheet.Width / settings.Grid.Columns, height = texts.Sheet.Height / settings.Grid.Rows;
  for (std::int32_t row = 0; row < settings.Grid.Rows; ++row)
    for (std::int32_t column = 0; column < settings.Grid.Columns; ++column)
      texts.Grid.push_back({texts.Sheet.Left + column * width, texts.Sheet.Bottom + texts.Sheet.Height - (row + 1) * height,
                            width, height});
  return texts;
}

IndexLayout LayOut(const IndexSettings& settings, const IndexTexts& texts, const DrawingCache& drawings) {
  IndexLayout layout;
  layout.Sheet = texts.Sheet;
  layout.Background = texts.Doc.Colors.empty() ? 0xFFFFFF : texts.Doc.Colors[0].ScreenColor;
  layout.LeftOut = LeftOutDrawings(settings);
  for (std::size_t k = 0; k < texts.Cells.size(); ++k) {
    const Cell& cell = texts.Cells[k];
    SceneCell& shown = layout.Cells.emplace_back();
    shown.Drawing = cell.Drawing;
    shown.Bounds = texts.Grid[k];
    shown.Image = cell.ImageArea;
    // The path must be built as ReadIndexDrawings builds it, or the drawing is not found. Printed
    // is a borrowed pointer, so the layout must not be used after the cached drawing is gone.
    shown.Printed = drawings.Find(settings.Folder / sys::NativePath(cell.Drawing));
    if (!shown.Printed) {
      // Shows keeps its default, NotRead, and Frame later draws the name without a cause.
      ++layout.NotRead;
    } else if (shown.Printed->Problem) {
      shown.Shows = CellShows::Problem;
      shown.Problem = shown.Printed->Problem;
    } else {
      shown.Shows = CellShows::Drawing;
    }
  }
  return layout;
}

class IndexSceneMaker {
 public:
  IndexSceneMaker(IndexTexts& texts, const IndexSceneOptions& options, SceneSink& sink)
      : texts_(texts), options_(options), sink_(sink) {}

  render::SceneReport Make(IndexLayout& layout) {
    const render::Transform& m = options_.Frame;
    sink_.Begin({{layout.Sheet.Width, layout.Sheet.Height}, layout.Background, m});
    Guide(layout);

    // Cell by cell, its label and then its drawing, as an index that
    // embeds its drawings holds them.
    std::size_t budget = options_.MaxBlockEntities;
    for (std::size_t k = 0; k < layout.Cells.size(); ++k) {
      SceneCell& cell = layout.Cells[k];
      render::DrawText(texts_.Doc.Texts[k], texts_.Doc, m, sink_);
      ++report_.Primitives;
      // A refused cell takes nothing from the budget, so a smaller drawing after it may still fit.
      // With a budget of 100 and cells of 60, 50 and 30, the second is refused at 40 left and the
      // third is drawn, leaving 10. The cause names the whole limit, not what was left.
      if (cell.Shows == CellShows::Drawing && cell.Printed->BlockEntities > budget) {
        cell.Shows = CellShows::Problem;
        cell.Problem = NotEmbedded{cell.Drawing, IndexTooManyEntities{options_.MaxBlockEntities}};
      }
      if (cell.Shows != CellShows::Drawing) {
        Frame(cell);
        continue;
      }
      const PrintedDrawing& printed = *cell.Printed;
      budget -= static_cast<std::size_t>(printed.BlockEntities);
      render::SceneOptions scene;
      // The product applies the placement first, taking the drawing's sheet into the cell's image
      // area, and then the frame, taking index millimetres into the picture.
      scene.Frame = m * jww::PlacementOf(FitSheet(printed.Sheet, cell.Image));
      // The budget has already paid for this count, so the drawing gets exactly its own number as
      // its limit.
      scene.MaxBlockEntities = static_cast<std::size_t>(printed.BlockEntities);
      scene.PenTables = &texts_.Doc;
      sink_.Add(render::GroupStart{render::Group::Block});
      Add(render::DrawEntities(*printed.Document, *printed.Walk, scene, sink_));
      sink_.Add(render::GroupEnd{});
    }
    return report_;
  }

 private:
  void Add(const render::SceneReport& part) {
    report_.Primitives += part.Primitives;
    report_.Skipped += part.Skipped;
  }

  void Emit(const Primitive& primitive) {
    sink_.Add(primitive);
    ++report_.Primitives;
  }

  // The edges of every cell of the grid, a cell at a time, row by row
  // from the top left: the cells that hold a drawing first.
  void Guide(const IndexLayout& layout) {
    const render::Transform& m = options_.Frame;
    const render::PenId pen = sink_.AddPen({GuideColor(layout.Background), 1, {}, 1});
    sink_.Add(render::GroupStart{render::Group::Guide});
    for (const Area& b : texts_.Grid) {
      // The modulo joins the fourth corner back to the first. Neighbouring cells each draw their
      // common edge, so a grid of 3 by 2 makes 24 segments.
      const std::array<jww::Vec, 4> corners = CornersOf(b, m);
      for (int i = 0; i < 4; ++i) Emit(render::Segment{corners[i], corners[(i + 1) % 4], pen});
    }
    sink_.Add(render::GroupEnd{});
  }

  // The image area's frame with the drawing's name, and the cause beneath
  // it when there is one.
  void Frame(const SceneCell& cell) {
    const render::Transform& m = options_.Frame;
    const Area& a = cell.Image;
    const std::int32_t color = GuideInk();
    Emit(render::ImageFrame{CornersOf(a, m), color, Utf8(cell.Drawing)});
    if (!cell.Problem || !options_.Cause) return;
    const std::string cause = options_.Cause(*cell.Problem);
    // As wide as the frame, a twelfth of its height at most.
    const double height = std::min(a.Height / 12, a.Width / std::max<double>(1, static_cast<double>(cause.size()) * 0.6));
    const double y = a.Bottom + a.Height * 0.3;
    const jww::Vec along = m.Linear({1, 0}), up = m.Linear({0, 1});
    const double scale = std::hypot(up.x, up.y);
    const auto unit = [](jww::Vec v) {
      const double length = std::hypot(v.x, v.y);
      // A zero vector is returned as it is, to avoid dividing by its length.
      return length > 0 ? jww::Vec{v.x / length, v.y / length} : v;
    };
    Emit(render::Label{m({a.Left + a.Width * 0.05, y}), m({a.Left + a.Width * 0.95, y}), unit(along), unit(up),
                       height * scale, color, "", cause});
  }

  // The ink of the frames: the labels' colour, that of pen 1.
  std::int32_t GuideInk() const {
    return texts_.Doc.Colors.size() > 1 ? texts_.Doc.Colors[1].ScreenColor : 0;
  }

  IndexTexts& texts_;  // its entity list lent to one label at a time
  const IndexSceneOptions& options_;
  SceneSink& sink_;
  render::SceneReport report_;
};

}  // namespace

// Applies no block entity budget, so a cell reported here as Drawing may come back from
// DrawIndexScene as Problem.
IndexLayout LayOutIndex(const IndexSettings& settings, const DrawingCache& drawings) {
  return LayOut(settings, MakeIndexTexts(settings), drawings);
}

std::array<jww::Vec, 4> CornersOf(const Area& a, const jww::Transform& m) {
  return {m({a.Left, a.Bottom}), m({a.Left + a.Width, a.Bottom}), m({a.Left + a.Width, a.Bottom + a.Height}),
          m({a.Left, a.Bottom + a.Height})};
}

void ReadIndexDrawings(const IndexSettings& settings, DrawingCache& drawings) {
  // The drawings left out are those at the end of the list: with 10 drawings on a grid of 3 by 2,
  // the first 6 are read.
  const std::size_t cells = settings.Drawings.size() - LeftOutDrawings(settings).size();
  for (std::size_t k = 0; k < cells; ++k)
    drawings.Read(settings.Folder / sys::NativePath(settings.Drawings[k]), settings.Drawings[k]);
}

IndexLayout DrawIndexScene(const IndexSettings& settings, const DrawingCache& drawings,
                           const IndexSceneOptions& options, render::SceneSink& sink, render::SceneReport* report) {
  IndexTexts texts = MakeIndexTexts(settings);
  IndexLayout layout = LayOut(settings, texts, drawings);
  const render::SceneReport made = IndexSceneMaker(texts, options, sink).Make(layout);
  if (report) *report = made;
  return layout;
}

std::int32_t GuideColor(std::int32_t background) {
  std::int32_t color = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    // The division truncates towards zero, and the result stays between the channel and 0x80, so
    // it never spills into the next channel. White's 255 gives 255 - 31 = 224, and black's 0 gives
    // 32.
    const int channel = (background >> shift) & 0xFF;
    color |= (channel + (0x80 - channel) / 4) << shift;
  }
  return color;
}

// Several papers share a code, and the first in list order wins: code 0 belongs to A0 landscape
// and A1 portrait, and gives "A0".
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
