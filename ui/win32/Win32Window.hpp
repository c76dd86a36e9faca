// The main window of the Windows back end, and what its controls and the
// platform share: conversions, scale helpers, the program's window class.
// Internal to ui/win32/.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Controls.hpp"

namespace zorvik::ui {

class Win32Platform;

// The program's module, and its icon at size pixels: resource 1 of the
// executable, the system's when the executable has none.
HINSTANCE Instance();
HICON ProgramIcon(int size);
// A function of user32 that older systems lack, or nullptr.
template <class Function>
Function FromUser32(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}
// Registers a window class of the program's (the title window's, the main
// window's): its icon, the arrow cursor, the dialog background, and the
// class styles given. True also when the class is already there.
bool RegisterWindowClass(const wchar_t* name, WNDPROC proc, UINT style = 0);

// Shift-JIS to UTF-16 and back. A character that Shift-JIS cannot hold
// becomes "?" in Lossy (a text the user typed); Exact gives nothing then.
std::wstring Wide(std::string_view sjis);
std::optional<std::string> Exact(std::wstring_view wide);
std::string Lossy(std::wstring_view wide);
// The text of a window, through the W functions.
std::wstring WindowText(HWND hwnd);

// Dots per inch the window is shown at (its monitor's, the program being
// aware of each monitor's scale); the system's without a window. The layout
// is drawn at 96.
int DpiOf(HWND hwnd);
// The frame of a window around the given client rectangle, at dpi.
void FrameAround(HWND hwnd, RECT& client, int dpi);

// The id of the button of answer i in a box of several answers is
// kFirstAnswerId + i.
constexpr int kFirstAnswerId = 0x100;

// The window a turn of the wheel goes to: the preview pane when the mouse
// is over it, else the one the system chose (the focused control's).
HWND WheelTarget(const MSG& msg);

class Win32Window : public Window {
 public:
  Win32Window(Win32Platform& platform, const WindowLayout& layout, HWND owner);
  ~Win32Window() override;

  int Left() const override;
  int Top() const override;
  void SetPosition(int left, int top) override;
  void Close() override;
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetSize(int width, int height) override;
  bool Maximized() const override;
  void SetMaximized(bool maximized) override;

  HWND Handle() const { return hwnd_; }

  // The window's scale: layout pixels (at 96 dots per inch) to screen pixels.
  int Dpi() const { return dpi_; }
  int Scale(int pixels) const { return MulDiv(pixels, dpi_, 96); }
  // Each edge scaled on its own, so that controls that meet at 96 dots per
  // inch still meet.
  Bounds Scale(Bounds bounds) const;

  // A child control placed at bounds with a font of fontHeight, both in
  // layout pixels: scaled now and again whenever the window's scale changes.
  void Adopt(HWND child, Bounds bounds, int fontHeight);
  // What else the child needs at a new scale (list rows, a label's font that
  // must fit): run now and after every change of scale, after the child has
  // its new place and font.
  void SetRefit(HWND child, std::function<void()> refit);
  // Moves an adopted child to new bounds (layout pixels).
  void Replace(HWND child, Bounds bounds);

  // OnShow, then back on screen if needed, then visible with the focus on
  // its first control.
  void Show();

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void KeepOnScreen();
  void FilesDropped(HDROP drop);
  // Lays the window and every child out again for dpi; the window's frame
  // goes to suggested (the system's choice on a new monitor) when given.
  void Rescale(int dpi, const RECT* suggested);
  // The frame's size for a client area of layout pixels at the window's scale.
  SIZE FrameSize(int width, int height) const;
  void Resized();
  void SetIcons();

  struct Child {
    HWND Handle;
    Bounds Place;
    int FontHeight;
    std::function<void()> Refit;
  };

  Win32Platform& platform_;
  WindowLayout layout_;
  HWND hwnd_ = nullptr;
  HWND owner_ = nullptr;
  HWND lastFocus_ = nullptr;
  bool closing_ = false;
  int dpi_ = 96;
  // The client area in layout pixels when the window is not maximised.
  int width_ = 0, height_ = 0;
  // The client area in layout pixels as last handed to OnResize.
  int shownWidth_ = -1, shownHeight_ = -1;
  bool rescaling_ = false;
  bool showMaximized_ = false;  // how a window not yet shown will be
  std::vector<Child> children_;
  HICON smallIcon_ = nullptr, bigIcon_ = nullptr;
};

}  // namespace zorvik::ui
