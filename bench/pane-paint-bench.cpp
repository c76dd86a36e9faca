// The preview pane's repaint in the real window, under Wine or on Windows:
// 20 drawings of about 1 MB each in a 5 x 4 index on A1, read once (timed),
// then the label position changed 20 times, each time timed from the pane's
// tick (which sees the change) to the pane painted on the screen (the
// scene from the drawings read before, GDI, the copy to the screen). Prints
// the median repaint beside the time to read the drawings. A benchmark, not
// a test: nothing here fails on a figure.
//
//   tools/wine-run build/win64/bench/pane-paint-bench.exe
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchDrawing.hpp"
#include "app/MainWindow.hpp"
#include "index/CellDrawing.hpp"
#include "jww/Driver.hpp"
#include "gui/TestPlatform.hpp"

namespace {

using namespace zorvik;
using Clock = std::chrono::steady_clock;

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main() {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("pane-paint-bench-" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(folder);
  index::IndexSettings settings;
  settings.Folder = folder;
  settings.Paper = *index::PaperNamed("A1L");
  settings.Grid = {5, 4};
  jww::Document doc = bench::MakeSheetDrawing(15'000);
  std::uintmax_t bytes = 0;
  for (int i = 1; i <= 20; ++i) {
    const std::string name = "drawing-" + std::to_string(i) + ".jww";
    std::string error;
    if (!jww::WriteJwwFile(doc, folder / name, jww::kVersion700, &error)) {
      std::fprintf(stderr, "pane-paint-bench: %s\n", error.c_str());
      return 1;
    }
    bytes += fs::file_size(folder / name);
    settings.Drawings.push_back(name);
  }

  const Clock::time_point readStart = Clock::now();
  for (const std::string& name : settings.Drawings) index::ReadCellDrawing(folder / name, name, {.Detail = 512});
  const double read = Ms(Clock::now() - readStart);

  double median = 0;
  {
    test::TestPlatform platform;
    platform.SetProgramPath(folder / "zorvik.exe");
    platform.SetUserSettingsFolder(folder / "user");
    platform.SetApplicationTitle("Zorvik");
    app::MainWindow window(platform);
    platform.ShowMainWindow();
    window.SetSettings(settings);
    const HWND pane = platform.Handle("previewPane");
    SetWindowPos(platform.MainHandle(), nullptr, 0, 0, 1400, 900, SWP_NOMOVE | SWP_NOZORDER);
    // The drawings read off the window's thread, painted as they come.
    window.PreviewOf().Settle();
    UpdateWindow(pane);
    Pump();
    std::vector<double> repaints;
    for (int i = 0; i < 20; ++i) {
      settings.Label = i % 2 ? index::LabelPosition::Above : index::LabelPosition::Below;
      window.SetSettings(settings);
      const Clock::time_point start = Clock::now();
      SendMessageW(pane, WM_TIMER, 1, 0);
      UpdateWindow(pane);
      GdiFlush();
      repaints.push_back(Ms(Clock::now() - start));
      Pump();
    }
    std::sort(repaints.begin(), repaints.end());
    median = repaints[repaints.size() / 2];
    RECT client{};
    GetClientRect(pane, &client);
    std::printf("pane of %ld x %ld pixels\n", client.right, client.bottom);
    PostMessageW(platform.MainHandle(), WM_CLOSE, 0, 0);
    Pump();
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  std::printf("20 drawings of %.2f MB: repaint of the pane (median of 20) %.1f ms, reading them once %.1f ms; "
              "repaint / read: %.2f\n",
              static_cast<double>(bytes) / 20 / 1e6, median, read, median / read);
  return 0;
}
