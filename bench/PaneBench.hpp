// What the benchmarks of the real window share: the drawings, written by a
// child process (so that the benchmark's own memory is the window's), a
// message loop pumped until a condition holds, a probe of the window
// thread's stalls, and the checks that the pane shows what a figure says it
// shows. Windows only (under Wine or on Windows).
#pragma once

#include <windows.h>
#include <psapi.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <variant>
#include <vector>

#include "BenchDrawing.hpp"
#include "app/Preview.hpp"
#include "jww/Driver.hpp"

namespace zorvik::bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A folder of the benchmark's own under the system's temporary folder,
// removed with this object.
class WindowsTempFolder {
 public:
  explicit WindowsTempFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(GetCurrentProcessId()))) {
    std::filesystem::create_directories(path_);
  }
  ~WindowsTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  WindowsTempFolder(const WindowsTempFolder&) = delete;
  WindowsTempFolder& operator=(const WindowsTempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string DrawingName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "drawing-%03d.jww", i);
  return name;
}

// The child's part: with the arguments --make FOLDER COUNT ENTITIES, writes
// COUNT copies of a sheet drawing of ENTITIES entities into FOLDER and
// returns its exit status; otherwise -1.
inline int MakeDrawingsIfAsked() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 5 || std::wstring(argv[1]) != L"--make") return -1;
  const std::filesystem::path folder = argv[2];
  const int count = std::stoi(argv[3]);
  const long long entities = std::stoll(argv[4]);
  LocalFree(argv);
  jww::Document doc = MakeSheetDrawing(entities);
  std::string error;
  if (!jww::WriteJwwFile(doc, folder / DrawingName(1), jww::kVersion700, &error)) {
    std::fprintf(stderr, "cannot write the drawings: %s\n", error.c_str());
    return 1;
  }
  for (int i = 2; i <= count; ++i) std::filesystem::copy_file(folder / DrawingName(1), folder / DrawingName(i));
  return 0;
}

// Writes the drawings in a child process (this program with --make); their
// names, or nothing when it failed.
inline std::vector<std::string> MakeDrawings(const std::filesystem::path& folder, int count, long long entities) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --make \"" + folder.wstring() + L"\" " +
                         std::to_wstring(count) + L" " + std::to_wstring(entities);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process))
    return {};
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (status != 0) return {};
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back(DrawingName(i));
  return names;
}

// The window thread's stalls: a thread posts a message to a window of that
// thread, waits until it is handled, and posts the next 5 ms later; the
// window thread notes how long each waited. Only one is ever in flight, so
// the longest wait is the longest time the message loop did not answer.
class StallProbe {
 public:
  StallProbe() {
    WNDCLASSW cls{};
    cls.lpfnWndProc = Proc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"ZorvikStallProbe";
    RegisterClassW(&cls);
    hwnd_ = CreateWindowW(cls.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, cls.hInstance, nullptr);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    thread_ = std::thread([this] { Run(); });
  }
  ~StallProbe() {
    stop_ = true;
    thread_.join();
    DestroyWindow(hwnd_);
  }
  StallProbe(const StallProbe&) = delete;
  StallProbe& operator=(const StallProbe&) = delete;

  // A new measure from now: a message posted before waits from now. On the
  // window's thread.
  void Reset() {
    since_ = Clock::now();
    longest_ = 0;
    waits_ = 0;
    over50_ = 0;
  }
  double Longest() const { return longest_; }
  std::size_t Waits() const { return waits_; }
  std::size_t Over50() const { return over50_; }

 private:
  static constexpr UINT kProbe = WM_APP + 77;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<StallProbe*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg != kProbe || !self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    const double wait = Ms(Clock::now() - std::max(self->since_, Clock::time_point(Clock::duration(lParam))));
    self->longest_ = std::max(self->longest_, wait);
    ++self->waits_;
    if (wait > 50) ++self->over50_;
    self->handled_ = true;
    return 0;
  }
  void Run() {
    while (!stop_) {
      handled_ = false;
      PostMessageW(hwnd_, kProbe, 0, static_cast<LPARAM>(Clock::now().time_since_epoch().count()));
      while (!handled_ && !stop_) Sleep(1);
      Sleep(5);
    }
  }

  HWND hwnd_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false}, handled_{false};
  Clock::time_point since_ = Clock::now();
  double longest_ = 0;
  std::size_t waits_ = 0, over50_ = 0;
};

// Pumps the thread's messages until done() holds, checked after every
// message; false after timeout.
template <typename Done>
bool PumpUntil(Done done, std::chrono::milliseconds timeout) {
  const Clock::time_point until = Clock::now() + timeout;
  MSG msg;
  for (;;) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      if (done()) return true;
    }
    if (done()) return true;
    if (Clock::now() >= until) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
}

// Whether a cell shows, in place of its drawing, that the index's
// whole-index limits leave no room for it.
inline bool OverBudget(const index::LaidOutCell& cell) {
  return cell.Shows == index::CellShows::Problem && cell.Problem &&
         (std::holds_alternative<index::IndexTooManyEntities>(cell.Problem->Cause) ||
          std::holds_alternative<index::IndexTooLarge>(cell.Problem->Cause));
}

// Whether the pane shows its whole picture: every cell's drawing (or the
// index's refusal of it, OverBudget) laid out,
// no cell waiting to be painted, nothing of the pane waiting for WM_PAINT.
inline bool AllShown(const app::Preview& preview, HWND pane, std::size_t cells) {
  const index::IndexLayout& layout = preview.Layout();
  if (layout.Cells.size() != cells || layout.NotRead != 0 || preview.Pending() != 0) return false;
  for (const index::LaidOutCell& cell : layout.Cells)
    if (!cell.Printed || !(cell.Shows == index::CellShows::Drawing ? cell.Printed->Picture != nullptr : OverBudget(cell)))
      return false;
  return !GetUpdateRect(pane, nullptr, FALSE);
}

// Cells the index's whole-index limits refuse (their drawings read, the
// cause shown in their place).
inline std::size_t RefusedCells(const app::Preview& preview) {
  return static_cast<std::size_t>(std::count_if(preview.Layout().Cells.begin(), preview.Layout().Cells.end(), OverBudget));
}

// The pane as it is on the screen, 0x00RRGGBB pixels, row by row.
struct Capture {
  int Width = 0, Height = 0;
  std::vector<std::uint32_t> Pixels;
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

inline Capture CapturePane(HWND pane) {
  RECT client{};
  GetClientRect(pane, &client);
  Capture capture{client.right, client.bottom, {}};
  const HDC screen = GetDC(pane);
  const HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = capture.Width;
  info.bmiHeader.biHeight = -capture.Height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, capture.Width, capture.Height, screen, 0, 0, SRCCOPY);
  GdiFlush();
  const auto* p = static_cast<const std::uint32_t*>(bits);
  capture.Pixels.assign(p, p + static_cast<std::size_t>(capture.Width) * capture.Height);
  for (std::uint32_t& pixel : capture.Pixels) pixel &= 0xFFFFFF;
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(pane, screen);
  return capture;
}

// The pixels of the pane, sampled every step pixels, by the cell under them
// (as the preview finds it) in view.
inline std::map<std::size_t, std::vector<POINT>> CellPixels(const app::Preview& preview, int width, int height,
                                                            int step) {
  std::map<std::size_t, std::vector<POINT>> cells;
  for (int y = 0; y < height; y += step)
    for (int x = 0; x < width; x += step)
      if (const auto cell = preview.CellAt(x, y)) cells[*cell].push_back({x, y});
  return cells;
}

// The cells whose pixels show none of the drawings' own colours (those of
// the index's pens that are neither the sheet's background nor the ink of
// the labels and frames): a cell painted without its drawing. Also the
// fewest and the median of such pixels a cell shows, of those sampled.
struct InkCheck {
  std::vector<std::size_t> Blank;
  std::size_t Fewest = 0, MedianInk = 0, Cells = 0;
};

inline InkCheck CheckInk(const app::Preview& preview, HWND pane, int step = 2) {
  const Capture capture = CapturePane(pane);
  const index::IndexLayout& layout = preview.Layout();
  const auto rgb = [](std::int32_t c) {
    const auto u = static_cast<std::uint32_t>(c);
    return (u & 0xFF) << 16 | (u & 0xFF00) | (u >> 16 & 0xFF);
  };
  std::set<std::uint32_t> colours;
  for (std::size_t i = 1; i < layout.Palette.size(); ++i) colours.insert(rgb(layout.Palette[i]));
  colours.erase(rgb(layout.Background));
  colours.erase(rgb(layout.Ink));
  InkCheck check;
  std::vector<double> inks;
  for (const auto& [cell, points] : CellPixels(preview, capture.Width, capture.Height, step)) {
    std::size_t ink = 0;
    if (layout.Cells[cell].Shows != index::CellShows::Drawing) continue;
    for (const POINT& p : points) ink += colours.contains(capture.At(p.x, p.y));
    if (ink == 0) check.Blank.push_back(cell);
    inks.push_back(static_cast<double>(ink));
  }
  check.Cells = inks.size();
  if (!inks.empty()) {
    check.Fewest = static_cast<std::size_t>(*std::min_element(inks.begin(), inks.end()));
    check.MedianInk = static_cast<std::size_t>(Median(inks));
  }
  return check;
}

// The process's memory: the peak of its working set, the working set and
// the private bytes it has committed now (PagefileUsage: Wine leaves
// PrivateUsage at 0), in MiB.
struct Memory {
  double PeakWorkingSet = 0, WorkingSet = 0, Private = 0;
};

inline Memory MemoryNow() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
  constexpr double kMiB = 1024.0 * 1024.0;
  return {counters.PeakWorkingSetSize / kMiB, counters.WorkingSetSize / kMiB, counters.PagefileUsage / kMiB};
}

// Changes a drop-down list as the user does: the selection, then the
// notification to its parent.
inline void ChooseItem(HWND combo, int item) {
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
}

}  // namespace zorvik::bench
