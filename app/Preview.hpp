// The preview pane's logic: what it shows of the index the controls describe,
// and what the mouse does on it.
//
// The pane shows the scene of the index (index/IndexScene.hpp) fitted into
// it with a margin, the sheet on its background, the drawings' cells marked
// where the list selects them, and under the sheet the drawings that the
// grid leaves out. It follows the controls by looking at them on every tick
// of the pane's timer, and asks for a new picture when what it shows has
// changed. Drawings are read on the ticks as well, a slice at a time: on each
// tick those the picture lacks, until the slice's time is up (one drawing at
// least), so the window keeps answering between them however many there are.
// A click on a cell selects its drawing in the list as a click on the list
// would (Ctrl adds or takes away, Shift selects a run from the last click);
// the status line names the drawing under the mouse, with its sheet and scale.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "index/DrawingCache.hpp"
#include "index/IndexScene.hpp"
#include "index/IndexSettings.hpp"
#include "render/Scene.hpp"
#include "ui/Controls.hpp"

namespace zorvik::app {

class Preview {
 public:
  // settings: the index the controls describe now.
  Preview(ui::PreviewPane& pane, ui::ListBox& list, std::function<index::IndexSettings()> settings);

  // Follows the controls, and reads what the picture lacks.
  void Tick();
  // The picture of what the controls describe, as last followed.
  void Draw(render::SceneSink& sink);
  void Click(int x, int y, ui::ClickKeys keys);
  void Hover(int x, int y);

  // The cell under the pane's pixel, as last drawn.
  std::optional<std::size_t> CellAt(int x, int y) const;
  const index::IndexLayout& Layout() const { return layout_; }
  const index::DrawingCache& Drawings() const { return drawings_; }
  // The time a tick may spend reading drawings (one is read all the same).
  std::chrono::milliseconds ReadSlice{30};

 private:
  struct Shown {
    std::optional<index::IndexSettings> Settings;  // nothing: a grid without cells, or none yet
    std::vector<bool> Selected;
    bool operator==(const Shown& other) const;
  };
  Shown Now() const;
  // The map of the index's sheet into the pane.
  render::Transform FrameFor(const index::Area& sheet) const;
  std::string Describe(const index::SceneCell& cell) const;

  ui::PreviewPane& pane_;
  ui::ListBox& list_;
  std::function<index::IndexSettings()> settings_;
  index::DrawingCache drawings_;
  Shown shown_;
  index::IndexLayout layout_;
  render::Transform frame_;
  int shownWidth_ = -1, shownHeight_ = -1;
  int anchor_ = -1;  // the cell of the last click without Shift
  int ticks_ = 0;
  std::optional<std::size_t> hovered_;
};

}  // namespace zorvik::app
