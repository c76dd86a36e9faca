// The preview pane in the real window, maximised, under Wine or on Windows:
// COUNT copies of a drawing of ENTITIES entities (15,000: about 1 MB) listed
// at once. Prints, beside reading the drawings once (as the window reads
// them: at the detail its cells got, on one thread) and one paint of the
// whole picture:
//   - the time until every cell is shown,
//   - the longest stall of the message loop while they load (a thread posts
//     a message every 5 ms and the window's thread notes how late it is),
//   - the idle tick (the pane's timer when nothing changed),
//   - the repaint after a control change (the label moved: until the whole
//     picture is painted again, the slices included),
//   - the peak memory of the process once they are shown.
// Each figure is printed only when it measured what it names: every cell
// shows its drawing (its pixels on the screen hold the drawings' colours) or
// the refusal of the index's whole-index limits,
// the anchor read every drawing, the idle tick changed nothing. A benchmark,
// not a test: nothing here fails on a figure.
//
//   tools/wine-run build/win64-release/bench/pane-paint-bench.exe COUNT ENTITIES [RUNS]
//
// The last line, "row: ...", holds the figures for bench/run-pane-bench.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "PaneBench.hpp"
#include "app/MainWindow.hpp"
#include "gui/TestPlatform.hpp"
#include "index/CellDrawing.hpp"

namespace {

using namespace zorvik;
using namespace zorvik::bench;

// The paper and grid of an index of count drawings.
void SheetFor(int count, index::IndexSettings& settings) {
  if (count <= 1) {
    settings.Paper = *index::PaperNamed("A3L");
    settings.Grid = {1, 1};
  } else if (count <= 20) {
    settings.Paper = *index::PaperNamed("A1L");
    settings.Grid = {5, 4};
  } else if (count <= 100) {
    settings.Paper = *index::PaperNamed("A0L");
    settings.Grid = {10, 10};
  } else {
    settings.Paper = *index::PaperNamed("A0L");
    settings.Grid = {20, 20};
  }
}

int Refuse(const char* what) {
  std::fprintf(stderr, "pane-paint-bench: %s: no figure\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int made = MakeDrawingsIfAsked(); made >= 0) return made;
  if (argc < 3) {
    std::fputs("usage: pane-paint-bench COUNT ENTITIES [RUNS]\n", stderr);
    return 2;
  }
  namespace fs = std::filesystem;
  const int count = std::atoi(argv[1]);
  const long long entities = std::atoll(argv[2]);
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  const std::chrono::minutes patience{10};

  WindowsTempFolder folder("pane-paint-bench");
  index::IndexSettings settings;
  settings.Folder = folder.path();
  SheetFor(count, settings);
  settings.Drawings = MakeDrawings(folder.path(), count, entities);
  if (settings.Drawings.empty()) return Refuse("the drawings could not be written");
  const double bytes = static_cast<double>(fs::file_size(folder.path() / settings.Drawings[0]));
  const std::size_t cells = settings.Drawings.size();
  const Memory before = MemoryNow();

  std::vector<double> listed, shownTimes, stalls, idleTicks, repaints, repaintStalls, paints;
  std::vector<index::CellReading> readings;  // as the window read each cell
  Memory loaded;
  std::size_t over50 = 0, probes = 0;
  int paneWidth = 0, paneHeight = 0;
  InkCheck ink;
  std::size_t refused = 0;
  {
    StallProbe probe;
    test::TestPlatform platform;
    platform.SetProgramPath(folder.path() / "zorvik.exe");
    platform.SetUserSettingsFolder(folder.path() / "user");
    platform.SetApplicationTitle("Zorvik");
    app::MainWindow window(platform);
    platform.ShowMainWindow();
    ShowWindow(platform.MainHandle(), SW_MAXIMIZE);
    app::Preview& preview = window.PreviewOf();
    const HWND pane = platform.Handle("previewPane");
    const HWND labelList = platform.Handle("labelPositionList");
    if (!pane || !labelList) return Refuse("the pane or the label list not found");
    PumpUntil([&] { return !GetUpdateRect(pane, nullptr, FALSE) && preview.Pending() == 0; }, std::chrono::seconds{5});
    RECT client{};
    GetClientRect(pane, &client);
    paneWidth = client.right;
    paneHeight = client.bottom;

    index::IndexSettings none = settings;
    none.Drawings.clear();
    for (int run = 0; run < runs; ++run) {
      // A fresh start: a list without drawings makes the window forget those
      // it read.
      if (run > 0) {
        window.SetSettings(none);
        PumpUntil([&] { return preview.Layout().Cells.empty() && !GetUpdateRect(pane, nullptr, FALSE); },
                  std::chrono::seconds{10});
      }
      const Clock::time_point start = Clock::now();
      window.SetSettings(settings);
      listed.push_back(Ms(Clock::now() - start));
      probe.Reset();
      if (!PumpUntil([&] { return AllShown(preview, pane, cells); }, patience))
        return Refuse("the cells were not all shown in ten minutes");
      shownTimes.push_back(Ms(Clock::now() - start));
      stalls.push_back(probe.Longest());
      over50 += probe.Over50();
      probes += probe.Waits();
      if (run == 0) {
        loaded = MemoryNow();
        ink = CheckInk(preview, pane);
        if (!ink.Blank.empty() || ink.Cells + RefusedCells(preview) != cells) return Refuse("a cell is shown without its drawing");
        refused = RefusedCells(preview);
        for (const index::LaidOutCell& cell : preview.Layout().Cells) readings.push_back(cell.Printed->Reading);
      }
    }

    // The idle tick: the pane's timer when nothing changed, which must find
    // nothing to do.
    const std::size_t layouts = preview.Layouts();
    for (int i = 0; i < 200; ++i) {
      const Clock::time_point start = Clock::now();
      SendMessageW(pane, WM_TIMER, 1, 0);
      idleTicks.push_back(Ms(Clock::now() - start));
    }
    if (preview.Layouts() != layouts || preview.Pending() != 0 || GetUpdateRect(pane, nullptr, FALSE))
      return Refuse("an idle tick found something to do");

    // A control changed as the user changes it, until the whole picture is
    // painted again; sliced as the window does, then in one paint.
    int label = 0;
    const auto change = [&](std::vector<double>& times, std::vector<double>* stallsOf) {
      label = 1 - label;
      const std::size_t laidOut = preview.Layouts();
      probe.Reset();
      const Clock::time_point start = Clock::now();
      ChooseItem(labelList, label);
      const bool done = PumpUntil([&] { return preview.Layouts() > laidOut && AllShown(preview, pane, cells); },
                                  std::chrono::seconds{60});
      times.push_back(Ms(Clock::now() - start));
      if (stallsOf) stallsOf->push_back(probe.Longest());
      return done;
    };
    for (int i = 0; i < 6; ++i)
      if (!change(repaints, &repaintStalls)) return Refuse("the picture was not painted again after a change");
    const auto slice = preview.PaintSlice;
    preview.PaintSlice = std::chrono::hours{1};
    for (int i = 0; i < 4; ++i)
      if (!change(paints, nullptr)) return Refuse("the picture was not painted in one paint");
    preview.PaintSlice = slice;
    if (const InkCheck after = CheckInk(preview, pane); !after.Blank.empty() || after.Cells + RefusedCells(preview) != cells)
      return Refuse("a cell is shown without its drawing after the repaint");

    PostMessageW(platform.MainHandle(), WM_CLOSE, 0, 0);
    PumpUntil([] { return false; }, std::chrono::milliseconds{200});
  }

  // The anchor: the same drawings read as the window read them, on one
  // thread.
  std::vector<double> reads;
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point start = Clock::now();
    for (std::size_t k = 0; k < cells; ++k) {
      const index::CellDrawing drawing =
          index::ReadCellDrawing(folder.path() / settings.Drawings[k], settings.Drawings[k], readings[k]);
      if (drawing.Problem || !drawing.Picture) {
        std::fprintf(stderr, "pane-paint-bench: %s not read as the window read it\n", settings.Drawings[k].c_str());
        return Refuse("the anchor could not read a drawing");
      }
    }
    reads.push_back(Ms(Clock::now() - start));
  }

  const double shown = Median(shownTimes), stall = Median(stalls), read = Median(reads), paint = Median(paints);
  const double idle = Median(idleTicks) * 1000, repaint = Median(repaints), repaintStall = Median(repaintStalls);
  std::printf("%zu drawings of %.2f MB (%lld entities), pane %d x %d, cells read at detail %.0f; medians of %d runs\n",
              cells, bytes / 1e6, entities, paneWidth, paneHeight, readings[0].Detail, runs);
  std::printf("  reading them once (one thread)   %9.1f ms\n", read);
  std::printf("  one paint of the whole picture   %9.1f ms\n", paint);
  std::printf("  every cell shown                 %9.1f ms   / (read + paint) = %.2f   (target 2)\n", shown,
              shown / (read + paint));
  std::printf("  listing them (SetSettings)       %9.1f ms   (the list box filled, on the window's thread)\n",
              Median(listed));
  std::printf("  longest stall once they are listed %7.1f ms   (%zu of %zu probes waited over 50 ms)\n", stall,
              over50, probes);
  std::printf("  repaint after a control change   %9.1f ms   / one paint = %.2f; longest stall in it %.1f ms\n",
              repaint, repaint / paint, repaintStall);
  std::printf("  idle tick                        %9.1f us\n", idle);
  std::printf("  peak working set                 %9.1f MiB  (before the window %.1f MiB; private now %.1f MiB; "
              "files %.1f MiB)\n",
              loaded.PeakWorkingSet, before.PeakWorkingSet, loaded.Private, bytes * static_cast<double>(cells) / 1048576.0);
  std::printf("  cells' drawing pixels sampled: fewest %zu, median %zu; cells the index's limits refuse: %zu\n",
              ink.Fewest, ink.MedianInk, refused);
  std::printf("row: %zu %.2f %lld %.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f\n", cells, bytes / 1e6, entities, read,
              paint, shown, stall, repaint, repaintStall, idle, loaded.PeakWorkingSet);
  return 0;
}
