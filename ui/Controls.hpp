// The widget and platform layer under the main window.
//
// MainWindow sees only these interfaces: controls that hold Shift-JIS texts,
// item indexes and small option records, and a Platform that creates them
// and carries every effect outside the window (question box and error box,
// both in UTF-8; beep, shell open, file system). Two back ends implement it: win32/ with
// real Windows controls, memory/ with state in memory and hooks for the unit
// tests. zorvik-cli builds no window and uses neither. Positions and sizes
// are pixels.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/Primitives.hpp"
#include "sys/Shell.hpp"

namespace zorvik::sys {
class FileSystem;
}

namespace zorvik::ui {

struct Bounds {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

// What every control has: a name for messages and tests ("nameEdit"), its place,
// and the keyboard focus.
class Control {
 public:
  virtual ~Control() = default;
  virtual const std::string& Name() const = 0;
  virtual void SetFocus() = 0;
  // Moves and sizes the control (layout pixels, at 96 dots per inch).
  virtual void SetPlace(Bounds bounds) = 0;
  // What the control holds or selects changed, by the user or the program
  // (an edit's text, a list's items or selection, a choice, a check): called
  // on the window's thread after the change, never from inside a getter.
  std::function<void()> OnChange;
};

class Label : public Control {};

struct EditOptions {
  bool ReadOnly = false;
  int MaxLength = 0;    // characters the user may type; 0: no limit
  bool ImeOff = false;  // input method switched off
};

// An edit holds Shift-JIS text, or a path shown as it is, whatever characters
// it holds (PathText / SetPathText).
class Edit : public Control {
 public:
  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view text) = 0;
  virtual std::filesystem::path PathText() const = 0;
  virtual void SetPathText(const std::filesystem::path& path) = 0;
};

// A list with extended multiple selection (Shift and Ctrl ranges) and a focused
// item kept apart from the selection. In sorted mode every added text goes to
// its place in ascending order (SortsBefore: numbers by value); switching the mode on sorts the items, clears the selection and keeps the
// focus and the first visible position at the same position numbers.
class ListBox : public Control {
 public:
  // The Delete key pressed in the list.
  std::function<void()> OnDeleteKey;

  virtual int Count() const = 0;
  virtual std::string Item(int index) const = 0;
  // Replaces the text at index; the position loses its selection mark.
  virtual void SetItem(int index, std::string_view text) = 0;
  // Adds at the end, or at the sorted place in sorted mode; returns the index.
  virtual int Add(std::string_view text) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  virtual bool Selected(int index) const = 0;
  virtual void SetSelected(int index, bool selected) = 0;
  // The selected positions, ascending, asked of the list at once.
  virtual std::vector<int> SelectedIndexes() const = 0;
  // The focused item, -1 when the list is empty.
  virtual int ItemIndex() const = 0;
  virtual void SetItemIndex(int index) = 0;
  virtual int TopIndex() const = 0;
  virtual bool Sorted() const = 0;
  virtual void SetSorted(bool sorted) = 0;
};

// A drop-down list of the list-only kind: the user picks one of its items.
class ComboBox : public Control {
 public:
  virtual int Count() const = 0;
  virtual std::string Item(int index) const = 0;
  virtual int ItemIndex() const = 0;  // -1: nothing chosen
  virtual void SetItemIndex(int index) = 0;
};

class RadioGroup : public Control {
 public:
  virtual int ItemIndex() const = 0;
  virtual void SetItemIndex(int index) = 0;
};

// A check box with its caption to the right: on or off, switched by the user.
class CheckBox : public Control {
 public:
  virtual bool Checked() const = 0;
  virtual void SetChecked(bool checked) = 0;
};

class Button : public Control {
 public:
  std::function<void()> OnClick;
  // Presses the button as the user would: runs OnClick through the
  // platform's dispatch, which shows an escaping error in an error box.
  virtual void Click() = 0;
  // A button that stands for a state shows it pressed in while it holds;
  // a click does not change that, the program does.
  virtual bool Pressed() const = 0;
  virtual void SetPressed(bool pressed) = 0;
};

// The keys held at a click.
struct ClickKeys {
  bool Ctrl = false, Shift = false;
};

// A pane that shows a picture the program makes: primitives (render/Primitives.hpp)
// whose coordinates are the pane's pixels, y downwards, widths in pixels.
// The back end keeps the last picture and asks Draw for a new one only after
// Repaint, or when the pane's size changed; the status line is drawn over it
// along the pane's foot. OnTick runs on the window's own message loop about
// every 50 ms while the window is open, and soon after Wake.
class PreviewPane : public Control {
 public:
  // The whole picture, after Repaint or a change of the pane's size.
  std::function<void(render::SceneSink& sink)> Draw;
  std::function<void(int x, int y, ClickKeys keys)> OnClick;
  std::function<void(int x, int y)> OnDoubleClick;
  std::function<void(int x, int y)> OnHover;  // the mouse moved over the pane
  std::function<void()> OnLeave;              // the mouse left the pane
  // The wheel turned over (x, y): notches, positive away from the user.
  std::function<void(int x, int y, double notches, ClickKeys keys)> OnWheel;
  // The mouse moved by (dx, dy) with the left button held since a press on
  // the pane (a press that moves is a drag, not a click).
  std::function<void(int dx, int dy)> OnDrag;
  std::function<void()> OnTick;

  // The pane's size in pixels.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // The whole picture again, through Draw, when the window next paints.
  virtual void Repaint() = 0;
  // Draws onto the kept picture now, clipped to pixels (the pane's own
  // coordinates), and shows that part: one cell that arrives, or a slice of
  // a repaint, without drawing the rest again.
  virtual void PaintOver(Bounds pixels, const std::function<void(render::SceneSink& sink)>& draw) = 0;
  // Safe from any thread: OnTick runs soon on the window's thread.
  virtual void Wake() = 0;
  virtual void SetStatus(std::string_view utf8) = 0;
};

struct OpenDialogOptions {
  std::string Title;
  std::string Filter;  // "Description|pattern|Description|pattern"
  int FilterIndex = 1;
  std::filesystem::path InitialDir;
  std::string FileName;
  bool AllowMultiSelect = false;
  bool PathMustExist = false;
  bool FileMustExist = false;
  bool HideReadOnly = false;
  bool EnableSizing = false;
};

class OpenDialog {
 public:
  virtual ~OpenDialog() = default;
  OpenDialogOptions Options;
  // Shows the dialog modally; false when the user cancels.
  virtual bool Execute() = 0;
  // Full paths of the chosen files, in the order the dialog gives them.
  virtual std::vector<std::filesystem::path> Files() const = 0;
};

// The font the window is laid out for. A back end whose system lacks the face
// takes one that has every character of the window instead.
struct FontSpec {
  std::string Name;  // Shift-JIS
  int Height = 13;   // character height in pixels
};

// The answer of a question box that Enter gives, its default button. Escape
// and the close box answer No whatever the default, so a question whose Yes
// loses or replaces what the user made defaults to No: every key but the
// one of Yes keeps it.
enum class DefaultAnswer { Yes, No };

// The one main window. OnShow runs when it is first shown, OnClose when it
// closes by any means; nothing cancels a close. OnFilesDropped gets the full
// paths of files dropped on the window (from Explorer), in the order given,
// as the file-open dialog's Files() would.
class Window {
 public:
  virtual ~Window() = default;
  std::function<void()> OnShow;
  std::function<void()> OnClose;
  std::function<void(const std::vector<std::filesystem::path>& paths)> OnFilesDropped;
  // The client area's new size, in layout pixels (at 96 dots per inch):
  // after the user resized or maximised the window.
  std::function<void(int width, int height)> OnResize;
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual void SetPosition(int left, int top) = 0;
  // Asks the window to close, the same path as its close box.
  virtual void Close() = 0;
  // The client area's size in layout pixels, as it is when not maximised.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Sizes the client area (layout pixels), no smaller than the least size.
  virtual void SetSize(int width, int height) = 0;
  // Maximised, or at its position and size; before the window is shown,
  // how it will be shown.
  virtual bool Maximized() const = 0;
  virtual void SetMaximized(bool maximized) = 0;
};

struct WindowLayout {
  std::string Caption;
  int ClientWidth = 0, ClientHeight = 0;
  // The least client area the user may size it to; 0: its size is fixed.
  int MinClientWidth = 0, MinClientHeight = 0;
  int Left = 0, Top = 0;
  FontSpec Font;
};

// The progress of a long task that runs on the window's thread: a box over
// the window, which takes no input meanwhile, with a bar and a cancel
// button, shown once the task has run a moment. Closed when destroyed.
class Progress {
 public:
  virtual ~Progress() = default;
  // done of total steps; lets the window repaint and the button be pressed.
  // False from the moment the user cancelled.
  virtual bool Step(std::size_t done, std::size_t total) = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  virtual std::unique_ptr<Window> CreateMainWindow(const WindowLayout& layout) = 0;
  virtual std::unique_ptr<Label> CreateLabel(Window& parent, std::string name, Bounds bounds, std::string_view caption,
                                             int fontHeight) = 0;
  virtual std::unique_ptr<Edit> CreateEdit(Window& parent, std::string name, Bounds bounds,
                                           const EditOptions& options) = 0;
  virtual std::unique_ptr<ListBox> CreateListBox(Window& parent, std::string name, Bounds bounds,
                                                 int itemHeight) = 0;
  virtual std::unique_ptr<ComboBox> CreateComboBox(Window& parent, std::string name, Bounds bounds,
                                                   const std::vector<std::string>& items, int itemHeight) = 0;
  // caption: the frame's caption; items laid out in the given number of columns.
  virtual std::unique_ptr<RadioGroup> CreateRadioGroup(Window& parent, std::string name, Bounds bounds,
                                                       std::string_view caption,
                                                       const std::vector<std::string>& items, int columns) = 0;
  virtual std::unique_ptr<Button> CreateButton(Window& parent, std::string name, Bounds bounds,
                                               std::string_view caption) = 0;
  virtual std::unique_ptr<CheckBox> CreateCheckBox(Window& parent, std::string name, Bounds bounds,
                                                   std::string_view caption) = 0;
  virtual std::unique_ptr<OpenDialog> CreateOpenDialog(Window& parent) = 0;
  virtual std::unique_ptr<PreviewPane> CreatePreviewPane(Window& parent, std::string name, Bounds bounds) = 0;

  // The system beep of a refused input (MessageBeep 0xFFFF on Windows).
  virtual void Beep() = 0;
  // The modal Yes/No question box; question is UTF-8. True only for Yes.
  virtual bool AskYesNo(std::string_view question, DefaultAnswer byDefault) = 0;
  // The modal question box with three answers, the buttons' captions
  // (UTF-8) in their order; returns the one chosen, 0 to 2. safe is the
  // answer of the default button, which Escape and the close box give too.
  virtual int AskThreeWay(std::string_view question, const std::array<std::string, 3>& answers, int safe) = 0;
  // A modal box that says what was done; message is UTF-8.
  virtual void ShowInformation(std::string_view message) = 0;
  // A modal box that says what was done, and what of it was not as asked
  // (the index written but not opened, drawings not embedded).
  virtual void ShowWarning(std::string_view message) = 0;
  // The progress box of a task about to run, saying message (UTF-8).
  virtual std::unique_ptr<Progress> ShowProgress(std::string_view message) = 0;
  // A modal error box; message is UTF-8, as in every box: a folder's name
  // may hold characters that Shift-JIS has not.
  virtual void ShowError(std::string_view message) = 0;
  // Opens the file with the program associated with its type (verb "OPEN"),
  // without waiting for it; why, when it could not be opened.
  virtual std::optional<sys::OpenFailure> ShellOpen(const std::filesystem::path& path) = 0;
  // Full path of the program file.
  virtual std::filesystem::path ProgramPath() = 0;
  // The folder for this user's own settings of the program, which may not
  // exist yet (%APPDATA%\Zorvik on Windows); empty when the system has none.
  virtual std::filesystem::path UserSettingsFolder() = 0;

  // The file-system steps of writing a file in place of another.
  virtual sys::FileSystem& Files() = 0;

  // Runs an event handler; an error that escapes it is shown in an error box
  // and the window stays usable.
  void Dispatch(const std::function<void()>& handler);
};

// The order of a list's sorted mode on every back end: names as a file
// manager lists them (text::CompareNatural); Shift-JIS texts.
bool SortsBefore(std::string_view a, std::string_view b);
// Position at which text goes into items kept in ascending order.
int SortedPosition(const std::vector<std::string>& items, std::string_view text);

}  // namespace zorvik::ui
