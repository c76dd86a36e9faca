#include "app/Preview.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <utility>

#include "app/Messages.hpp"
#include "text/Encoding.hpp"

namespace zorvik::app {
namespace {

using Clock = std::chrono::steady_clock;

// Pixels around the sheet, and under it for the lines of the foot (the
// drawings left out, the labels that overrun) and the status line.
constexpr int kMargin = 8;
constexpr int kStatusRoom = 24;
constexpr int kFootText = 12;
constexpr int kFootLine = 16;
constexpr std::size_t kMostFootLines = 4;
// The marks of selected cells: the list's highlight blue, three dots wide.
constexpr std::int32_t kMarkColor = 0xD77800;
constexpr std::int32_t kMarkWidth = 3;
// A cause reads at this many pixels high.
constexpr double kCausePixels = 11;
// The zoom: a notch of the wheel, and the most.
constexpr double kZoomStep = 1.25;
constexpr double kMostZoom = 400;
// The detail a cell's drawing is read at: grid steps across its cell's
// larger side, two a pixel, a power of two within these.
constexpr double kLeastDetail = 64;
constexpr double kMostDetail = 16384;

bool SameIndex(const std::optional<index::IndexSettings>& x, const std::optional<index::IndexSettings>& y) {
  if (x.has_value() != y.has_value()) return false;
  if (!x) return true;
  const index::IndexSettings &a = *x, &b = *y;
  return a.Folder == b.Folder && a.Drawings == b.Drawings && a.Paper == b.Paper && a.Grid == b.Grid && a.Label == b.Label && a.TextType == b.TextType && a.Scheme == b.Scheme &&
         a.Embed == b.Embed && a.Version == b.Version;
}

// Lines of a text no wider than width pixels at kFootText, broken after a
// 、 where one is near.
std::vector<std::string> Wrapped(const std::string& utf8, double width) {
  return render::WrapInEms(utf8, std::max(1.0, width / kFootText), "、");
}

}  // namespace

Preview::Preview(ui::PreviewPane& pane, ui::ListBox& list, std::function<index::IndexSettings()> settings)
    : pane_(pane), list_(list), settings_(std::move(settings)) {
  pane_.Draw = [this](render::SceneSink& sink) { Draw(sink); };
  pane_.OnClick = [this](int x, int y, ui::ClickKeys keys) { Click(x, y, keys); };
  pane_.OnDoubleClick = [this](int x, int y) { DoubleClick(x, y); };
  pane_.OnHover = [this](int x, int y) { Hover(x, y); };
  pane_.OnLeave = [this] { Leave(); };
  pane_.OnWheel = [this](int x, int y, double notches, ui::ClickKeys) { Wheel(x, y, notches); };
  pane_.OnDrag = [this](int dx, int dy) { Drag(dx, dy); };
  pane_.OnTick = [this] { Tick(); };
  loader_ = std::make_unique<index::DrawingLoader>([this] { pane_.Wake(); });
}

void Preview::Changed() {
  if (dirty_) return;
  dirty_ = true;
  pane_.Wake();
}

void Preview::Tick() {
  const Clock::time_point start = Clock::now();
  if (dirty_) Follow();
  TakeRead();
  if (pane_.Width() != shownWidth_ || pane_.Height() != shownHeight_) Refit();
  PaintPending(start + PaintSlice);
}

// The controls as they are now, read once: the index they describe and the
// list's selection.
void Preview::Follow() {
  dirty_ = false;
  Shown now;
  try {
    index::IndexSettings settings = settings_();
    if (settings.Grid.HasCells()) now.Settings = std::move(settings);
  } catch (const std::exception&) {
    // A control without a choice yet (before the window is shown).
  }
  now.Selected = list_.SelectedIndexes();
  if (!SameIndex(now.Settings, shown_.Settings)) {
    shown_ = std::move(now);
    LayOut();
    WantDrawings();
    pane_.Repaint();
    drawn_ = false;
    ShowStatus();
    return;
  }
  if (now.Selected == shown_.Selected) return;
  // The selection alone: the cells whose mark came or went, painted again.
  std::vector<int> changed;
  std::set_symmetric_difference(now.Selected.begin(), now.Selected.end(), shown_.Selected.begin(),
                                shown_.Selected.end(), std::back_inserter(changed));
  shown_.Selected = std::move(now.Selected);
  for (const int k : changed)
    if (k >= 0 && static_cast<std::size_t>(k) < layout_.Cells.size()) pending_.push_back(static_cast<std::size_t>(k));
}

void Preview::LayOut() {
  if (!shown_.Settings) {
    layout_ = {};
    pending_.clear();
    return;
  }
  ++layouts_;
  layout_ = index::LayOutIndex(*shown_.Settings, [this](const std::filesystem::path& path, const std::string&) {
    const auto found = drawings_.find(path);
    return found == drawings_.end() ? nullptr : found->second;
  });
  frame_ = FitFrame();
  pending_.clear();
  if (hovered_ && *hovered_ >= layout_.Cells.size()) hovered_.reset();
}

// The cells' drawings at the detail their cells need at this zoom, those in
// view first; the loader forgets the others.
void Preview::WantDrawings() {
  std::vector<index::DrawingLoader::Wanted> inView, outOfView;
  const double fitScale = std::hypot(frame_.a, frame_.b) / zoom_;
  const int width = pane_.Width(), height = pane_.Height();
  for (const index::LaidOutCell& cell : layout_.Cells) {
    const ui::Bounds px = PixelsOf(cell.Image, 0);
    const bool visible = px.Width > 0 && px.Height > 0 && px.Left < width && px.Top < height;
    const double pixels = std::max(cell.Image.Width, cell.Image.Height) * (visible ? fitScale * zoom_ : fitScale);
    const double detail = std::clamp(std::exp2(std::ceil(std::log2(std::max(1.0, 2 * pixels)))), kLeastDetail,
                                     kMostDetail);
    index::DrawingLoader::Wanted wanted{cell.Path, cell.Drawing, {detail, shown_.Settings->Version}};
    (visible ? inView : outOfView).push_back(std::move(wanted));
  }
  inView.insert(inView.end(), std::make_move_iterator(outOfView.begin()), std::make_move_iterator(outOfView.end()));
  // The drawings no longer listed are forgotten here as there.
  std::erase_if(drawings_, [&](const auto& entry) {
    return std::none_of(inView.begin(), inView.end(), [&](const auto& w) { return w.Path == entry.first; });
  });
  loader_->Want(std::move(inView));
}

// The drawings read since the last tick: the layout made again with them,
// and the cells that show something else now painted again.
void Preview::TakeRead() {
  std::vector<index::DrawingLoader::Read> read = loader_->Take();
  if (read.empty() || !shown_.Settings) return;
  for (auto& [path, drawing] : read) drawings_[path] = std::move(drawing);
  const index::IndexLayout before = std::move(layout_);
  const std::vector<std::size_t> waiting = std::move(pending_);
  LayOut();
  pending_ = waiting;
  for (std::size_t k = 0; k < layout_.Cells.size() && k < before.Cells.size(); ++k) {
    const index::LaidOutCell &now = layout_.Cells[k], &was = before.Cells[k];
    if (now.Printed != was.Printed || now.Shows != was.Shows) pending_.insert(pending_.begin(), k);
  }
  ShowStatus();
}

void Preview::Refit() {
  shownWidth_ = pane_.Width();
  shownHeight_ = pane_.Height();
  frame_ = FitFrame();
  pending_.clear();
  pane_.Repaint();
  drawn_ = false;
  if (shown_.Settings) WantDrawings();
}

void Preview::PaintPending(Clock::time_point until) {
  if (!drawn_) return;
  // Each cell once, the first queued last.
  while (!pending_.empty()) {
    const std::size_t k = pending_.back();
    pending_.pop_back();
    if (std::find(pending_.begin(), pending_.end(), k) != pending_.end()) continue;
    if (k < layout_.Cells.size()) PaintCell(k);
    if (Clock::now() >= until) break;
  }
  if (!pending_.empty()) pane_.Wake();
}

void Preview::PaintCell(std::size_t k) {
  const ui::Bounds pixels = PixelsOf(layout_.Cells[k].Bounds, kMarkWidth);
  if (pixels.Width <= 0 || pixels.Height <= 0) return;
  pane_.PaintOver(pixels, [&](render::SceneSink& sink) {
    const index::ReplayOptions options = Options();
    index::ReplayHead(layout_, options, sink);
    index::ReplayGuide(layout_, options, sink);
    index::ReplayCell(layout_, k, options, sink);
    Marks(sink);
  });
}

index::ReplayOptions Preview::Options() const {
  index::ReplayOptions options;
  options.Frame = frame_;
  options.Dot = std::max(layout_.Sheet.Width, layout_.Sheet.Height) / 1000 * std::hypot(frame_.a, frame_.b) / zoom_;
  options.FitLabels = true;
  options.LeastCauseHeight = kCausePixels;
  options.Cause = NotShownCause;
  return options;
}

void Preview::Draw(render::SceneSink& sink) {
  drawn_ = true;
  if (!shown_.Settings) return;
  const Clock::time_point until = Clock::now() + PaintSlice;
  const index::ReplayOptions options = Options();
  index::ReplayHead(layout_, options, sink);
  index::ReplayGuide(layout_, options, sink);
  // The cells that do not fit in the slice wait for the next ticks.
  pending_.clear();
  std::vector<std::size_t> later;
  for (std::size_t k = 0; k < layout_.Cells.size(); ++k) {
    // Zoomed in, the cells out of view are not drawn at all.
    const ui::Bounds pixels = PixelsOf(layout_.Cells[k].Bounds, kMarkWidth);
    if (pixels.Width <= 0 || pixels.Height <= 0) continue;
    if (Clock::now() < until || layout_.Cells[k].Shows != index::CellShows::Drawing)
      index::ReplayCell(layout_, k, options, sink);
    else
      later.push_back(k);
  }
  pending_.assign(later.rbegin(), later.rend());
  Marks(sink);
  Foot(sink);
  if (!pending_.empty()) pane_.Wake();
}

// The cells of the drawings selected in the list.
void Preview::Marks(render::SceneSink& sink) const {
  std::optional<render::PenId> mark;
  for (const int k : shown_.Selected) {
    if (k < 0 || static_cast<std::size_t>(k) >= layout_.Cells.size()) continue;
    if (!mark) mark = sink.AddPen({kMarkColor, kMarkWidth, {}, 1});
    const std::array<render::Vec, 4> corners = index::CornersOf(layout_.Cells[static_cast<std::size_t>(k)].Bounds, frame_);
    for (int i = 0; i < 4; ++i) sink.Add(render::Segment{corners[i], corners[(i + 1) % 4], *mark});
  }
}

// Under the sheet: the drawings left out, and the labels that run past
// their cells, wrapped to the pane's width.
void Preview::Foot(render::SceneSink& sink) const {
  const std::vector<std::string> lines = FootLines();
  double y = pane_.Height() - kStatusRoom - kMargin - static_cast<double>(lines.size() - 1) * kFootLine;
  for (const std::string& line : lines) {
    const render::Vec at{static_cast<double>(kMargin), y};
    sink.Add(render::Label{at, {at.x + render::Ems(line) * kFootText, at.y}, {1, 0}, {0, -1}, static_cast<double>(kFootText),
                           0x0000C0, "", line});
    y += kFootLine;
  }
}

std::vector<std::string> Preview::FootLines() const {
  std::vector<std::string> lines;
  const double width = std::max(1, pane_.Width() - 2 * kMargin);
  if (!layout_.LeftOut.empty())
    for (std::string& line : Wrapped(LeftOutLine(layout_.LeftOut), width)) lines.push_back(std::move(line));
  std::vector<std::string> overrun;
  for (const index::LaidOutCell& cell : layout_.Cells)
    if (cell.LabelOverruns) overrun.push_back(cell.Drawing);
  if (!overrun.empty())
    for (std::string& line : Wrapped(OverrunLine(overrun), width)) lines.push_back(std::move(line));
  if (lines.size() > kMostFootLines) {
    lines.resize(kMostFootLines);
    lines.back() += "…";
  }
  return lines;
}

render::Transform Preview::FitFrame() const {
  const index::Area& sheet = layout_.Sheet;
  const int foot = kStatusRoom + static_cast<int>(FootLines().size()) * kFootLine;
  const double width = std::max(1, pane_.Width() - 2 * kMargin);
  const double height = std::max(1, pane_.Height() - 2 * kMargin - foot);
  double scale = std::min(width / sheet.Width, height / sheet.Height);
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
  // The sheet's centre at the centre of the room above the foot, y
  // downwards; then zoomed about that centre and moved by the pan.
  const double x = kMargin + width / 2, y = kMargin + height / 2;
  const double s = scale * zoom_;
  return {s, 0, 0, -s, x + pan_.x - (sheet.Left + sheet.Width / 2) * s, y + pan_.y + (sheet.Bottom + sheet.Height / 2) * s};
}

ui::Bounds Preview::PixelsOf(const index::Area& area, int margin) const {
  const std::array<render::Vec, 4> corners = index::CornersOf(area, frame_);
  double left = corners[0].x, right = left, top = corners[0].y, bottom = top;
  for (const render::Vec& c : corners) {
    left = std::min(left, c.x), right = std::max(right, c.x);
    top = std::min(top, c.y), bottom = std::max(bottom, c.y);
  }
  const auto clamp = [&](double v, int most) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(most))); };
  const int l = clamp(std::floor(left) - margin, pane_.Width()), r = clamp(std::ceil(right) + margin + 1, pane_.Width());
  const int t = clamp(std::floor(top) - margin, pane_.Height()), b = clamp(std::ceil(bottom) + margin + 1, pane_.Height());
  return {l, t, r - l, b - t};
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
  Changed();
  Tick();
}

void Preview::DoubleClick(int x, int y) {
  const auto cell = CellAt(x, y);
  if (!cell || cell == zoomedCell_) return FitSheet();
  // The cell's bounds fill the room, centred.
  const index::Area& b = layout_.Cells[*cell].Bounds;
  const double fitScale = std::hypot(frame_.a, frame_.b) / zoom_;
  const double roomWidth = std::max(1, pane_.Width() - 2 * kMargin);
  const double roomHeight = std::max(1, pane_.Height() - 2 * kMargin - kStatusRoom);
  zoom_ = std::clamp(std::min(roomWidth / (b.Width * fitScale), roomHeight / (b.Height * fitScale)), 1.0, kMostZoom);
  pan_ = {};
  frame_ = FitFrame();
  const render::Vec centre = frame_({b.Left + b.Width / 2, b.Bottom + b.Height / 2});
  pan_ = {kMargin + roomWidth / 2 - centre.x, kMargin + roomHeight / 2 - centre.y};
  zoomedCell_ = cell;
  Refit();
}

void Preview::FitSheet() {
  zoom_ = 1;
  pan_ = {};
  zoomedCell_.reset();
  Refit();
}

void Preview::Wheel(int x, int y, double notches) {
  const double zoom = std::clamp(zoom_ * std::pow(kZoomStep, notches), 1.0, kMostZoom);
  if (zoom == zoom_) return;
  // The point under the mouse stays where it is.
  const double det = frame_.Determinant();
  if (!(det != 0)) return;
  const double px = x - frame_.e, py = y - frame_.f;
  const render::Vec at{(frame_.d * px - frame_.c * py) / det, (frame_.a * py - frame_.b * px) / det};
  zoom_ = zoom;
  frame_ = FitFrame();
  const render::Vec now = frame_(at);
  pan_ = {pan_.x + x - now.x, pan_.y + y - now.y};
  if (zoom_ == 1) pan_ = {};
  zoomedCell_.reset();
  Refit();
}

void Preview::Drag(int dx, int dy) {
  if (zoom_ == 1) return;
  pan_ = {pan_.x + dx, pan_.y + dy};
  Refit();
}

bool Preview::Settle(std::chrono::milliseconds timeout) {
  const Clock::time_point until = Clock::now() + timeout;
  for (;;) {
    Tick();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) return false;
    if (!loader_->WaitUntilIdle(left)) return false;
    Tick();
    // Until the pane draws the whole picture, no cell waits for a part.
    if (!dirty_ && (pending_.empty() || !drawn_) && layout_.NotRead == 0) return true;
    if (layout_.NotRead > 0 && loader_->WaitUntilIdle(std::chrono::milliseconds{0})) {
      Tick();
      if (layout_.NotRead > 0 && loader_->Take().empty() && Clock::now() >= until) return false;
    }
  }
}

void Preview::Hover(int x, int y) {
  const auto cell = CellAt(x, y);
  if (cell == hovered_) return;
  hovered_ = cell;
  ShowStatus();
}

void Preview::Leave() {
  hovered_.reset();
  ShowStatus();
}

void Preview::ShowStatus() {
  if (hovered_ && *hovered_ < layout_.Cells.size())
    pane_.SetStatus(Describe(layout_.Cells[*hovered_]));
  else if (shown_.Settings)
    pane_.SetStatus(EmbedStatus(shown_.Settings->Embed));
  else
    pane_.SetStatus("");
}

std::string Preview::Describe(const index::LaidOutCell& cell) const {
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
