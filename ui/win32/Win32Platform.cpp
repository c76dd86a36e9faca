// The Windows platform: the font face of the window, the title window that
// stands for the program on the task bar, and the effects outside the window.
#include "ui/win32/Win32Platform.hpp"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <stdexcept>

#include "sys/Files.hpp"
#include "ui/win32/Win32Window.hpp"

namespace zorvik::ui {

namespace {

constexpr wchar_t kTitleClass[] = L"ZorvikTitle";

// The program lays its windows out for each monitor's scale itself, and is
// told when a window moves to a monitor of another scale (the manifest says
// so too; this covers a program started without it).
void BecomeAwareOfEachMonitorsScale() {
  using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  static const auto set = FromUser32<SetContext>("SetProcessDpiAwarenessContext");
  if (set) set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

HWND MainOf(HWND title) { return reinterpret_cast<HWND>(GetWindowLongPtrW(title, GWLP_USERDATA)); }

// Activates the main window, or the modal box it is waiting for.
void ActivateMain(HWND main) {
  const HWND popup = GetLastActivePopup(main);
  SetActiveWindow(IsWindowEnabled(main) || !popup ? main : popup);
}

// The title window stands for the program on the task bar, as the owner of
// the main window: its caption is the application title. It hands its
// activation and its close command on to the main window.
LRESULT CALLBACK TitleProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const HWND main = MainOf(hwnd);
  switch (msg) {
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          if (main) PostMessageW(main, WM_CLOSE, 0, 0);
          return 0;
        case SC_MINIMIZE:
          // The main window goes with the program and comes back with it.
          if (main) ShowWindow(main, SW_HIDE);
          break;
        case SC_RESTORE:
          if (main && IsIconic(hwnd)) {
            DefWindowProcW(hwnd, msg, wParam, lParam);
            ShowWindow(main, SW_SHOW);
            ActivateMain(main);
            return 0;
          }
          break;
        default:
          break;
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && main && IsWindowVisible(main)) {
        ActivateMain(main);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

BOOL CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) {
  // Faces starting with "@" are the same fonts turned for vertical writing.
  if (font->lfFaceName[0] != L'@') reinterpret_cast<std::set<std::wstring>*>(data)->insert(font->lfFaceName);
  return TRUE;
}

// Japanese faces that also carry Latin letters, digits and the symbols of
// the window, in the order they are preferred when the wanted face is
// missing. Fonts are listed under their Japanese family name in a Japanese
// locale and under the English one elsewhere; both are here.
constexpr const wchar_t* kJapaneseFaces[] = {
    L"MS UI Gothic",
    L"Yu Gothic UI",
    L"Meiryo UI",
    L"Meiryo",
    L"\x30E1\x30A4\x30EA\x30AA",  // メイリオ
    L"IPAGothic",
    L"IPA\x30B4\x30B7\x30C3\x30AF",  // IPAゴシック
    L"IPAexGothic",
    L"IPAex\x30B4\x30B7\x30C3\x30AF",  // IPAexゴシック
    L"Noto Sans CJK JP",
};

// Whether text in font shows an underscore: some pixel of "_" drawn black
// on white is not white.
bool DrawsUnderscore(HFONT font) {
  const HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return true;
  const HGDIOBJ oldFont = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int width = static_cast<int>(metrics.tmMaxCharWidth) + 4, height = static_cast<int>(metrics.tmHeight) + 4;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool drawn = true;  // unless it can be seen not to be
  if (bitmap && bits) {
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutW(dc, 2, 2, L"_", 1);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    drawn = std::any_of(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                        [](std::uint32_t p) { return (p & 0xFFFFFF) != 0xFFFFFF; });
    SelectObject(dc, oldBitmap);
  }
  if (bitmap) DeleteObject(bitmap);
  SelectObject(dc, oldFont);
  DeleteDC(dc);
  return drawn;
}

}  // namespace

FontFace ChooseFontFace(std::wstring_view wanted) {
  std::set<std::wstring> installed;
  const HDC dc = GetDC(nullptr);
  LOGFONTW all{};
  all.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(dc, &all, CollectFace, reinterpret_cast<LPARAM>(&installed), 0);
  ReleaseDC(nullptr, dc);

  // "ＭＳ ゴシック" is listed as "MS Gothic" outside a Japanese locale.
  std::vector<std::wstring> candidates{std::wstring(wanted)};
  if (wanted == L"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF") candidates.emplace_back(L"MS Gothic");
  candidates.insert(candidates.end(), std::begin(kJapaneseFaces), std::end(kJapaneseFaces));
  for (const auto& face : candidates)
    if (installed.count(face)) return {face, SHIFTJIS_CHARSET};

  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    return {metrics.lfMessageFont.lfFaceName, DEFAULT_CHARSET};
  return {std::wstring(wanted), SHIFTJIS_CHARSET};
}

Win32Platform::Win32Platform() {
  BecomeAwareOfEachMonitorsScale();
  INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  RegisterWindowClass(kTitleClass, TitleProc);
}

Win32Platform::~Win32Platform() {
  if (appWindow_) DestroyWindow(appWindow_);
  for (auto& [height, font] : fonts_) DeleteObject(font);
}

void Win32Platform::SetApplicationTitle(std::string_view title) {
  title_ = Wide(title);
  if (!appWindow_) {
    appWindow_ = CreateWindowExW(0, kTitleClass, title_.c_str(),
                                 WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                                 nullptr, nullptr, Instance(), nullptr);
  } else {
    SetWindowTextW(appWindow_, title_.c_str());
  }
}

std::wstring Win32Platform::Title() const {
  if (!title_.empty()) return title_;
  return main_ ? WindowText(main_->Handle()) : std::wstring();
}

std::unique_ptr<Window> Win32Platform::CreateMainWindow(const WindowLayout& layout) {
  // Chosen once: every control of the window and every box uses the same
  // face. A box shown before the window had a face of its own choosing.
  if (!faceFromLayout_) {
    face_ = ChooseFontFace(Wide(layout.Font.Name));
    faceFromLayout_ = true;
    for (auto& [height, font] : fonts_) DeleteObject(font);
    fonts_.clear();
  }
  auto window = std::make_unique<Win32Window>(*this, layout, appWindow_);
  main_ = window.get();
  if (appWindow_) SetWindowLongPtrW(appWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(main_->Handle()));
  return window;
}

void Win32Platform::MainWindowGone(Win32Window* window) {
  if (window != main_) return;
  main_ = nullptr;
  if (appWindow_) {
    SetWindowLongPtrW(appWindow_, GWLP_USERDATA, 0);
    ShowWindow(appWindow_, SW_HIDE);
  }
  if (running_) PostQuitMessage(0);
}

void Win32Platform::ShowMainWindow() {
  if (!main_) throw std::logic_error("no main window to show");
  main_->Show();
}

int Win32Platform::Run() {
  ShowMainWindow();
  running_ = true;
  MSG msg;
  int result = 0;
  while (main_) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      result = got == 0 ? static_cast<int>(msg.wParam) : 1;
      break;
    }
    if (msg.message == WM_MOUSEWHEEL) msg.hwnd = WheelTarget(msg);
    // Tab and the arrow keys move between the controls as in a dialog.
    if (main_ && IsDialogMessageW(main_->Handle(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  running_ = false;
  return result;
}

HFONT Win32Platform::ExactFont(int height) {
  if (face_.Name.empty()) face_ = ChooseFontFace({});
  auto& font = exactFonts_[height];
  // A negative height asks for the character height, not the cell height.
  if (!font)
    font = CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, face_.CharSet, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face_.Name.c_str());
  return font;
}

HFONT Win32Platform::Font(int height) {
  if (face_.Name.empty()) face_ = ChooseFontFace({});
  auto& font = fonts_[height];
  if (!font) {
    const auto make = [&](int pixels) {
      return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, face_.CharSet, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face_.Name.c_str());
    };
    // A face's hinting may fit the thin bar of its underscore to no row of
    // pixels at all: IPAGothic draws none at 10 to 12, 16 to 20 and 27 to
    // 29 pixels, however smoothed, so that "01_配置図" reads "01 配置図" in
    // every control at those sizes. The nearest size, within a fifth, at
    // which the underscore shows is taken instead.
    const int reach = std::max(1, height / 5);
    for (int step = 0; step <= 2 * reach && !font; ++step) {
      const int pixels = height + (step % 2 == 1 ? (step + 1) / 2 : -(step / 2));
      if (pixels < 1) continue;
      const HFONT candidate = make(pixels);
      if (candidate && DrawsUnderscore(candidate)) {
        font = candidate;
      } else if (candidate) {
        DeleteObject(candidate);
      }
    }
    if (!font) font = make(height);
  }
  return font;
}

int Win32Platform::Register(std::string name, HWND hwnd, Notified* control) {
  const int id = nextId_++;
  SetWindowLongPtrW(hwnd, GWLP_ID, id);
  if (control) controls_[id] = control;
  Named(name, hwnd);
  return id;
}

void Win32Platform::Unregister(std::string_view name, int id) {
  controls_.erase(id);
  Named(name, nullptr);
}

void Win32Platform::Named(std::string_view, HWND) {}

Notified* Win32Platform::ControlFor(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

HWND Win32Platform::MainHandle() const { return main_ ? main_->Handle() : nullptr; }

void Win32Platform::Beep() { MessageBeep(0xFFFF); }

std::optional<sys::OpenFailure> Win32Platform::ShellOpen(const std::filesystem::path& path) {
  return sys::OpenWithAssociatedProgram(path);
}

std::filesystem::path Win32Platform::ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) throw std::runtime_error("cannot find the program file's path");
    if (n < path.size()) {
      path.resize(n);
      return std::filesystem::path(path);
    }
    path.resize(path.size() * 2);
  }
}

// The roaming application data folder (%APPDATA%), which follows the user
// from one computer to another, and in it a folder of the program's own.
std::filesystem::path Win32Platform::UserSettingsFolder() {
  // FOLDERID_RoamingAppData, spelled out: the system's library of folder
  // identifiers brings every identifier Windows has into the program.
  static const KNOWNFOLDERID kRoamingAppData = {
      0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};
  PWSTR path = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(kRoamingAppData, KF_FLAG_DEFAULT, nullptr, &path)))
    folder = std::filesystem::path(path) / L"Zorvik";
  CoTaskMemFree(path);
  return folder;
}

sys::FileSystem& Win32Platform::Files() { return sys::TheFileSystem(); }

}  // namespace zorvik::ui
