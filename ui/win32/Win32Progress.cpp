// The progress box: a window of its own over the main window with a
// message, a progress bar and a cancel button (no dialog box: the boxes
// that ask something are the only dialogs the window shows). The task runs on the window's thread;
// each step lets the messages that wait be handled (a repaint, the button),
// while the main window is disabled so that no other command starts.
#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "text/Encoding.hpp"
#include "ui/win32/Win32Platform.hpp"
#include "ui/win32/Win32Window.hpp"

namespace zorvik::ui {
namespace {

// Layout pixels at 96 dots per inch.
constexpr int kWidth = 360, kMargin = 12, kTextHeight = 16, kBarHeight = 18, kButtonWidth = 96, kButtonHeight = 25;
constexpr int kFontHeight = 13;
// A task shorter than this shows no box.
constexpr ULONGLONG kShowAfterMs = 300;

class Win32Progress final : public Progress {
 public:
  Win32Progress(Win32Platform& platform, std::string_view message)
      : platform_(platform), owner_(platform.MainHandle()), message_(text::Utf8ToWide(message)),
        started_(GetTickCount64()) {
    INITCOMMONCONTROLSEX progress{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&progress);
    if (owner_) EnableWindow(owner_, FALSE);
  }

  ~Win32Progress() override {
    if (owner_) EnableWindow(owner_, TRUE);
    if (dialog_) {
      platform_.Unregister("progressBar", barId_);
      platform_.Unregister("progressCancel", cancelId_);
      DestroyWindow(dialog_);
    }
    if (owner_) SetActiveWindow(owner_);
  }

  bool Step(std::size_t done, std::size_t total) override {
    if (!dialog_ && GetTickCount64() - started_ >= kShowAfterMs) Open();
    if (dialog_ && total > 0) {
      const auto position = static_cast<WPARAM>(1000.0 * static_cast<double>(std::min(done, total)) /
                                                static_cast<double>(total));
      SendMessageW(bar_, PBM_SETPOS, position, 0);
    }
    Pump();
    return !cancelled_;
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE)
      SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<Win32Progress*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
      case WM_COMMAND:
        if (self && (LOWORD(wParam) == self->cancelId_ || LOWORD(wParam) == IDCANCEL)) self->Cancel();
        return 0;
      case WM_CLOSE:
        if (self) self->Cancel();
        return 0;
      default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
  }

  void Cancel() {
    cancelled_ = true;
    EnableWindow(button_, FALSE);
  }

  int Scale(int pixels) const { return MulDiv(pixels, dpi_, 96); }

  void Open() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    static const ATOM kind = [instance] {
      WNDCLASSEXW type{};
      type.cbSize = sizeof type;
      type.lpfnWndProc = &Win32Progress::Proc;
      type.hInstance = instance;
      type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
      type.lpszClassName = L"ZorvikProgress";
      return RegisterClassExW(&type);
    }();
    if (!kind) return;
    dialog_ = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, L"ZorvikProgress", L"",
                              WS_POPUP | WS_CAPTION, 0, 0, 0, 0, owner_, nullptr, instance, this);
    if (!dialog_) return;
    SetWindowTextW(dialog_, platform_.Title().c_str());
    dpi_ = owner_ ? DpiOf(owner_) : DpiOf(dialog_);
    const HFONT font = platform_.Font(Scale(kFontHeight));
    const int width = Scale(kWidth), margin = Scale(kMargin);
    const int inner = width - 2 * margin;
    int y = margin;
    const HWND text = CreateWindowExW(0, L"STATIC", message_.c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX, margin, y,
                                      inner, Scale(kTextHeight), dialog_, nullptr, instance, nullptr);
    y += Scale(kTextHeight) + Scale(6);
    bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, margin, y, inner, Scale(kBarHeight),
                           dialog_, nullptr, instance, nullptr);
    SendMessageW(bar_, PBM_SETRANGE32, 0, 1000);
    y += Scale(kBarHeight) + margin;
    button_ = CreateWindowExW(0, L"BUTTON", L"\x30AD\x30E3\x30F3\x30BB\x30EB", WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                              BS_DEFPUSHBUTTON, width - margin - Scale(kButtonWidth), y, Scale(kButtonWidth),
                              Scale(kButtonHeight), dialog_, nullptr, instance, nullptr);  // キャンセル
    y += Scale(kButtonHeight) + margin;
    barId_ = platform_.Register("progressBar", bar_, nullptr);
    cancelId_ = platform_.Register("progressCancel", button_, nullptr);
    for (const HWND control : {text, button_}) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    // The client area's size, centred over the main window.
    RECT frame{0, 0, width, y};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(dialog_, GWL_EXSTYLE)));
    RECT over{};
    if (owner_) GetWindowRect(owner_, &over);
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    SetWindowPos(dialog_, HWND_TOP, (over.left + over.right - w) / 2, (over.top + over.bottom - h) / 2, w, h,
                 SWP_SHOWWINDOW);
    SetFocus(button_);
  }

  // Handles the messages that wait, the box's through its dialog keys; a
  // quit is put back for the message loop.
  void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && dialog_ && IsChild(dialog_, msg.hwnd)) {
        Cancel();
        continue;
      }
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        cancelled_ = true;
        return;
      }
      if (dialog_ && IsDialogMessageW(dialog_, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  Win32Platform& platform_;
  HWND owner_;
  std::wstring message_;
  ULONGLONG started_;
  HWND dialog_ = nullptr, bar_ = nullptr, button_ = nullptr;
  int barId_ = 0, cancelId_ = 0;
  int dpi_ = 96;
  bool cancelled_ = false;
};

}  // namespace

std::unique_ptr<Progress> Win32Platform::ShowProgress(std::string_view message) {
  return std::make_unique<Win32Progress>(*this, message);
}

}  // namespace zorvik::ui
