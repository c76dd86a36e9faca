#include "app/Preview.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <utility>

#include "app/Messages.hpp"
#include "sys/Files.hpp"
#include "text/Encoding.hpp"

namespace zorvik::app {
namespace {

// Pixels around the sheet, and under it for the line of drawings left out
// and the status line.
constexpr int kMargin = 8;
constexpr int kFoot = 40;
constexpr int kFootText = 12;
// The marks of selected cells: the list's highlight blue, three pixels wide.
constexpr std::int32_t kMarkColor = 0xD77800;
constexpr std::int32_t kMarkWidth = 3;
// A full look at the drawings' files every this many ticks (about a second),
// so that a drawing saved again shows as it is now.
constexpr int kTicksBetweenLooks = 20;

bool SameIndex(const index::IndexSettings& a, const index::IndexSettings& b) {
  return a.Folder == b.Folder && a.Drawings == b.Drawings && a.Paper == b.Paper && a.Grid == b.Grid &&
         a.Label == b.Label && a.TextType == b.TextType && a.Scheme == b.Scheme &&
         a.Embed == b.Embed;
}

}  // namespace

bool Preview::Shown::operator==(const Shown& other) const {
  if (Settings.has_value() != other.Settings.has_value() || Selected != other.Selected) return false;
  return !Settings || SameIndex(*Settings, *other.Settings);
}

Preview::Preview(ui::PreviewPane& pane, ui::ListBox& list, std::function<index::IndexSettings()> settings)
    : pane_(pane), list_(list), settings_(std::move(settings)) {
  pane_.Draw = [this](render::SceneSink& sink) { Draw(sink); };
  pane_.OnClick = [this](int x, int y, ui::ClickKeys keys) { Click(x, y, keys); };
  pane_.OnHover = [this](int x, int y) { Hover(x, y); };
  pane_.OnTick = [this] { Tick(); };
}

Preview::Shown Preview::Now() const {
  Shown now;
  try {
    index::IndexSettings settings = settings_();
    if (settings.Grid.HasCells()) now.Settings = std::move(settings);
  } catch (const std::exception&) {
    // A control without a choice yet (before the window is shown).
  }
  for (int i = 0; i < list_.Count(); ++i) now.Selected.push_back(list_.Selected(i));
  return now;
}

render::Transform Preview::FrameFor(const index::Area& sheet) const {
  const double width = std::max(1, pane_.Width() - 2 * kMargin);
  const double height = std::max(1, pane_.Height() - 2 * kMargin - kFoot);
  double scale = std::min(width / sheet.Width, height / sheet.Height);
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
  // The sheet's centre at the centre of the room above the foot, y downwards.
  const double x = kMargin + width / 2, y = kMargin + height / 2;
  return {scale, 0, 0, -scale, x - (sheet.Left + sheet.Width / 2) * scale, y + (sheet.Bottom + sheet.Height / 2) * scale};
}

void Preview::Tick() {
  Shown now = Now();
  static_assert(kTicksBetweenLooks > 0);
  const bool look = ++ticks_ % kTicksBetweenLooks == 0;
  const bool resized = pane_.Width() != shownWidth_ || pane_.Height() != shownHeight_;
  bool changed = !(now == shown_) || resized;
  if (changed) shown_ = std::move(now);
  if (!shown_.Settings) {
    layout_ = {};
    if (changed) pane_.Repaint();
    return;
  }
  const index::IndexSettings& settings = *shown_.Settings;
  if (changed || look) {
    const index::IndexLayout before = std::move(layout_);
    layout_ = index::LayOutIndex(settings, drawings_);
    // A drawing changed on disk since it was read counts as not read.
    changed = changed || layout_.NotRead != before.NotRead;
  }

  // A slice of reading: the drawings the picture lacks, until the time is up.
  if (layout_.NotRead > 0) {
    const auto end = std::chrono::steady_clock::now() + ReadSlice;
    for (const index::SceneCell& cell : layout_.Cells) {
      if (cell.Shows != index::CellShows::NotRead) continue;
      drawings_.Read(settings.Folder / sys::NativePath(cell.Drawing), cell.Drawing);
      changed = true;
      if (std::chrono::steady_clock::now() >= end) break;
    }
    layout_ = index::LayOutIndex(settings, drawings_);
  }
  if (look) {
    std::vector<std::filesystem::path> listed;
    for (const std::string& drawing : settings.Drawings) listed.push_back(settings.Folder / sys::NativePath(drawing));
    drawings_.KeepOnly(listed);
  }
  if (!changed) return;
  shownWidth_ = pane_.Width();
  shownHeight_ = pane_.Height();
  frame_ = FrameFor(layout_.Sheet);
  pane_.Repaint();
  if (hovered_ && *hovered_ >= layout_.Cells.size()) hovered_.reset();
  pane_.SetStatus(hovered_ ? Describe(layout_.Cells[*hovered_]) : EmbedStatus(settings.Embed));
}

void Preview::Draw(render::SceneSink& sink) {
  if (!shown_.Settings) return;
  const index::IndexSettings& settings = *shown_.Settings;
  frame_ = FrameFor(index::CentredSheet(settings.Paper.Width, settings.Paper.Height));
  render::SceneSink& whole = sink;
  index::IndexSceneOptions options;
  options.Frame = frame_;
  options.Cause = NotShownCause;
  layout_ = index::DrawIndexScene(settings, drawings_, options, whole);

  // The cells of the drawings selected in the list.
  std::optional<render::PenId> mark;
  for (std::size_t k = 0; k < layout_.Cells.size() && k < shown_.Selected.size(); ++k) {
    if (!shown_.Selected[k]) continue;
    if (!mark) mark = whole.AddPen({kMarkColor, kMarkWidth, {}, 1});
    const index::Area& b = layout_.Cells[k].Bounds;
    const std::array<render::Vec, 4> corners = index::CornersOf(b, frame_);
    for (int i = 0; i < 4; ++i) whole.Add(render::Segment{corners[i], corners[(i + 1) % 4], *mark});
  }

  // The drawings left out, under the sheet.
  if (!layout_.LeftOut.empty()) {
    const index::Area& sheet = layout_.Sheet;
    const render::Vec start = frame_({sheet.Left, sheet.Bottom});
    const std::string line = LeftOutLine(layout_.LeftOut);
    const render::Vec at{start.x, start.y + kFootText + 4};
    whole.Add(render::Label{at, {at.x + 0.6 * kFootText * static_cast<double>(line.size()), at.y}, {1, 0}, {0, -1},
                            static_cast<double>(kFootText), 0x0000C0, "", line});
  }
}

std::optional<std::size_t> Preview::CellAt(int x, int y) const {
  const double det = frame_.Determinant();
  if (!(det != 0)) return std::nullopt;
  // The frame turned back: pane pixels to sheet millimetres.
  const double px = x + 0.5 - frame_.e, py = y + 0.5 - frame_.f;
  const double sx = (frame_.d * px - frame_.c * py) / det, sy = (frame_.a * py - frame_.b * px) / det;
  for (std::size_t k = 0; k < layout_.Cells.size(); ++k) {
    const index::Area& b = layout_.Cells[k].Bounds;
    if (sx >= b.Left && sx < b.Left + b.Width && sy > b.Bottom && sy <= b.Bottom + b.Height) return k;
  }
  return std::nullopt;
}

void Preview::Click(int x, int y, ui::ClickKeys keys) {
  const auto cell = CellAt(x, y);
  if (!cell || static_cast<int>(*cell) >= list_.Count()) return;
  const int k = static_cast<int>(*cell);
  if (keys.Shift) {
    const int from = anchor_ >= 0 && anchor_ < list_.Count() ? anchor_ : k;
    for (int i = 0; i < list_.Count(); ++i) {
      const bool inRun = i >= std::min(from, k) && i <= std::max(from, k);
      if (inRun)
        list_.SetSelected(i, true);
      else if (!keys.Ctrl)
        list_.SetSelected(i, false);
    }
  } else if (keys.Ctrl) {
    list_.SetSelected(k, !list_.Selected(k));
    anchor_ = k;
  } else {
    for (int i = 0; i < list_.Count(); ++i) list_.SetSelected(i, i == k);
    anchor_ = k;
  }
  list_.SetItemIndex(k);
  Tick();
}

void Preview::Hover(int x, int y) {
  const auto cell = CellAt(x, y);
  if (cell == hovered_) return;
  hovered_ = cell;
  if (cell)
    pane_.SetStatus(Describe(layout_.Cells[*cell]));
  else if (shown_.Settings)
    pane_.SetStatus(EmbedStatus(shown_.Settings->Embed));
}

std::string Preview::Describe(const index::SceneCell& cell) const {
  switch (cell.Shows) {
    case index::CellShows::Drawing:
      return DrawingStatus(cell.Drawing, index::PaperNameOf(cell.Printed->PaperCode), cell.Printed->Scale);
    case index::CellShows::Problem:
      return text::SjisToUtf8(cell.Drawing) + "：" + NotShownCause(*cell.Problem);
    case index::CellShows::NotRead:
      break;
  }
  return NotReadStatus(cell.Drawing);
}

}  // namespace zorvik::app
