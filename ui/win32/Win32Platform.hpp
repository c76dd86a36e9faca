// The Windows back end of the platform layer: one main window with real
// child controls, the common file-open dialog, message and question boxes of
// its own, the shell.
//
// Every text crosses into Windows through the W functions, converted from
// and to Shift-JIS (code page 932) explicitly, so the window shows the same
// texts and names the same files whatever the system's own code page is.
// Positions, sizes and font heights given by the form are pixels at 96 dots
// per inch; the window scales them for the scale of the monitor it is on,
// and lays itself out again when it moves to a monitor of another scale.
//
// The program creates one Win32Platform, lets the form build its window and
// controls through it, then calls Run. Tests call ShowMainWindow instead and
// drive the controls with window messages, through a platform of their own
// made from this one.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Controls.hpp"

namespace zorvik::ui {

class Win32Window;

// A control of the main window that hears what its window notifies (the
// code of a WM_COMMAND: BN_CLICKED, EN_CHANGE, LBN_SELCHANGE ...).
class Notified {
 public:
  virtual void Notify(UINT code) = 0;

 protected:
  ~Notified() = default;
};

struct FontFace {
  std::wstring Name;
  BYTE CharSet = DEFAULT_CHARSET;
};

// The face for the window's controls: the wanted face when it is installed,
// else the first installed of a few Japanese faces that have Latin letters
// too, else the system's message font. Found by listing the installed fonts,
// never left to the font mapper, which may give a Japanese face without Latin
// letters (boxes for ".JWW", "7.00", "A4").
FontFace ChooseFontFace(std::wstring_view wanted);

// The lines a message box shows of one paragraph: broken to fit width pixels
// in the font selected into dc, at a space or a slash, or between Japanese
// characters (not before a closing bracket or a Japanese full stop, not
// after an opening bracket), else where the line is full; spaces at a break
// are left out.
std::vector<std::wstring> WrapLines(HDC dc, std::wstring_view text, int width);

class Win32Platform : public Platform {
 public:
  Win32Platform();
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  // The title on the task bar and on the platform's own boxes. Call before
  // the main window is created: that window is owned by a title window.
  void SetApplicationTitle(std::string_view title);

  // Runs the main window's OnShow, moves it back on screen when its position
  // lies outside every monitor's work area, and makes it visible.
  void ShowMainWindow();

  // Shows the main window and runs the message loop until it closes.
  int Run();

  std::unique_ptr<Window> CreateMainWindow(const WindowLayout& layout) override;
  std::unique_ptr<Label> CreateLabel(Window& parent, std::string name, Bounds bounds, std::string_view caption,
                                     int fontHeight) override;
  std::unique_ptr<Edit> CreateEdit(Window& parent, std::string name, Bounds bounds,
                                   const EditOptions& options) override;
  std::unique_ptr<ListBox> CreateListBox(Window& parent, std::string name, Bounds bounds, int itemHeight) override;
  std::unique_ptr<ComboBox> CreateComboBox(Window& parent, std::string name, Bounds bounds,
                                           const std::vector<std::string>& items, int itemHeight) override;
  std::unique_ptr<RadioGroup> CreateRadioGroup(Window& parent, std::string name, Bounds bounds,
                                               std::string_view caption, const std::vector<std::string>& items,
                                               int columns) override;
  std::unique_ptr<Button> CreateButton(Window& parent, std::string name, Bounds bounds,
                                       std::string_view caption) override;
  std::unique_ptr<CheckBox> CreateCheckBox(Window& parent, std::string name, Bounds bounds,
                                           std::string_view caption) override;
  std::unique_ptr<OpenDialog> CreateOpenDialog(Window& parent) override;
  std::unique_ptr<PreviewPane> CreatePreviewPane(Window& parent, std::string name, Bounds bounds) override;

  void Beep() override;
  bool AskYesNo(std::string_view question, DefaultAnswer byDefault) override;
  int AskThreeWay(std::string_view question, const std::array<std::string, 3>& answers, int safe) override;
  void ShowError(std::string_view message) override;
  void ShowInformation(std::string_view message) override;
  void ShowWarning(std::string_view message) override;
  std::unique_ptr<Progress> ShowProgress(std::string_view message) override;  // in Win32Progress.cpp
  std::optional<sys::OpenFailure> ShellOpen(const std::filesystem::path& path) override;
  std::filesystem::path ProgramPath() override;
  std::filesystem::path UserSettingsFolder() override;

  sys::FileSystem& Files() override;

  // The main window, nullptr before it is made and after it is gone.
  HWND MainHandle() const;

  // The face chosen for the controls when the main window was created.
  const FontFace& Face() const { return face_; }

  // Used by the back end's own windows and controls: the face at a
  // character height in pixels, or the nearest that draws an underscore;
  // ExactFont at that height whatever it draws, for fixed texts without one.
  HFONT Font(int height);
  HFONT ExactFont(int height);
  std::wstring Title() const;
  // A control's window gets its id here; what it notifies goes to control.
  int Register(std::string name, HWND hwnd, Notified* control);
  void Unregister(std::string_view name, int id);
  void MainWindowGone(Win32Window* window);
  Notified* ControlFor(int id) const;

 protected:
  // Each control's window with its name ("drawingList"; the buttons of a
  // radio group as "backgroundGroup[0]"...) once it is made, and nullptr
  // once it is gone. Nothing by default.
  virtual void Named(std::string_view name, HWND hwnd);

 private:
  HWND appWindow_ = nullptr;
  std::wstring title_;
  Win32Window* main_ = nullptr;
  FontFace face_;
  bool faceFromLayout_ = false;
  std::map<int, HFONT> fonts_;
  std::map<int, HFONT> exactFonts_;
  std::map<int, Notified*> controls_;
  int nextId_ = 100;
  bool running_ = false;
};

}  // namespace zorvik::ui
