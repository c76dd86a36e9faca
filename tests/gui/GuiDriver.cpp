/*
 * Plays a user against a real window from the window's own thread: sends clicks, answers modal
 * boxes and copies pixels off the screen. Answers wait in a file-wide queue, and a 50 ms timer
 * hands each new box to the next one; the box's own modal loop dispatches that timer. Because this
 * state is shared, only one DialogAnswer may live at a time, and it must exist before the action
 * that opens the box.
 */
#include "gui/GuiDriver.hpp"

#include <commdlg.h>
#include <dlgs.h>

#include <deque>
#include <fstream>
#include <stdexcept>

#include "gui/Png.hpp"

namespace zorvik::test {

void Pump() {
  MSG msg;
  for (int round = 0; round < 3; ++round) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // The pause lets timers and messages that arrive after the queue ran empty be handled in the
    // next round.
    Sleep(10);
  }
}

void ClickButton(HWND button) {
  // Returns only after the click is handled, so a modal box it opens must be answered from inside
  // this call.
  SendMessageW(button, BM_CLICK, 0, 0);
  Pump();
}

namespace {

std::deque<std::function<void(HWND)>> pendingAnswers;
bool dialogSeen = false;
HWND lastDialog = nullptr;
UINT_PTR timer = 0;

BOOL CALLBACK FindDialog(HWND hwnd, LPARAM found) {
  wchar_t cls[16] = {};
  GetClassNameW(hwnd, cls, 16);
  // #32770 is the window class Windows gives to dialogs, message boxes included.
  if (lstrcmpW(cls, L"#32770") == 0 && IsWindowVisible(hwnd)) {
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (pendingAnswers.empty()) return;
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
  // A box already answered may still be on its way out.
  if (!dialog || dialog == lastDialog) return;
  // The queue and lastDialog are updated before the call, since an answer may pump messages
  // (Capture does) and re-enter Tick, which would then spend a second answer on the same box.
  auto answer = std::move(pendingAnswers.front());
  pendingAnswers.pop_front();
  dialogSeen = true;
  lastDialog = dialog;
  answer(dialog);
}

}  // namespace

DialogAnswer::DialogAnswer(std::function<void(HWND)> answer)
    : DialogAnswer(std::vector<std::function<void(HWND)>>{std::move(answer)}) {}

DialogAnswer::DialogAnswer(std::vector<std::function<void(HWND)>> answers) {
  pendingAnswers.assign(answers.begin(), answers.end());
  dialogSeen = false;
  lastDialog = nullptr;
  // Without a window the id argument is ignored, so the returned id must be kept for KillTimer.
  timer = SetTimer(nullptr, 0, 50, Tick);
}

DialogAnswer::~DialogAnswer() {
  KillTimer(nullptr, timer);
  // KillTimer leaves a WM_TIMER already queued; with the queue empty, such a late Tick does
  // nothing.
  pendingAnswers.clear();
}

bool DialogAnswer::Seen() const { return dialogSeen; }
bool DialogAnswer::AllSeen() const { return dialogSeen && pendingAnswers.empty(); }

std::wstring TextOf(HWND hwnd) {
  // One extra character holds the terminating zero: "abc" needs 4, and the returned count of 3
  // trims it off.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// A message box shows its message in a static control of id 0xFFFF.
std::wstring MessageBoxText(HWND box) { return TextOf(GetDlgItem(box, 0xFFFF)); }

void Press(HWND dialog, int id) {
  // Posted, not sent, so the answer returns before the dialog handles the press and closes.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::function<void(HWND)> ChooseFiles(std::wstring names, FileDialogSeen* seen) {
  // seen is kept as a bare pointer and must outlive the returned function.
  return [names = std::move(names), seen](HWND dialog) {
    const HWND nameField = GetDlgItem(dialog, cmb13);
    if (seen) {
      seen->title = TextOf(dialog);
      seen->fileName = TextOf(nameField);
      wchar_t folder[MAX_PATH] = {};
      SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
      seen->folder = folder;
      const HWND types = GetDlgItem(dialog, cmb1);
      const auto count = SendMessageW(types, CB_GETCOUNT, 0, 0);
      for (LRESULT i = 0; i < count; ++i) {
        std::wstring item(static_cast<std::size_t>(SendMessageW(types, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
        item.resize(static_cast<std::size_t>(
            SendMessageW(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
        seen->filters.push_back(item);
      }
    }
    SetWindowTextW(nameField, names.c_str());
    Press(dialog, IDOK);
  };
}

Picture Capture(HWND hwnd) {
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  RECT r{};
  GetWindowRect(hwnd, &r);
  Picture picture;
  picture.width = r.right - r.left;
  picture.height = r.bottom - r.top;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, picture.width, picture.height, screen, r.left, r.top, SRCCOPY);
  // GDI may batch drawing, so it is flushed before the bitmap's memory is read directly.
  GdiFlush();
  const auto* bgra = static_cast<const std::uint8_t*>(bits);
  // 32-bit rows have no padding, so one index runs over the whole picture: at width 100, x 5 of
  // row 2 is pixel 205, bytes 820 to 822, stored as blue, green, red.
  for (int i = 0; i < picture.width * picture.height; ++i) {
    picture.rgb.push_back(bgra[i * 4 + 2]);
    picture.rgb.push_back(bgra[i * 4 + 1]);
    picture.rgb.push_back(bgra[i * 4 + 0]);
  }
  // The bitmap must be out of the device context before it can be deleted.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return picture;
}

void SavePng(const Picture& picture, const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary);
  const std::string png = EncodePng(picture.width, picture.height, picture.rgb);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  // A file that could not be opened ends here too, as the stream is then already in a failed
  // state.
  if (!out) throw std::runtime_error("cannot write the picture " + path.string());
}

}  // namespace zorvik::test
