// Zoom and pan in the preview pane of the real window, under Wine or on
// Windows: the window at 1920 x 1200, twenty drawings of about 1 MB in a
// 5 x 4 index on A1, all shown; then through the pane's own messages eight
// wheel notches in over a cell, ten drags, eight notches out, each frame
// timed from its message to the pane painted whole (slices included).
// Prints the median and the longest frame, the longest stall of the message
// loop through them, and the time from the last notch in until the cells in
// view are drawn at their new detail (read again, finer, off the window's
// thread). A figure is printed only when it measured what it names: the
// zoom is the notches' zoom, about the cell under the mouse; a drag moves
// the picture by the mouse's move; the cells in view were read at least
// that much finer. A benchmark, not a test: nothing here fails on a figure.
//
//   tools/wine-run build/win64-release/bench/pane-zoom-bench.exe
//
// The last line, "row: ...", holds the figures for bench/run-pane-bench.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "PaneBench.hpp"
#include "app/MainWindow.hpp"
#include "gui/TestPlatform.hpp"

namespace {

using namespace zorvik;
using namespace zorvik::bench;

constexpr int kCount = 20;
constexpr long long kEntities = 15'000;
constexpr int kNotches = 8;
constexpr int kDrags = 10;

int Refuse(const char* what) {
  std::fprintf(stderr, "pane-zoom-bench: %s: no figure\n", what);
  return 1;
}

// The detail each cell in view was read at, by cell.
std::map<std::size_t, double> DetailInView(const app::Preview& preview, int width, int height) {
  std::map<std::size_t, double> details;
  for (const auto& [cell, points] : CellPixels(preview, width, height, 8)) {
    const index::LaidOutCell& laidOut = preview.Layout().Cells[cell];
    details[cell] = laidOut.Printed ? laidOut.Printed->Reading.Detail : 0;
  }
  return details;
}

}  // namespace

int main() {
  if (const int made = MakeDrawingsIfAsked(); made >= 0) return made;
  WindowsTempFolder folder("pane-zoom-bench");
  index::IndexSettings settings;
  settings.Folder = folder.path();
  settings.Paper = *index::PaperNamed("A1L");
  settings.Grid = {5, 4};
  settings.Drawings = MakeDrawings(folder.path(), kCount, kEntities);
  if (settings.Drawings.empty()) return Refuse("the drawings could not be written");
  const double bytes = static_cast<double>(std::filesystem::file_size(folder.path() / settings.Drawings[0]));

  StallProbe probe;
  test::TestPlatform platform;
  platform.SetProgramPath(folder.path() / "zorvik.exe");
  platform.SetUserSettingsFolder(folder.path() / "user");
  platform.SetApplicationTitle("Zorvik");
  app::MainWindow window(platform);
  platform.ShowMainWindow();
  SetWindowPos(platform.MainHandle(), nullptr, 0, 0, 1920, 1200, SWP_NOZORDER);
  app::Preview& preview = window.PreviewOf();
  const HWND pane = platform.Handle("previewPane");
  if (!pane) return Refuse("the pane not found");
  window.SetSettings(settings);
  if (!PumpUntil([&] { return AllShown(preview, pane, kCount); }, std::chrono::minutes{2}))
    return Refuse("the cells were not all shown");
  RECT client{};
  GetClientRect(pane, &client);
  const int width = client.right, height = client.bottom;
  const std::map<std::size_t, double> fitDetail = DetailInView(preview, width, height);
  if (fitDetail.size() != kCount) return Refuse("not every cell is in view at the sheet's fit");

  // The mouse over the middle of cell 7 (the second row's third).
  const auto pixels = CellPixels(preview, width, height, 2);
  const auto target = pixels.find(7);
  if (target == pixels.end()) return Refuse("cell 7 not found on the pane");
  long sx = 0, sy = 0;
  for (const POINT& p : target->second) sx += p.x, sy += p.y;
  const int mx = static_cast<int>(sx / static_cast<long>(target->second.size()));
  const int my = static_cast<int>(sy / static_cast<long>(target->second.size()));
  const auto painted = [&] { return preview.Pending() == 0 && !GetUpdateRect(pane, nullptr, FALSE); };

  std::vector<double> frames, zoomIn, drags, zoomOut;
  probe.Reset();
  // A notch of the wheel over the mouse's point, until the zoom is the
  // notches' and the picture painted.
  const auto notch = [&](int delta, double expected, std::vector<double>& kind) {
    POINT at{mx, my};
    ClientToScreen(pane, &at);
    const Clock::time_point start = Clock::now();
    PostMessageW(pane, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(at.x, at.y));
    const bool done = PumpUntil([&] { return std::abs(preview.Zoom() - expected) < 1e-9 && painted(); },
                                std::chrono::seconds{20});
    const double ms = Ms(Clock::now() - start);
    frames.push_back(ms);
    kind.push_back(ms);
    return done && preview.CellAt(mx, my) == std::optional<std::size_t>(7);
  };
  double zoom = 1;
  Clock::time_point lastNotch;
  for (int i = 0; i < kNotches; ++i) {
    zoom *= 1.25;
    lastNotch = Clock::now();
    if (!notch(WHEEL_DELTA, zoom, zoomIn)) return Refuse("a notch did not zoom about the mouse");
  }
  // The cells in view read again at least as much finer as the zoom's power
  // of two, and painted so.
  const double finer = std::exp2(std::floor(std::log2(zoom)));
  const auto detailed = [&] {
    if (!painted()) return false;
    const std::map<std::size_t, double> now = DetailInView(preview, width, height);
    if (now.empty()) return false;
    for (const auto& [cell, detail] : now)
      if (detail < std::min(16384.0, fitDetail.at(cell) * finer)) return false;
    return true;
  };
  if (!PumpUntil(detailed, std::chrono::minutes{2})) return Refuse("the cells in view were not read finer");
  const double detailTime = Ms(Clock::now() - lastNotch);
  const std::map<std::size_t, double> zoomedDetail = DetailInView(preview, width, height);

  // Drags: the button pressed, one move past the drag distance, released.
  // The picture moves with the mouse: the cell under each sampled point is
  // the one that was under the point the move came from.
  for (int i = 0; i < kDrags; ++i) {
    const int dx = i % 2 ? -120 : 120, dy = i % 2 ? -60 : 60;
    std::vector<std::pair<POINT, std::optional<std::size_t>>> seen;
    for (int y = 80; y < height - 80; y += 97)
      for (int x = 130; x < width - 130; x += 89) seen.push_back({{x, y}, preview.CellAt(x, y)});
    const int x0 = mx - dx / 2, y0 = my - dy / 2;
    SendMessageW(pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
    const double before = preview.Zoom();
    const Clock::time_point start = Clock::now();
    PostMessageW(pane, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + dx, y0 + dy));
    // The move handled (the pane's picture made stale) and painted again.
    MSG msg;
    const bool done = PumpUntil([&] { return !PeekMessageW(&msg, pane, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE) && painted(); },
                                std::chrono::seconds{20});
    const double ms = Ms(Clock::now() - start);
    frames.push_back(ms);
    drags.push_back(ms);
    SendMessageW(pane, WM_LBUTTONUP, 0, MAKELPARAM(x0 + dx, y0 + dy));
    std::size_t agree = 0, inCells = 0;
    for (const auto& [p, cell] : seen) {
      inCells += cell.has_value();
      agree += cell && preview.CellAt(p.x + dx, p.y + dy) == cell;
    }
    if (!done || preview.Zoom() != before || inCells == 0 || agree * 10 < inCells * 9)
      return Refuse("a drag did not move the picture with the mouse");
  }
  for (int i = 0; i < kNotches; ++i) {
    zoom = i + 1 == kNotches ? 1 : zoom / 1.25;
    if (!notch(-WHEEL_DELTA, zoom, zoomOut)) return Refuse("a notch did not zoom out about the mouse");
  }
  const double stall = probe.Longest();
  PostMessageW(platform.MainHandle(), WM_CLOSE, 0, 0);
  PumpUntil([] { return false; }, std::chrono::milliseconds{200});

  double fitAt = 0, zoomedAt = 0;
  for (const auto& [cell, detail] : fitDetail) fitAt = std::max(fitAt, detail);
  for (const auto& [cell, detail] : zoomedDetail) zoomedAt = std::max(zoomedAt, detail);
  std::printf("%d drawings of %.2f MB, window 1920 x 1200 (pane %d x %d); %d notches in over a cell (zoom %.2f), "
              "%d drags, %d notches out\n",
              kCount, bytes / 1e6, width, height, kNotches, std::pow(1.25, kNotches), kDrags, kNotches);
  std::printf("  frame: median %.1f ms, longest %.1f ms   (target 50 ms)\n", Median(frames),
              *std::max_element(frames.begin(), frames.end()));
  std::printf("    notches in: median %.1f, longest %.1f; drags: median %.1f, longest %.1f; notches out: median %.1f, "
              "longest %.1f ms\n",
              Median(zoomIn), *std::max_element(zoomIn.begin(), zoomIn.end()), Median(drags),
              *std::max_element(drags.begin(), drags.end()), Median(zoomOut),
              *std::max_element(zoomOut.begin(), zoomOut.end()));
  std::printf("  longest stall of the message loop through them: %.1f ms\n", stall);
  std::printf("  cells in view drawn at their new detail (%zu cells, detail %.0f -> %.0f): %.1f ms after the last notch\n",
              zoomedDetail.size(), fitAt, zoomedAt, detailTime);
  std::printf("row: zoom %.1f %.1f %.1f %.1f\n", Median(frames), *std::max_element(frames.begin(), frames.end()), stall,
              detailTime);
  return 0;
}
