// The preview pane's logic: what it shows of the index the controls describe,
// and what the mouse does on it.
//
// The pane shows the index's layout (index/IndexLayout.hpp) fitted into it
// with a margin, the drawings' cells marked where the list selects them, and
// under the sheet the drawings that the grid leaves out. It follows the
// controls as they say they changed (Changed): on the next tick it reads
// them once, lays the index out once, and paints what changed. The drawings
// are read off the window's thread (index/DrawingLoader.hpp) at the detail
// their cells need at the pane's zoom; a cell whose drawing arrives is
// painted alone over what is shown, and a repaint draws what it can within
// a slice of time and the rest a cell at a time on the next ticks, so that
// the window answers between them however many drawings there are. Clicks,
// the status line and the marks use the layout that was painted.
//
// The mouse: a click on a cell selects its drawing in the list as a click on
// the list would (Ctrl adds or takes away, Shift selects a run from the last
// click); the status line names the drawing under the mouse, with its sheet
// and scale; the wheel zooms about the mouse, a drag pans, a double click on
// a cell zooms to it, and a double click outside the cells (or on the cell
// zoomed to) fits the sheet again.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "index/DrawingLoader.hpp"
#include "index/IndexLayout.hpp"
#include "index/IndexSettings.hpp"
#include "render/Primitives.hpp"
#include "ui/Controls.hpp"

namespace zorvik::app {

class Preview {
 public:
  // settings: the index the controls describe now.
  Preview(ui::PreviewPane& pane, ui::ListBox& list, std::function<index::IndexSettings()> settings);

  // A control changed: followed on the next tick.
  void Changed();
  // Follows the controls, takes the drawings read, paints what waits.
  void Tick();
  // The whole picture (a slice of it: the cells left are painted on ticks).
  void Draw(render::SceneSink& sink);
  void Click(int x, int y, ui::ClickKeys keys);
  void DoubleClick(int x, int y);
  void Hover(int x, int y);
  void Leave();
  void Wheel(int x, int y, double notches);
  void Drag(int dx, int dy);
  // The whole sheet in view again.
  void FitSheet();

  // The cell under the pane's pixel, as last laid out.
  std::optional<std::size_t> CellAt(int x, int y) const;
  const index::IndexLayout& Layout() const { return layout_; }
  double Zoom() const { return zoom_; }
  // Layouts made so far (one per change of the index).
  std::size_t Layouts() const { return layouts_; }
  // Waits until every drawing wanted is read and painted, ticking; false
  // when that takes longer than timeout. For tests and benchmarks.
  bool Settle(std::chrono::milliseconds timeout = std::chrono::seconds{20});
  // Cells waiting to be painted.
  std::size_t Pending() const { return pending_.size(); }
  // The time a tick or a repaint may spend painting (one cell is painted
  // all the same).
  std::chrono::milliseconds PaintSlice{30};

 private:
  struct Shown {
    std::optional<index::IndexSettings> Settings;  // nothing: a grid without cells, or none yet
    std::vector<int> Selected;
  };
  void Follow();
  void LayOut();
  void TakeRead();
  void WantDrawings();
  void Refit();
  void PaintPending(std::chrono::steady_clock::time_point until);
  // A cell on its own, over what is shown: its part of the sheet, guide and
  // marks, and the cell.
  void PaintCell(std::size_t cell);
  void Marks(render::SceneSink& sink) const;
  void Foot(render::SceneSink& sink) const;
  index::ReplayOptions Options() const;
  // The map of the index's sheet into the pane, at the zoom.
  render::Transform FitFrame() const;
  ui::Bounds PixelsOf(const index::Area& area, int margin) const;
  std::vector<std::string> FootLines() const;
  std::string Describe(const index::LaidOutCell& cell) const;
  void ShowStatus();

  ui::PreviewPane& pane_;
  ui::ListBox& list_;
  std::function<index::IndexSettings()> settings_;
  std::map<std::filesystem::path, std::shared_ptr<const index::CellDrawing>> drawings_;  // as read
  std::unique_ptr<index::DrawingLoader> loader_;
  Shown shown_;
  index::IndexLayout layout_;
  render::Transform frame_;
  double zoom_ = 1;
  render::Vec pan_;  // pixels the zoomed sheet is moved by
  std::optional<std::size_t> zoomedCell_;
  int shownWidth_ = -1, shownHeight_ = -1;
  bool dirty_ = true;
  bool drawn_ = false;  // the pane has drawn the whole picture since the last Repaint
  std::vector<std::size_t> pending_;  // cells to paint, first last
  std::size_t layouts_ = 0;
  int anchor_ = -1;  // the cell of the last click without Shift
  std::optional<std::size_t> hovered_;
};

}  // namespace zorvik::app
