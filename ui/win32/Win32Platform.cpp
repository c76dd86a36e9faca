#include "ui/win32/Win32Platform.hpp"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <set>
#include <stdexcept>

#include "sys/Files.hpp"
#include "text/Encoding.hpp"
#include "ui/win32/Win32Window.hpp"

namespace zorvik::ui {

namespace {

constexpr wchar_t kWindowClass[] = L"ZorvikWindow";
constexpr wchar_t kTitleClass[] = L"ZorvikTitle";

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// The program's icon, resource 1 of the executable; the system's when the
// executable has none.
HICON ProgramIcon(int size) {
  auto icon = static_cast<HICON>(LoadImageW(Instance(), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
  return icon ? icon : LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
}

// A function of user32 that older systems lack, or nullptr.
template <class Function>
Function FromUser32(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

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

void RegisterTitleClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.hInstance = Instance();
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.hIcon = ProgramIcon(GetSystemMetrics(SM_CXICON));
  wc.hIconSm = ProgramIcon(GetSystemMetrics(SM_CXSMICON));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpfnWndProc = TitleProc;
  wc.lpszClassName = kTitleClass;
  RegisterClassExW(&wc);
}

struct MonitorSearch {
  RECT window;
  bool visible = false;
};

BOOL CALLBACK FindWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto& search = *reinterpret_cast<MonitorSearch*>(data);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  RECT common;
  if (GetMonitorInfoW(monitor, &info) && IntersectRect(&common, &search.window, &info.rcWork)) {
    search.visible = true;
    return FALSE;
  }
  return TRUE;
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

// ---- conversions ----

std::wstring Wide(std::string_view sjis) { return text::SjisToWide(sjis); }

std::optional<std::string> Exact(std::wstring_view wide) { return text::WideToSjis(wide); }

std::string Lossy(std::wstring_view wide) {
  if (auto exact = Exact(wide)) return *exact;
  return text::Utf16ToSjis(wide, nullptr);
}

std::wstring WindowText(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

int DpiOf(HWND hwnd) {
  using ForWindow = UINT(WINAPI*)(HWND);
  static const auto forWindow = FromUser32<ForWindow>("GetDpiForWindow");
  if (hwnd && forWindow)
    if (const UINT dpi = forWindow(hwnd)) return static_cast<int>(dpi);
  const HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}

void FrameAround(HWND hwnd, RECT& client, int dpi) {
  using ForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto forDpi = FromUser32<ForDpi>("AdjustWindowRectExForDpi");
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  if (forDpi)
    forDpi(&client, style, FALSE, exStyle, static_cast<UINT>(dpi));
  else
    AdjustWindowRectEx(&client, style, FALSE, exStyle);
}

// ---- the main window ----

namespace {
// No WS_CLIPCHILDREN: the frame of the radio group draws only its lines and
// needs the window's background painted under it.
constexpr DWORD kMainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
}

Win32Window::Win32Window(Win32Platform& platform, const WindowLayout& layout, HWND owner)
    : platform_(platform), layout_(layout), owner_(owner) {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.hInstance = Instance();
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.hIcon = ProgramIcon(GetSystemMetrics(SM_CXICON));
    wc.hIconSm = ProgramIcon(GetSystemMetrics(SM_CXSMICON));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kWindowClass;
    return RegisterClassExW(&wc) != 0;
  }();
  if (!registered) throw std::runtime_error("cannot register the main window class");

  RECT frame{0, 0, layout.ClientWidth, layout.ClientHeight};
  AdjustWindowRectEx(&frame, kMainStyle, FALSE, 0);
  hwnd_ = CreateWindowExW(0, kWindowClass, Wide(layout.Caption).c_str(), kMainStyle, layout.Left, layout.Top,
                          frame.right - frame.left, frame.bottom - frame.top, owner, nullptr, Instance(), this);
  if (!hwnd_) throw std::runtime_error("cannot create the main window");
  Rescale(DpiOf(hwnd_), nullptr);
  DragAcceptFiles(hwnd_, TRUE);
}

Win32Window::~Win32Window() {
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    platform_.MainWindowGone(this);
  }
  if (smallIcon_) DestroyIcon(smallIcon_);
  if (bigIcon_) DestroyIcon(bigIcon_);
}

Bounds Win32Window::Scale(Bounds b) const {
  const int left = Scale(b.Left), top = Scale(b.Top);
  return {left, top, Scale(b.Left + b.Width) - left, Scale(b.Top + b.Height) - top};
}

void Win32Window::Adopt(HWND child, Bounds bounds, int fontHeight) {
  children_.push_back({child, bounds, fontHeight, {}});
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(platform_.Font(Scale(fontHeight))), FALSE);
}

void Win32Window::SetRefit(HWND child, std::function<void()> refit) {
  for (auto& c : children_)
    if (c.Handle == child) {
      c.Refit = std::move(refit);
      c.Refit();
    }
}

// The title bar's and the task bar's icons, drawn for the window's scale.
void Win32Window::SetIcons() {
  const HICON small = ProgramIcon(Scale(16)), big = ProgramIcon(Scale(32));
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  if (smallIcon_) DestroyIcon(smallIcon_);
  if (bigIcon_) DestroyIcon(bigIcon_);
  smallIcon_ = small;
  bigIcon_ = big;
}

void Win32Window::Rescale(int dpi, const RECT* suggested) {
  dpi_ = dpi;
  RECT frame{0, 0, Scale(layout_.ClientWidth), Scale(layout_.ClientHeight)};
  FrameAround(hwnd_, frame, dpi_);
  RECT now{};
  GetWindowRect(hwnd_, &now);
  const POINT at = suggested ? POINT{suggested->left, suggested->top} : POINT{now.left, now.top};
  SetWindowPos(hwnd_, nullptr, at.x, at.y, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // The frame as drawn may differ from the one the system computes for the
  // scale (a title bar drawn at the system's scale): the client area decides.
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int moreWidth = Scale(layout_.ClientWidth) - client.right;
  const int moreHeight = Scale(layout_.ClientHeight) - client.bottom;
  if (moreWidth != 0 || moreHeight != 0)
    SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left + moreWidth, frame.bottom - frame.top + moreHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(platform_.Font(Scale(layout_.Font.Height))), FALSE);
  SetIcons();
  for (const auto& child : children_) {
    if (!IsWindow(child.Handle)) continue;
    const Bounds b = Scale(child.Place);
    SetWindowPos(child.Handle, nullptr, b.Left, b.Top, b.Width, b.Height, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(child.Handle, WM_SETFONT, reinterpret_cast<WPARAM>(platform_.Font(Scale(child.FontHeight))), FALSE);
    if (child.Refit) child.Refit();
  }
  InvalidateRect(hwnd_, nullptr, TRUE);
}

int Win32Window::Left() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  return r.left;
}

int Win32Window::Top() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  return r.top;
}

void Win32Window::SetPosition(int left, int top) {
  SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::Close() { PostMessageW(hwnd_, WM_CLOSE, 0, 0); }

// A window placed wholly outside every monitor's work area (a monitor
// removed since the position was stored) could never be reached again: it
// goes to its default place instead. Any position that leaves part of it
// on a monitor stays.
void Win32Window::KeepOnScreen() {
  MonitorSearch search;
  GetWindowRect(hwnd_, &search.window);
  EnumDisplayMonitors(nullptr, nullptr, FindWorkArea, reinterpret_cast<LPARAM>(&search));
  if (!search.visible) SetPosition(layout_.Left, layout_.Top);
}

void Win32Window::Show() {
  if (OnShow) platform_.Dispatch(OnShow);
  KeepOnScreen();
  if (owner_) ShowWindow(owner_, SW_SHOWNOACTIVATE);
  ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);
  SetForegroundWindow(hwnd_);
  SetActiveWindow(hwnd_);
  if (!lastFocus_) lastFocus_ = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  if (lastFocus_) SetFocus(lastFocus_);
}

// Files dragged from Explorer and dropped on the window, as they are: as with
// the file-open dialog, the window decides which of them it can take.
void Win32Window::FilesDropped(HDROP drop) {
  std::vector<std::filesystem::path> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    paths.emplace_back(std::move(path));
  }
  DragFinish(drop);
  if (!paths.empty() && OnFilesDropped) platform_.Dispatch([&] { OnFilesDropped(paths); });
}

LRESULT CALLBACK Win32Window::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
  return self->OnMessage(msg, wParam, lParam);
}

LRESULT Win32Window::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && lParam) {
        if (Button* button = platform_.ButtonFor(LOWORD(wParam))) {
          platform_.Dispatch(button->OnClick);
          return 0;
        }
      }
      break;
    case WM_CTLCOLORSTATIC: {
      // A read-only edit keeps the white of a text field.
      const auto control = reinterpret_cast<HWND>(lParam);
      wchar_t cls[8] = {};
      GetClassNameW(control, cls, 8);
      if (lstrcmpiW(cls, L"Edit") == 0) {
        const auto dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      }
      break;
    }
    case WM_DPICHANGED:
      // Moved to a monitor of another scale, or the scale changed.
      Rescale(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_DROPFILES:
      FilesDropped(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_ACTIVATE:
      // Give the focus back to the control that had it before another
      // window (a dialog, another program) was activated.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
      } else if (!HIWORD(wParam) && lastFocus_ && IsWindow(lastFocus_)) {
        SetFocus(lastFocus_);
        return 0;
      }
      break;
    case WM_SYSCOMMAND:
      // Minimising the main window minimises the program (its title window).
      if ((wParam & 0xFFF0) == SC_MINIMIZE && owner_) {
        SendMessageW(owner_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return 0;
      }
      break;
    case WM_CLOSE:
      // Every way of closing comes here; nothing can cancel it.
      if (!closing_) {
        closing_ = true;
        if (OnClose) platform_.Dispatch(OnClose);
        DestroyWindow(hwnd_);
      }
      return 0;
    case WM_NCDESTROY: {
      const LRESULT result = DefWindowProcW(hwnd_, msg, wParam, lParam);
      hwnd_ = nullptr;
      platform_.MainWindowGone(this);
      return result;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

// ---- the platform ----

Win32Platform::Win32Platform() {
  BecomeAwareOfEachMonitorsScale();
  INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  RegisterTitleClass();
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
    // Tab and the arrow keys move between the controls as in a dialog.
    if (main_ && IsDialogMessageW(main_->Handle(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  running_ = false;
  return result;
}

HFONT Win32Platform::Font(int height) {
  if (face_.Name.empty()) face_ = ChooseFontFace({});
  auto& font = fonts_[height];
  if (!font) {
    // A negative height asks for the character height, not the cell height.
    font = CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, face_.CharSet, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face_.Name.c_str());
  }
  return font;
}

int Win32Platform::Register(std::string name, HWND hwnd, Button* button) {
  const int id = nextId_++;
  SetWindowLongPtrW(hwnd, GWLP_ID, id);
  handles_[std::move(name)] = hwnd;
  if (button) buttons_[id] = button;
  return id;
}

void Win32Platform::Unregister(std::string_view name, int id) {
  if (auto it = handles_.find(name); it != handles_.end()) handles_.erase(it);
  buttons_.erase(id);
}

Button* Win32Platform::ButtonFor(int id) const {
  auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second;
}

HWND Win32Platform::MainHandle() const { return main_ ? main_->Handle() : nullptr; }

HWND Win32Platform::Handle(std::string_view name) const {
  auto it = handles_.find(name);
  return it == handles_.end() ? nullptr : it->second;
}

void Win32Platform::Beep() {
  ++beeps_;
  MessageBeep(0xFFFF);
}

void Win32Platform::ShellOpen(const std::filesystem::path& path) {
  ShellOpened.push_back(path);
  if (!ShellOpenEnabled) return;
  const HWND owner = main_ ? main_->Handle() : nullptr;
  ShellExecuteW(owner, L"OPEN", path.c_str(), L"", L"", SW_SHOW);
}

std::filesystem::path Win32Platform::ProgramPath() {
  if (!programPath_.empty()) return programPath_;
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
  if (!userSettingsFolder_.empty()) return userSettingsFolder_;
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
