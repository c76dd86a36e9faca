// The main window of the Windows back end and the conversions its controls
// share. Internal to ui/win32/.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Controls.hpp"

namespace zorvik::ui {

class Win32Platform;

// Shift-JIS to UTF-16 and back. A character that Shift-JIS cannot hold
// becomes "?" in Lossy (a text the user typed); Exact gives nothing then.
std::wstring Wide(std::string_view sjis);
std::optional<std::string> Exact(std::wstring_view wide);
std::string Lossy(std::wstring_view wide);
// The text of a window, through the W functions.
std::wstring WindowText(HWND hwnd);

class Win32Window : public Window {
 public:
  Win32Window(Win32Platform& platform, const WindowLayout& layout, HWND owner);
  ~Win32Window() override;

  int Left() const override;
  int Top() const override;
  void SetPosition(int left, int top) override;
  void Close() override;

  HWND Handle() const { return hwnd_; }
  // OnShow, then back on screen if needed, then visible with the focus on
  // its first control.
  void Show();

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void KeepOnScreen();
  void FilesDropped(HDROP drop);

  Win32Platform& platform_;
  WindowLayout layout_;
  HWND hwnd_ = nullptr;
  HWND owner_ = nullptr;
  HWND lastFocus_ = nullptr;
  bool closing_ = false;
};

}  // namespace zorvik::ui
