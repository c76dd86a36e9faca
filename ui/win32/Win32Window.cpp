// The main window of the Windows back end: its class, its scale and frame,
// the places and fonts of its children, its messages; and the conversions
// and scale helpers its controls share.
#include "ui/win32/Win32Window.hpp"

#include <algorithm>
#include <stdexcept>

#include "text/Encoding.hpp"
#include "ui/win32/Win32Platform.hpp"

namespace zorvik::ui {

namespace {

constexpr wchar_t kWindowClass[] = L"ZorvikWindow";
// No WS_CLIPCHILDREN: the frame of the radio group draws only its lines and
// needs the window's background painted under it.
constexpr DWORD kMainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// A window with a least size may be sized and maximised.
constexpr DWORD kSizedStyle = kMainStyle | WS_THICKFRAME | WS_MAXIMIZEBOX;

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

}  // namespace

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

HICON ProgramIcon(int size) {
  auto icon = static_cast<HICON>(LoadImageW(Instance(), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
  return icon ? icon : LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
}

bool RegisterWindowClass(const wchar_t* name, WNDPROC proc, UINT style) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = Instance();
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.hIcon = ProgramIcon(GetSystemMetrics(SM_CXICON));
  wc.hIconSm = ProgramIcon(GetSystemMetrics(SM_CXSMICON));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = name;
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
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

Win32Window::Win32Window(Win32Platform& platform, const WindowLayout& layout, HWND owner)
    : platform_(platform), layout_(layout), owner_(owner), width_(layout.ClientWidth), height_(layout.ClientHeight) {
  static const bool registered = RegisterWindowClass(kWindowClass, Proc);
  if (!registered) throw std::runtime_error("cannot register the main window class");

  const DWORD style = layout.MinClientWidth > 0 ? kSizedStyle : kMainStyle;
  RECT frame{0, 0, layout.ClientWidth, layout.ClientHeight};
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  hwnd_ = CreateWindowExW(0, kWindowClass, Wide(layout.Caption).c_str(), style, layout.Left, layout.Top,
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

void Win32Window::Replace(HWND child, Bounds bounds) {
  for (auto& c : children_)
    if (c.Handle == child) {
      c.Place = bounds;
      Bounds b = Scale(bounds);
      // A child that reaches the edge of the client area in layout pixels
      // reaches it on the screen, whatever the rounding of the scale.
      RECT client{};
      GetClientRect(hwnd_, &client);
      if (bounds.Left + bounds.Width == shownWidth_) b.Width = client.right - b.Left;
      if (bounds.Top + bounds.Height == shownHeight_) b.Height = client.bottom - b.Top;
      SetWindowPos(child, nullptr, b.Left, b.Top, b.Width, b.Height, SWP_NOZORDER | SWP_NOACTIVATE);
      // A drop-down list's height holds its open list too.
      if (c.Refit) c.Refit();
    }
}

SIZE Win32Window::FrameSize(int width, int height) const {
  RECT frame{0, 0, Scale(width), Scale(height)};
  FrameAround(hwnd_, frame, dpi_);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

// A size is taken up to kMostClientSize layout pixels: scaled and framed it
// stays far inside an int at any scale, and the system brings a window
// larger than the screen down to the screen's size.
void Win32Window::SetSize(int width, int height) {
  constexpr int kMostClientSize = 1 << 16;
  width_ = std::clamp(width, layout_.MinClientWidth, std::max(kMostClientSize, layout_.MinClientWidth));
  height_ = std::clamp(height, layout_.MinClientHeight, std::max(kMostClientSize, layout_.MinClientHeight));
  if (IsZoomed(hwnd_)) return;  // the size it goes back to
  const SIZE frame = FrameSize(width_, height_);
  SetWindowPos(hwnd_, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The client area's size in layout pixels goes to OnResize; the size the
// window goes back to when not maximised is kept.
void Win32Window::Resized() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  if (client.right <= 0 || client.bottom <= 0) return;  // minimised
  const int width = MulDiv(client.right, 96, dpi_), height = MulDiv(client.bottom, 96, dpi_);
  if (!IsZoomed(hwnd_) && !rescaling_) {
    width_ = width;
    height_ = height;
  }
  shownWidth_ = width;
  shownHeight_ = height;
  if (OnResize) platform_.Dispatch([&] { OnResize(width, height); });
}

void Win32Window::Rescale(int dpi, const RECT* suggested) {
  dpi_ = dpi;
  rescaling_ = true;
  const SIZE frame = FrameSize(width_, height_);
  RECT now{};
  GetWindowRect(hwnd_, &now);
  const POINT at = suggested ? POINT{suggested->left, suggested->top} : POINT{now.left, now.top};
  SetWindowPos(hwnd_, nullptr, at.x, at.y, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  // The frame as drawn may differ from the one the system computes for the
  // scale (a title bar drawn at the system's scale): the client area decides.
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int moreWidth = Scale(width_) - client.right;
  const int moreHeight = Scale(height_) - client.bottom;
  if (moreWidth != 0 || moreHeight != 0)
    SetWindowPos(hwnd_, nullptr, 0, 0, frame.cx + moreWidth, frame.cy + moreHeight,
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
  rescaling_ = false;
  Resized();
  InvalidateRect(hwnd_, nullptr, TRUE);
}

namespace {

// Where the window is, or where it goes back to when it is maximised.
RECT NormalFrame(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (IsZoomed(hwnd) && GetWindowPlacement(hwnd, &placement)) r = placement.rcNormalPosition;
  return r;
}

}  // namespace

int Win32Window::Left() const { return NormalFrame(hwnd_).left; }

int Win32Window::Top() const { return NormalFrame(hwnd_).top; }

bool Win32Window::Maximized() const { return IsWindowVisible(hwnd_) ? IsZoomed(hwnd_) != FALSE : showMaximized_; }

void Win32Window::SetMaximized(bool maximized) {
  showMaximized_ = maximized;
  if (IsWindowVisible(hwnd_)) ShowWindow(hwnd_, maximized ? SW_MAXIMIZE : SW_RESTORE);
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
  ShowWindow(hwnd_, showMaximized_ ? SW_SHOWMAXIMIZED : SW_SHOW);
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
      // A control's notification (a menu's or an accelerator's has no window).
      if (lParam) {
        if (Notified* control = platform_.ControlFor(LOWORD(wParam))) {
          control->Notify(HIWORD(wParam));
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
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) {
        Resized();
        // The controls the size moved are drawn again over the window's
        // background, which (without WS_CLIPCHILDREN) is painted under
        // them: the window first, then each child.
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      }
      break;
    case WM_GETMINMAXINFO:
      if (layout_.MinClientWidth > 0) {
        const SIZE least = FrameSize(layout_.MinClientWidth, layout_.MinClientHeight);
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {least.cx, least.cy};
        return 0;
      }
      break;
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

}  // namespace zorvik::ui
