// The platform layer kept in memory: controls that only hold their state, and
// a platform whose effects are recorded instead of shown.
//
// It runs the main window without a screen: the unit tests drive MainWindow
// through it; no program uses it.
// The caller plays the user: it queues the answers of the next questions and
// the files of the next file dialogs, shows and closes the window, and clicks
// the buttons. What the program did comes back as records: questions asked,
// dialogs shown with their options, beeps, the focused control, shell opens
// and error boxes. An unanswered question counts as No, an unanswered file
// dialog as cancelled. The file system is the real one.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Controls.hpp"

namespace zorvik::ui::memory {

class MemoryPlatform;

class MemoryWindow : public Window {
 public:
  MemoryWindow(MemoryPlatform& platform, const WindowLayout& layout);
  ~MemoryWindow() override;
  const WindowLayout& Layout() const { return layout_; }
  int Left() const override { return left_; }
  int Top() const override { return top_; }
  void SetPosition(int left, int top) override;
  void Close() override;
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetSize(int width, int height) override;
  bool Maximized() const override { return maximized_; }
  void SetMaximized(bool maximized) override { maximized_ = maximized; }
  // The user sizes the window: SetSize, then OnResize.
  void Resize(int width, int height);
  // Shows the window for the first time: runs OnShow.
  void Show();
  bool Shown() const { return shown_; }
  bool Closed() const { return closed_; }

 private:
  MemoryPlatform& platform_;
  WindowLayout layout_;
  int left_, top_;
  int width_, height_;
  bool shown_ = false, closed_ = false, maximized_ = false;
};

// What every memory control shares: its name, place and registration with the
// platform, so tests can find it by name and see where the focus is.
template <class Base>
class MemoryControl : public Base {
 public:
  MemoryControl(MemoryPlatform& platform, std::string name, ui::Bounds bounds);
  ~MemoryControl() override;
  const std::string& Name() const override { return name_; }
  void SetFocus() override;
  const ui::Bounds& Place() const { return bounds_; }
  void SetPlace(ui::Bounds bounds) override { bounds_ = bounds; }

 protected:
  // After a change of what the control holds or selects.
  void Changed() {
    if (this->OnChange) this->OnChange();
  }
  MemoryPlatform& platform_;

 private:
  std::string name_;
  ui::Bounds bounds_;
};

class MemoryLabel : public MemoryControl<Label> {
 public:
  MemoryLabel(MemoryPlatform& platform, std::string name, ui::Bounds bounds, std::string_view caption,
              int fontHeight);
  const std::string& Caption() const { return caption_; }
  int FontHeight() const { return fontHeight_; }

 private:
  std::string caption_;
  int fontHeight_;
};

class MemoryEdit : public MemoryControl<Edit> {
 public:
  MemoryEdit(MemoryPlatform& platform, std::string name, ui::Bounds bounds, const EditOptions& options);
  std::string Text() const override { return text_; }
  void SetText(std::string_view text) override;
  // The path as set, or the text as a path; Text() is the path's Shift-JIS
  // form, empty when it has none.
  std::filesystem::path PathText() const override;
  void SetPathText(const std::filesystem::path& path) override;
  const EditOptions& Options() const { return options_; }

 private:
  EditOptions options_;
  std::string text_;
  std::optional<std::filesystem::path> path_;
};

// Sorted mode keeps the order of SortsBefore, as the Windows list does.
class MemoryListBox : public MemoryControl<ListBox> {
 public:
  MemoryListBox(MemoryPlatform& platform, std::string name, ui::Bounds bounds, int itemHeight);
  int Count() const override;
  std::string Item(int index) const override;
  void SetItem(int index, std::string_view text) override;
  int Add(std::string_view text) override;
  void Delete(int index) override;
  void Clear() override;
  bool Selected(int index) const override;
  void SetSelected(int index, bool selected) override;
  int ItemIndex() const override { return focus_; }
  // Moves the focus, scrolling it into view.
  void SetItemIndex(int index) override;
  int TopIndex() const override { return top_; }
  bool Sorted() const override { return sorted_; }
  void SetSorted(bool sorted) override;

  int ItemHeight() const { return itemHeight_; }
  std::vector<std::string> Items() const { return items_; }
  // Indexes of the selected items, ascending.
  std::vector<int> SelectedIndexes() const override;

 private:
  std::size_t At(int index) const;  // raises std::out_of_range
  int VisibleRows() const;
  void ScrollIntoView();

  int itemHeight_;
  std::vector<std::string> items_;
  std::vector<bool> selected_;
  int focus_ = -1;
  int top_ = 0;
  bool sorted_ = false;
};

class MemoryComboBox : public MemoryControl<ComboBox> {
 public:
  MemoryComboBox(MemoryPlatform& platform, std::string name, ui::Bounds bounds, std::vector<std::string> items,
                 int itemHeight);
  int Count() const override { return static_cast<int>(items_.size()); }
  std::string Item(int index) const override;
  int ItemIndex() const override { return index_; }
  // An index outside the items chooses nothing, as a Windows drop-down list does.
  void SetItemIndex(int index) override;
  const std::vector<std::string>& Items() const { return items_; }
  int ItemHeight() const { return itemHeight_; }

 private:
  std::vector<std::string> items_;
  int itemHeight_;
  int index_ = -1;
};

class MemoryRadioGroup : public MemoryControl<RadioGroup> {
 public:
  MemoryRadioGroup(MemoryPlatform& platform, std::string name, ui::Bounds bounds, std::string_view caption,
                   std::vector<std::string> items, int columns);
  int ItemIndex() const override { return index_; }
  void SetItemIndex(int index) override;
  const std::string& Caption() const { return caption_; }
  const std::vector<std::string>& Items() const { return items_; }
  int Columns() const { return columns_; }

 private:
  std::string caption_;
  std::vector<std::string> items_;
  int columns_;
  int index_ = -1;
};

class MemoryButton : public MemoryControl<Button> {
 public:
  MemoryButton(MemoryPlatform& platform, std::string name, ui::Bounds bounds, std::string_view caption);
  void Click() override;
  bool Pressed() const override { return pressed_; }
  void SetPressed(bool pressed) override { pressed_ = pressed; }
  const std::string& Caption() const { return caption_; }

 private:
  std::string caption_;
  bool pressed_ = false;
};

class MemoryCheckBox : public MemoryControl<CheckBox> {
 public:
  MemoryCheckBox(MemoryPlatform& platform, std::string name, ui::Bounds bounds, std::string_view caption);
  bool Checked() const override { return checked_; }
  void SetChecked(bool checked) override {
    checked_ = checked;
    Changed();
  }
  const std::string& Caption() const { return caption_; }

 private:
  std::string caption_;
  bool checked_ = false;
};

// A pane that makes its picture only when asked (Paint), as a screen would
// after Repaint; the test plays the mouse and the timer.
class MemoryPreviewPane : public MemoryControl<PreviewPane> {
 public:
  MemoryPreviewPane(MemoryPlatform& platform, std::string name, ui::Bounds bounds);
  int Width() const override { return place_.Width; }
  int Height() const override { return place_.Height; }
  void SetPlace(ui::Bounds bounds) override { place_ = bounds; }
  void Repaint() override { ++repaints_; }
  void PaintOver(Bounds pixels, const std::function<void(render::SceneSink& sink)>& draw) override;
  void Wake() override { ++wakes_; }
  void SetStatus(std::string_view utf8) override { status_ = utf8; }

  const ui::Bounds& Now() const { return place_; }
  int Repaints() const { return repaints_; }
  // Parts painted over the kept picture since the last Repaint, with what
  // each drew; and the calls of Wake so far.
  struct PaintedPart {
    Bounds Pixels;
    std::size_t Primitives = 0;
  };
  const std::vector<PaintedPart>& PaintedParts() const { return parts_; }
  int Wakes() const { return wakes_; }
  const std::string& Status() const { return status_; }
  // The picture as the pane would paint it now.
  void Paint(render::SceneSink& sink);
  // The user's mouse and the timer, through the platform's dispatch.
  void Click(int x, int y, ClickKeys keys = {});
  void DoubleClick(int x, int y);
  void Hover(int x, int y);
  void Leave();
  void Wheel(int x, int y, double notches, ClickKeys keys = {});
  void Drag(int dx, int dy);
  void Tick();

 private:
  ui::Bounds place_;
  int repaints_ = 0;
  int wakes_ = 0;
  std::vector<PaintedPart> parts_;
  std::string status_;
};

class MemoryOpenDialog : public OpenDialog {
 public:
  explicit MemoryOpenDialog(MemoryPlatform& platform) : platform_(platform) {}
  bool Execute() override;
  std::vector<std::filesystem::path> Files() const override { return files_; }

 private:
  MemoryPlatform& platform_;
  std::vector<std::filesystem::path> files_;
};

class MemoryPlatform : public Platform {
 public:
  enum class Answer { Yes, No, Fail };  // Fail: the question box raises an error

  MemoryPlatform();
  ~MemoryPlatform() override;

  std::unique_ptr<Window> CreateMainWindow(const WindowLayout& layout) override;
  std::unique_ptr<Label> CreateLabel(Window& parent, std::string name, ui::Bounds bounds, std::string_view caption,
                                     int fontHeight) override;
  std::unique_ptr<Edit> CreateEdit(Window& parent, std::string name, ui::Bounds bounds,
                                   const EditOptions& options) override;
  std::unique_ptr<ListBox> CreateListBox(Window& parent, std::string name, ui::Bounds bounds,
                                         int itemHeight) override;
  std::unique_ptr<ComboBox> CreateComboBox(Window& parent, std::string name, ui::Bounds bounds,
                                           const std::vector<std::string>& items, int itemHeight) override;
  std::unique_ptr<RadioGroup> CreateRadioGroup(Window& parent, std::string name, ui::Bounds bounds,
                                               std::string_view caption, const std::vector<std::string>& items,
                                               int columns) override;
  std::unique_ptr<Button> CreateButton(Window& parent, std::string name, ui::Bounds bounds,
                                       std::string_view caption) override;
  std::unique_ptr<CheckBox> CreateCheckBox(Window& parent, std::string name, ui::Bounds bounds,
                                           std::string_view caption) override;
  std::unique_ptr<OpenDialog> CreateOpenDialog(Window& parent) override;
  std::unique_ptr<PreviewPane> CreatePreviewPane(Window& parent, std::string name, ui::Bounds bounds) override;

  void Beep() override { ++beeps_; }
  bool AskYesNo(std::string_view question, DefaultAnswer byDefault) override;
  int AskThreeWay(std::string_view question, const std::array<std::string, 3>& answers, int safe) override;
  void ShowError(std::string_view message) override;
  void ShowInformation(std::string_view message) override { information_.emplace_back(message); }
  void ShowWarning(std::string_view message) override { warnings_.emplace_back(message); }
  std::unique_ptr<Progress> ShowProgress(std::string_view message) override;
  std::optional<sys::OpenFailure> ShellOpen(const std::filesystem::path& path) override;
  std::filesystem::path ProgramPath() override { return programPath_; }
  std::filesystem::path UserSettingsFolder() override { return userSettingsFolder_; }
  sys::FileSystem& Files() override;

  // Playing the user.
  void SetProgramPath(std::filesystem::path path) { programPath_ = std::move(path); }
  // None until set.
  void SetUserSettingsFolder(std::filesystem::path folder) { userSettingsFolder_ = std::move(folder); }
  // File-system steps that tests make fail; the system's own by default.
  void UseFileSystem(sys::FileSystem& files) { files_ = &files; }
  void AnswerNextQuestion(Answer answer) { answers_.push_back(answer); }
  // Every shell open from now on fails so.
  void FailShellOpen(sys::OpenFailure failure) { shellFailure_ = std::move(failure); }
  // The answer (0 to 2) to the next three-answer question; kBoxFails makes
  // its box raise an error. Unanswered, such a question gets its safe answer.
  static constexpr int kBoxFails = -1;
  void ChooseNextAnswer(int answer) { choices_.push_back(answer); }
  // The next file dialog returns these full paths; an empty list cancels it.
  void ChooseFiles(std::vector<std::filesystem::path> paths) { dialogAnswers_.push_back(std::move(paths)); }
  void CancelNextDialog() { dialogAnswers_.push_back({}); }
  // The next progress box is cancelled at its step-th step (1-based).
  void CancelProgressAt(std::size_t step) { cancelAt_ = step; }

  // What the program did; questions and errors in UTF-8, as the boxes take them.
  int Beeps() const { return beeps_; }
  const std::vector<std::string>& Questions() const { return questions_; }
  // The default answer of each question, in the order of Questions().
  const std::vector<DefaultAnswer>& QuestionDefaults() const { return questionDefaults_; }
  const std::vector<OpenDialogOptions>& DialogsShown() const { return dialogsShown_; }
  const std::vector<std::filesystem::path>& ShellOpens() const { return shellOpens_; }
  const std::vector<std::string>& Errors() const { return errors_; }
  // The three-answer questions, apart from the Yes/No ones.
  struct ThreeWay {
    std::string Question;
    std::array<std::string, 3> Answers;
    int Safe = 0;
  };
  const std::vector<ThreeWay>& ThreeWayQuestions() const { return threeWay_; }
  const std::vector<std::string>& Information() const { return information_; }
  const std::vector<std::string>& Warnings() const { return warnings_; }
  // The progress boxes shown, each with its message and the last step it
  // showed (done, total).
  struct ProgressShown {
    std::string Message;
    std::size_t Steps = 0, Done = 0, Total = 0;
    bool Open = true;
  };
  const std::vector<ProgressShown>& Progresses() const { return progresses_; }
  // Name of the control with the focus; empty before any control had it.
  const std::string& FocusedControl() const { return focused_; }
  MemoryWindow* MainWindow() const { return window_; }
  // A control by its name, nullptr when there is none of that name and kind.
  template <class T>
  T* Find(std::string_view name) const {
    for (Control* c : controls_)
      if (c->Name() == name) return dynamic_cast<T*>(c);
    return nullptr;
  }

 private:
  template <class>
  friend class MemoryControl;
  friend class MemoryWindow;
  friend class MemoryOpenDialog;
  friend class MemoryProgress;

  std::optional<std::vector<std::filesystem::path>> NextDialog(const OpenDialogOptions& options);

  std::filesystem::path programPath_;
  std::filesystem::path userSettingsFolder_;
  sys::FileSystem* files_ = nullptr;
  std::deque<Answer> answers_;
  std::deque<int> choices_;
  std::vector<ThreeWay> threeWay_;
  std::vector<std::string> information_;
  std::vector<std::string> warnings_;
  std::vector<ProgressShown> progresses_;
  std::size_t cancelAt_ = 0;
  std::deque<std::vector<std::filesystem::path>> dialogAnswers_;
  int beeps_ = 0;
  std::vector<std::string> questions_;
  std::vector<DefaultAnswer> questionDefaults_;
  std::optional<sys::OpenFailure> shellFailure_;
  std::vector<OpenDialogOptions> dialogsShown_;
  std::vector<std::filesystem::path> shellOpens_;
  std::vector<std::string> errors_;
  std::string focused_;
  MemoryWindow* window_ = nullptr;
  std::vector<Control*> controls_;
};

}  // namespace zorvik::ui::memory
