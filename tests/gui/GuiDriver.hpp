// Playing the user of the real window: pumping its messages, answering the
// modal boxes that a click opens, and taking a picture of it.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zorvik::test {

// Handles every message waiting for this thread's windows.
void Pump();

// Sends a click to a push button, as a press of the mouse would.
void ClickButton(HWND button);

// While alive, the first dialog box of this thread that appears (a message
// box, the file-open dialog) is handed to answer, from inside the modal loop
// that shows it. answer reads what it needs and closes the box. Seen() tells
// whether a box came at all.
class DialogAnswer {
 public:
  explicit DialogAnswer(std::function<void(HWND dialog)> answer);
  // The boxes that come one after the other, each to its answer in turn.
  explicit DialogAnswer(std::vector<std::function<void(HWND dialog)>> answers);
  ~DialogAnswer();
  DialogAnswer(const DialogAnswer&) = delete;
  DialogAnswer& operator=(const DialogAnswer&) = delete;
  bool Seen() const;
  bool AllSeen() const;
};

// The text of a window and of a message box's message.
std::wstring TextOf(HWND hwnd);
std::wstring MessageBoxText(HWND box);
// Presses a button of a dialog (IDYES, IDNO, IDOK, IDCANCEL).
void Press(HWND dialog, int id);

// Answers the file-open dialog by typing the names into its file-name field
// ("a.jww" alone, or "\"a.jww\" \"b.jww\"") and pressing Open. What the
// dialog showed when it came is kept for checks.
struct FileDialogSeen {
  std::wstring title;
  std::wstring fileName;
  std::wstring folder;
  std::vector<std::wstring> filters;
};
std::function<void(HWND)> ChooseFiles(std::wstring names, FileDialogSeen* seen = nullptr);

// The window as it stands on the screen, as RGB rows top first.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};
Picture Capture(HWND hwnd);
void SavePng(const Picture& picture, const std::filesystem::path& path);

}  // namespace zorvik::test
