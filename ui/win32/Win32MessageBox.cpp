// The platform's own message and question boxes. The system's message box
// draws in the system's message font, which on a system without Japanese
// fonts shows the window's Japanese messages as boxes; these are drawn in the
// face the window chose, at the window's scale, so they read wherever the
// window does.
//
// A box is a dialog of the standard dialog class: the message in a static
// control of id 0xFFFF (where the system's message box has it too), the
// buttons with the ids IDOK, IDYES and IDNO, or for a question of three
// answers kFirstAnswerId and the two after it. The dialog's own modal loop
// gives Enter to the focused button, Escape and the close box to IDCANCEL.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "text/Encoding.hpp"
#include "ui/LineBreak.hpp"
#include "ui/win32/Win32Platform.hpp"
#include "ui/win32/Win32Window.hpp"

namespace zorvik::ui {

namespace {

int Width(HDC dc, std::wstring_view text) {
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &extent);
  return extent.cx;
}

// The lines of a paragraph as the portable rule breaks it, measured in the
// font selected into dc; a continuation line starts with the paragraph's
// indent.
void WrapParagraph(HDC dc, std::wstring_view text, int width, std::vector<std::wstring>& lines) {
  const std::u16string units(text.begin(), text.end());
  const auto fitting = [&](std::size_t begin, std::size_t indent) {
    int fit = 0;
    SIZE extent{};
    const int room = std::max(width - Width(dc, text.substr(0, indent)), 1);
    GetTextExtentExPointW(dc, text.data() + begin, static_cast<int>(text.size() - begin), room, &fit, nullptr,
                          &extent);
    return static_cast<std::size_t>(std::max(fit, 0));
  };
  for (const LineSpan& line : ui::WrapParagraph(units, fitting))
    lines.push_back(std::wstring(text.substr(0, line.Indent)) + std::wstring(text.substr(line.Begin, line.Length)));
}

enum class BoxKind { Error, Question, Information, Warning };

// Sizes of the box in pixels at 96 dots per inch.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kIconGap = 12;
constexpr int kButtonGap = 8;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 25;
constexpr int kButtonsAbove = 16;  // between the message and the buttons
constexpr int kFontHeight = 13;
constexpr int kWrapCharacters = 36;  // full-width characters on the widest line

struct BoxButton {
  int id;
  const wchar_t* caption;
};

struct Box {
  Box(Win32Platform& p, HWND o, std::wstring t, BoxKind k, DefaultAnswer d)
      : platform(p), owner(o), text(std::move(t)), kind(k), byDefault(d) {}
  Win32Platform& platform;
  HWND owner;
  std::wstring text;
  BoxKind kind;
  DefaultAnswer byDefault;  // of a question
  int dpi = 96;
  std::vector<std::wstring> lines;
  HICON icon = nullptr;
  RECT iconPlace{};
  int lineHeight = 0;
  HFONT font = nullptr;
  // A question of its own answers: their captions, and the safe one.
  std::vector<std::wstring> answers;
  int safe = 0;

  int Scale(int pixels) const { return MulDiv(pixels, dpi, 96); }
  std::vector<BoxButton> Buttons() const {
    if (!answers.empty()) {
      std::vector<BoxButton> buttons;
      for (std::size_t i = 0; i < answers.size(); ++i)
        buttons.push_back({kFirstAnswerId + static_cast<int>(i), answers[i].c_str()});
      return buttons;
    }
    if (kind == BoxKind::Question) return {{IDYES, L"\x306F\x3044(&Y)"}, {IDNO, L"\x3044\x3044\x3048(&N)"}};  // はい いいえ
    return {{IDOK, L"OK"}};
  }
  int DefaultButton() const {
    if (!answers.empty()) return kFirstAnswerId + safe;
    if (kind != BoxKind::Question) return IDOK;
    return byDefault == DefaultAnswer::Yes ? IDYES : IDNO;
  }
  bool IsAnswer(int id) const {
    return !answers.empty() && id >= kFirstAnswerId &&
           id < kFirstAnswerId + static_cast<int>(answers.size());
  }
};

// The system's icon drawn at size pixels (from its larger images, not
// stretched), a copy of the one size there is on older systems.
HICON SystemIcon(const wchar_t* which, int size) {
  using LoadScaled = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);
  static const auto load = reinterpret_cast<LoadScaled>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"comctl32.dll"), "LoadIconWithScaleDown")));
  HICON icon = nullptr;
  if (load && SUCCEEDED(load(nullptr, which, size, size, &icon))) return icon;
  return CopyIcon(LoadIconW(nullptr, which));
}

RECT WorkAreaFor(HWND owner) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  const HMONITOR monitor = owner ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                                 : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  GetMonitorInfoW(monitor, &info);
  return info.rcWork;
}

// Lays the box out: icon at the left, the message beside it, the buttons
// centred below; the whole centred on the owner, kept on its monitor.
void LayOut(HWND dialog, Box& box) {
  box.font = box.platform.Font(box.Scale(kFontHeight));
  const RECT work = WorkAreaFor(box.owner);

  const HDC dc = GetDC(dialog);
  const HGDIOBJ old = SelectObject(dc, box.font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // Lines a little apart, so that an underscore keeps clear of the next.
  box.lineHeight = metrics.tmHeight + metrics.tmExternalLeading + box.Scale(2);
  const int iconSize = box.Scale(kIconSize);
  const int textLeft = box.Scale(kMargin) + iconSize + box.Scale(kIconGap);
  int wrapWidth = Width(dc, std::wstring(kWrapCharacters, L'\x3042'));
  wrapWidth = std::max(std::min(wrapWidth, static_cast<int>(work.right - work.left) * 3 / 4 - textLeft), box.Scale(120));
  box.lines.clear();
  std::wstring_view rest = box.text;
  while (true) {
    const std::size_t end = rest.find(L'\n');
    std::wstring_view paragraph = rest.substr(0, end);
    if (!paragraph.empty() && paragraph.back() == L'\r') paragraph.remove_suffix(1);
    if (paragraph.empty())
      box.lines.emplace_back();
    else
      WrapParagraph(dc, paragraph, wrapWidth, box.lines);
    if (end == std::wstring_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  while (box.lines.size() > 1 && box.lines.back().empty()) box.lines.pop_back();
  int textWidth = 0;
  for (const auto& line : box.lines) textWidth = std::max(textWidth, Width(dc, line));
  const std::vector<BoxButton> buttons = box.Buttons();
  int buttonWidth = box.Scale(kButtonWidth);
  for (const auto& button : buttons) buttonWidth = std::max(buttonWidth, Width(dc, button.caption) + box.Scale(16));
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);

  const int margin = box.Scale(kMargin);
  const int textHeight = box.lineHeight * static_cast<int>(box.lines.size());
  const int topHeight = std::max(iconSize, textHeight);
  const int buttonsWidth = static_cast<int>(buttons.size()) * buttonWidth +
                           (static_cast<int>(buttons.size()) - 1) * box.Scale(kButtonGap);
  const int clientWidth = std::max(textLeft + textWidth + margin, buttonsWidth + 2 * margin);
  const int buttonTop = margin + topHeight + box.Scale(kButtonsAbove);
  const int clientHeight = buttonTop + box.Scale(kButtonHeight) + margin;

  box.iconPlace = {margin, margin + (topHeight - iconSize) / 2, margin + iconSize,
                   margin + (topHeight - iconSize) / 2 + iconSize};
  const HWND message = GetDlgItem(dialog, 0xFFFF);
  SetWindowPos(message, nullptr, textLeft, margin + (topHeight - textHeight) / 2, textWidth, textHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(message, WM_SETFONT, reinterpret_cast<WPARAM>(box.font), FALSE);
  int left = (clientWidth - buttonsWidth) / 2;
  for (const auto& button : buttons) {
    const HWND hwnd = GetDlgItem(dialog, button.id);
    SetWindowPos(hwnd, nullptr, left, buttonTop, buttonWidth, box.Scale(kButtonHeight), SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(box.font), FALSE);
    left += buttonWidth + box.Scale(kButtonGap);
  }

  // The frame around that client area, centred on the owner.
  RECT frame{0, 0, clientWidth, clientHeight};
  FrameAround(dialog, frame, box.dpi);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  RECT around = work;
  if (box.owner && IsWindowVisible(box.owner) && !IsIconic(box.owner)) GetWindowRect(box.owner, &around);
  int x = (around.left + around.right - width) / 2, y = (around.top + around.bottom - height) / 2;
  x = std::max(static_cast<int>(work.left), std::min(x, static_cast<int>(work.right) - width));
  y = std::max(static_cast<int>(work.top), std::min(y, static_cast<int>(work.bottom) - height));
  SetWindowPos(dialog, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);

  if (box.icon) DestroyIcon(box.icon);
  box.icon = SystemIcon(box.kind == BoxKind::Question      ? IDI_QUESTION
                        : box.kind == BoxKind::Information ? IDI_INFORMATION
                        : box.kind == BoxKind::Warning     ? IDI_WARNING
                                                           : IDI_ERROR,
                        iconSize);
  InvalidateRect(dialog, nullptr, TRUE);
}

INT_PTR CALLBACK BoxProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* box = reinterpret_cast<Box*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      box = reinterpret_cast<Box*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      SetWindowTextW(dialog, box->platform.Title().c_str());
      const HINSTANCE instance = GetModuleHandleW(nullptr);
      CreateWindowExW(0, L"STATIC", box->text.c_str(), WS_CHILD | WS_VISIBLE | SS_OWNERDRAW | SS_NOPREFIX, 0, 0, 0,
                      0, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(0xFFFF)), instance, nullptr);
      HWND first = nullptr;
      for (const auto& button : box->Buttons()) {
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                            (button.id == box->DefaultButton() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                            (first ? 0 : WS_GROUP);
        const HWND hwnd = CreateWindowExW(0, L"BUTTON", button.caption, style, 0, 0, 0, 0, dialog,
                                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(button.id)), instance, nullptr);
        if (!first) first = hwnd;
      }
      box->dpi = box->owner ? DpiOf(box->owner) : DpiOf(dialog);
      LayOut(dialog, *box);
      SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(box->DefaultButton()), 0);
      SetFocus(GetDlgItem(dialog, box->DefaultButton()));
      MessageBeep(box->kind == BoxKind::Question      ? MB_ICONQUESTION
                  : box->kind == BoxKind::Information ? MB_ICONASTERISK
                  : box->kind == BoxKind::Warning     ? MB_ICONEXCLAMATION
                                                      : MB_ICONHAND);
      return FALSE;  // the focus is set
    }
    case WM_DPICHANGED:
      if (box) {
        box->dpi = HIWORD(wParam);
        LayOut(dialog, *box);
      }
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(dialog, &paint);
      if (box && box->icon)
        DrawIconEx(dc, box->iconPlace.left, box->iconPlace.top, box->icon, box->iconPlace.right - box->iconPlace.left,
                   box->iconPlace.bottom - box->iconPlace.top, 0, nullptr, DI_NORMAL);
      EndPaint(dialog, &paint);
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!box || item->CtlID != 0xFFFF) break;
      FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
      const HGDIOBJ old = SelectObject(item->hDC, box->font);
      SetBkMode(item->hDC, TRANSPARENT);
      SetTextColor(item->hDC, GetSysColor(COLOR_BTNTEXT));
      int y = item->rcItem.top;
      for (const auto& line : box->lines) {
        TextOutW(item->hDC, item->rcItem.left, y, line.c_str(), static_cast<int>(line.size()));
        y += box->lineHeight;
      }
      SelectObject(item->hDC, old);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
        case IDYES:
        case IDNO:
          EndDialog(dialog, LOWORD(wParam) == IDOK ? box->DefaultButton() : LOWORD(wParam));
          return TRUE;
        case IDCANCEL:  // Escape or the close box: No, the safe answer, or the end of a message
          EndDialog(dialog, !box->answers.empty() ? box->DefaultButton() : box->kind == BoxKind::Question ? IDNO : IDOK);
          return TRUE;
        default:
          if (box && box->IsAnswer(LOWORD(wParam))) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
          }
          break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

// An empty dialog template: the box makes its controls itself, in pixels.
std::vector<DWORD> BoxTemplate() {
  std::vector<DWORD> storage(16, 0);
  auto* dialog = reinterpret_cast<DLGTEMPLATE*>(storage.data());
  dialog->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  dialog->dwExtendedStyle = WS_EX_DLGMODALFRAME;
  // No controls, no menu, the standard dialog class and an empty title
  // follow as zero words, already there.
  return storage;
}

int ShowBox(Win32Platform& platform, HWND owner, std::wstring text, BoxKind kind,
            DefaultAnswer byDefault = DefaultAnswer::Yes, std::vector<std::wstring> answers = {}, int safe = 0) {
  Box box(platform, owner, std::move(text), kind, byDefault);
  box.answers = std::move(answers);
  box.safe = safe;
  std::vector<DWORD> dialogTemplate = BoxTemplate();
  const INT_PTR answer =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<DLGTEMPLATE*>(dialogTemplate.data()), owner,
                              BoxProc, reinterpret_cast<LPARAM>(&box));
  if (box.icon) DestroyIcon(box.icon);
  return answer <= 0 ? 0 : static_cast<int>(answer);
}

// A message with only OK; the system's own box, with fallbackIcon, when ours
// cannot be made, so that the message is not lost.
void Tell(Win32Platform& platform, std::string_view message, BoxKind kind, UINT fallbackIcon) {
  const std::wstring text = text::Utf8ToWide(message);
  if (ShowBox(platform, platform.MainHandle(), text, kind) == 0)
    MessageBoxW(platform.MainHandle(), text.c_str(), platform.Title().c_str(), MB_OK | fallbackIcon);
}

}  // namespace

std::vector<std::wstring> WrapLines(HDC dc, std::wstring_view text, int width) {
  std::vector<std::wstring> lines;
  WrapParagraph(dc, text, width, lines);
  return lines;
}

bool Win32Platform::AskYesNo(std::string_view question, DefaultAnswer byDefault) {
  const int answer = ShowBox(*this, MainHandle(), text::Utf8ToWide(question), BoxKind::Question, byDefault);
  if (answer == 0) throw std::runtime_error("the question box could not be shown");
  return answer == IDYES;
}

int Win32Platform::AskThreeWay(std::string_view question, const std::array<std::string, 3>& answers, int safe) {
  std::vector<std::wstring> captions;
  for (const std::string& answer : answers) captions.push_back(text::Utf8ToWide(answer));
  const int answer =
      ShowBox(*this, MainHandle(), text::Utf8ToWide(question), BoxKind::Question, DefaultAnswer::No,
              std::move(captions), safe);
  if (answer < kFirstAnswerId || answer > kFirstAnswerId + 2) throw std::runtime_error("the question box could not be shown");
  return answer - kFirstAnswerId;
}

void Win32Platform::ShowInformation(std::string_view message) {
  Tell(*this, message, BoxKind::Information, MB_ICONINFORMATION);
}

void Win32Platform::ShowWarning(std::string_view message) {
  Tell(*this, message, BoxKind::Warning, MB_ICONWARNING);
}

void Win32Platform::ShowError(std::string_view message) { Tell(*this, message, BoxKind::Error, MB_ICONERROR); }

}  // namespace zorvik::ui
