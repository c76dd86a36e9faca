/*
 * Stands in for a desktop's windows, controls and boxes without drawing anything: each object
 * keeps its state in fields, and what a user would do is a method call. Such a call runs the
 * program's handler through the platform's Dispatch. Boxes that would wait for a user take their
 * replies from queues on the platform instead, and leave a record there of what was asked.
 * Windows, controls and progress boxes hold a reference to the platform and touch it again in
 * their destructors, so the platform must outlive them.
 */
#include "ui/memory/MemoryPlatform.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "sys/Files.hpp"
#include "text/ShiftJis.hpp"

namespace zorvik::ui::memory {

// --- window ---

MemoryWindow::MemoryWindow(MemoryPlatform& platform, const WindowLayout& layout)
    : platform_(platform),
      layout_(layout),
      left_(layout.Left),
      top_(layout.Top),
      width_(layout.ClientWidth),
      height_(layout.ClientHeight) {}

// Raises a size below the layout's minimum to that minimum, each side on its own, and runs no
// handler; Resize is the variant that does.
void MemoryWindow::SetSize(int width, int height) {
  width_ = std::max(width, layout_.MinClientWidth);
  height_ = std::max(height, layout_.MinClientHeight);
}

void MemoryWindow::Resize(int width, int height) {
  SetSize(width, height);
  // The handler gets the stored size, so a request below the minimum reaches it already raised.
  if (OnResize) platform_.Dispatch([&] { OnResize(width_, height_); });
}

MemoryWindow::~MemoryWindow() {
  // A later CreateMainWindow may have put another window in this place, and that one must stay
  // when the older window goes.
  if (platform_.window_ == this) platform_.window_ = nullptr;
}

void MemoryWindow::SetPosition(int left, int top) {
  left_ = left;
  top_ = top;
}

void MemoryWindow::Show() {
  if (shown_) return;
  // Set before the handler runs, so that a handler calling Show again returns at once instead of
  // running itself anew.
  shown_ = true;
  platform_.Dispatch(OnShow);
}

void MemoryWindow::Close() {
  if (closed_) return;
  // As in Show, the flag comes first: a Close from within OnClose, or a second one later, does
  // nothing.
  closed_ = true;
  platform_.Dispatch(OnClose);
}

// --- controls ---

template <class Base>
MemoryControl<Base>::MemoryControl(MemoryPlatform& platform, std::string name, ui::Bounds bounds)
    : platform_(platform), name_(std::move(name)), bounds_(bounds) {
  // The list holds a plain pointer and owns nothing; the destructor takes it out again, so no
  // entry outlives its control.
  platform_.controls_.push_back(this);
}

template <class Base>
MemoryControl<Base>::~MemoryControl() {
  auto& all = platform_.controls_;
  // The cast gives the pointer type the list holds, so that the comparison finds the entry made by
  // the constructor. The other controls keep their order.
  all.erase(std::remove(all.begin(), all.end(), static_cast<Control*>(this)), all.end());
}

template <class Base>
void MemoryControl<Base>::SetFocus() {
  // Focus is kept as a name, not a pointer, so it cannot dangle once the control is gone; controls
  // sharing a name cannot be told apart by it.
  platform_.focused_ = name_;
}

// The template's members are defined in this source file, so a base whose control is used from
// another one needs its instantiation here, or the link fails.
template class MemoryControl<Label>;
template class MemoryControl<Edit>;
template class MemoryControl<ListBox>;
template class MemoryControl<ComboBox>;
template class MemoryControl<RadioGroup>;
template class MemoryControl<Button>;
template class MemoryControl<CheckBox>;

MemoryLabel::MemoryLabel(MemoryPlatform& platform, std::string name, ui::Bounds bounds, std::string_view caption,
                         int fontHeight)
    : MemoryControl(platform, std::move(name), bounds), caption_(caption), fontHeight_(fontHeight) {}

MemoryEdit::MemoryEdit(MemoryPlatform& platform, std::string name, ui::Bounds bounds, const EditOptions& options)
    : MemoryControl(platform, std::move(name), bounds), options_(options) {}

// --- list box ---

MemoryListBox::MemoryListBox(MemoryPlatform& platform, std::string name, ui::Bounds bounds, int itemHeight)
    : MemoryControl(platform, std::move(name), bounds), itemHeight_(itemHeight) {}

// Checks an index for the methods that take one, before they change anything. An empty list
// refuses every index, and a negative one is caught before the cast could turn it into a huge
// position.
std::size_t MemoryListBox::At(int index) const {
  if (index < 0 || index >= Count())
    throw std::out_of_range(Name() + ": item " + std::to_string(index) + " out of range (" +
                            std::to_string(Count()) + " items)");
  return static_cast<std::size_t>(index);
}

int MemoryListBox::Count() const { return static_cast<int>(items_.size()); }

std::string MemoryListBox::Item(int index) const { return items_[At(index)]; }

// The new text stays in its row, in a sorted list too; the row loses its selection, while the
// focus does not move.
void MemoryListBox::SetItem(int index, std::string_view text) {
  const std::size_t i = At(index);
  items_[i] = text;
  selected_[i] = false;
  Changed();
}

// Returns the row the item landed in, which in a sorted list need not be the last.
int MemoryListBox::Add(std::string_view text) {
  const int at = sorted_ ? SortedPosition(items_, text) : Count();
  items_.insert(items_.begin() + at, std::string(text));
  // Texts and selection flags are two lists matched by row, so each insertion or removal has to be
  // made in both at the same place.
  selected_.insert(selected_.begin() + at, false);
  // The focus stays on its item; the first item of an empty list takes it.
  if (focus_ < 0)
    focus_ = 0;
  else if (at <= focus_)
    ++focus_;
  Changed();
  return at;
}

void MemoryListBox::Delete(int index) {
  const std::size_t i = At(index);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
  selected_.erase(selected_.begin() + static_cast<std::ptrdiff_t>(i));
  // What remains of the focus depends on the row removed. With five items and the focus on 3,
  // deleting row 1 moves it to 2, the same item; deleting row 3 leaves it at 3, now the following
  // item. With the focus on the last row, 4, deleting that row moves it to 3.
  if (items_.empty()) {
    focus_ = -1;
  } else if (index < focus_ || focus_ >= Count()) {
    --focus_;
  }
  // Fewer items may leave the view scrolled past the end: with four visible rows and ten items
  // scrolled to 6, a deletion leaves nine and pulls the top row back to 5.
  top_ = std::clamp(top_, 0, std::max(0, Count() - VisibleRows()));
  Changed();
}

void MemoryListBox::Clear() {
  items_.clear();
  selected_.clear();
  // The value -1 means no focus, and makes the next Add give the focus to its item.
  focus_ = -1;
  top_ = 0;
  Changed();
}

bool MemoryListBox::Selected(int index) const { return selected_[At(index)]; }

void MemoryListBox::SetSelected(int index, bool selected) {
  selected_[At(index)] = selected;
  Changed();
}

void MemoryListBox::SetItemIndex(int index) {
  // At throws before the focus changes, so -1 cannot be used here to take the focus away. The
  // selection flags stay as they are.
  focus_ = static_cast<int>(At(index));
  ScrollIntoView();
  Changed();
}

void MemoryListBox::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  sorted_ = sorted;
  // Turning sorting off leaves the items in their present order; only later additions go to the
  // end.
  if (!sorted_) return;
  // Stable, so items that compare equal keep the order they had.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const std::string& a, const std::string& b) { return SortsBefore(a, b); });
  // The sort moved the texts but not the flags, which would now mark other items.
  std::fill(selected_.begin(), selected_.end(), false);
  Changed();
}

std::vector<int> MemoryListBox::SelectedIndexes() const {
  std::vector<int> out;
  for (int i = 0; i < Count(); ++i)
    if (selected_[static_cast<std::size_t>(i)]) out.push_back(i);
  return out;
}

// Counts whole rows only: a height of 100 with items of 16 gives 6. At least one row is reported,
// also for a box lower than an item, and an item height of zero never reaches the division.
int MemoryListBox::VisibleRows() const { return itemHeight_ > 0 ? std::max(1, Place().Height / itemHeight_) : 1; }

// Scrolls no further than needed. With five visible rows from 0, a focus on 7 makes 3 the top row,
// so 7 is the last one seen; a focus above the top row becomes the top row itself.
void MemoryListBox::ScrollIntoView() {
  if (focus_ < top_) top_ = focus_;
  if (focus_ >= top_ + VisibleRows()) top_ = focus_ - VisibleRows() + 1;
}

// --- drop-down list, radio group, button, dialog ---

MemoryComboBox::MemoryComboBox(MemoryPlatform& platform, std::string name, ui::Bounds bounds,
                               std::vector<std::string> items, int itemHeight)
    : MemoryControl(platform, std::move(name), bounds), items_(std::move(items)), itemHeight_(itemHeight) {}

std::string MemoryComboBox::Item(int index) const {
  if (index < 0 || index >= Count())
    throw std::out_of_range(Name() + ": item " + std::to_string(index) + " out of range");
  return items_[static_cast<std::size_t>(index)];
}

void MemoryComboBox::SetItemIndex(int index) {
  // An index outside the list means no choice, stored as -1, where the list box would throw.
  index_ = index >= 0 && index < Count() ? index : -1;
  Changed();
}

MemoryRadioGroup::MemoryRadioGroup(MemoryPlatform& platform, std::string name, ui::Bounds bounds,
                                   std::string_view caption, std::vector<std::string> items, int columns)
    : MemoryControl(platform, std::move(name), bounds), caption_(caption), items_(std::move(items)),
      columns_(columns) {}

void MemoryRadioGroup::SetItemIndex(int index) {
  // As in the drop-down list, an index out of range clears the choice.
  index_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
  Changed();
}

void MemoryEdit::SetText(std::string_view text) {
  text_ = text;
  // Typed text replaces a path set earlier; if that were kept, PathText would go on returning it.
  path_.reset();
  Changed();
}

std::filesystem::path MemoryEdit::PathText() const { return path_ ? *path_ : sys::NativePath(text_); }

// Keeps the path itself beside its text, because the text may not be able to carry it: when
// ShiftJisPath gives no value the text is empty, yet PathText still returns the exact path.
void MemoryEdit::SetPathText(const std::filesystem::path& path) {
  path_ = path;
  text_ = sys::ShiftJisPath(path).value_or("");
  Changed();
}

MemoryButton::MemoryButton(MemoryPlatform& platform, std::string name, ui::Bounds bounds, std::string_view caption)
    : MemoryControl(platform, std::move(name), bounds), caption_(caption) {}

void MemoryButton::Click() { platform_.Dispatch(OnClick); }

MemoryCheckBox::MemoryCheckBox(MemoryPlatform& platform, std::string name, ui::Bounds bounds,
                               std::string_view caption)
    : MemoryControl(platform, std::move(name), bounds), caption_(caption) {}

MemoryPreviewPane::MemoryPreviewPane(MemoryPlatform& platform, std::string name, ui::Bounds bounds)
    : MemoryControl(platform, std::move(name), bounds), place_(bounds) {}

void MemoryPreviewPane::Paint(render::SceneSink& sink) {
  if (Draw) Draw(sink);
}

// Runs the drawing at once and records its place with the number of primitives it added; if the
// drawing throws, no part is recorded.
void MemoryPreviewPane::PaintOver(Bounds pixels, const std::function<void(render::SceneSink& sink)>& draw) {
  // Counts what the part draws, as a painter would draw it.
  struct Counter final : render::SceneSink {
    void Begin(const render::Head&) override {}
    render::PenId AddPen(const render::Pen&) override { return 0; }
    void Add(const render::Primitive&) override { ++primitives; }
    std::size_t primitives = 0;
  } counter;
  draw(counter);
  parts_.push_back({pixels, counter.primitives});
}

// This and the input methods below act for the mouse or the timer; a pane without the matching
// handler ignores them.
void MemoryPreviewPane::DoubleClick(int x, int y) {
  if (OnDoubleClick) platform_.Dispatch([&] { OnDoubleClick(x, y); });
}

void MemoryPreviewPane::Leave() {
  if (OnLeave) platform_.Dispatch(OnLeave);
}

void MemoryPreviewPane::Wheel(int x, int y, double notches, ClickKeys keys) {
  if (OnWheel) platform_.Dispatch([&] { OnWheel(x, y, notches, keys); });
}

void MemoryPreviewPane::Drag(int dx, int dy) {
  if (OnDrag) platform_.Dispatch([&] { OnDrag(dx, dy); });
}

void MemoryPreviewPane::Click(int x, int y, ClickKeys keys) {
  if (OnClick) platform_.Dispatch([&] { OnClick(x, y, keys); });
}

void MemoryPreviewPane::Hover(int x, int y) {
  if (OnHover) platform_.Dispatch([&] { OnHover(x, y); });
}

void MemoryPreviewPane::Tick() {
  if (OnTick) platform_.Dispatch(OnTick);
}

bool MemoryOpenDialog::Execute() {
  auto chosen = platform_.NextDialog(Options);
  // A cancelled dialog empties the list, so the files of an earlier Execute do not linger.
  files_ = chosen ? std::move(*chosen) : std::vector<std::filesystem::path>{};
  return chosen.has_value();
}

// --- platform ---

MemoryPlatform::MemoryPlatform() = default;
MemoryPlatform::~MemoryPlatform() = default;

std::unique_ptr<Window> MemoryPlatform::CreateMainWindow(const WindowLayout& layout) {
  auto window = std::make_unique<MemoryWindow>(*this, layout);
  // The platform only points to the window, which the caller owns; the newest main window replaces
  // the one before.
  window_ = window.get();
  return window;
}

// The window is not used, here or in the Create methods below: a control is tied to the platform
// alone. The caller owns the result.
std::unique_ptr<Label> MemoryPlatform::CreateLabel(Window&, std::string name, ui::Bounds bounds,
                                                   std::string_view caption, int fontHeight) {
  return std::make_unique<MemoryLabel>(*this, std::move(name), bounds, caption, fontHeight);
}

std::unique_ptr<Edit> MemoryPlatform::CreateEdit(Window&, std::string name, ui::Bounds bounds,
                                                 const EditOptions& options) {
  return std::make_unique<MemoryEdit>(*this, std::move(name), bounds, options);
}

std::unique_ptr<ListBox> MemoryPlatform::CreateListBox(Window&, std::string name, ui::Bounds bounds,
                                                       int itemHeight) {
  return std::make_unique<MemoryListBox>(*this, std::move(name), bounds, itemHeight);
}

std::unique_ptr<ComboBox> MemoryPlatform::CreateComboBox(Window&, std::string name, ui::Bounds bounds,
                                                         const std::vector<std::string>& items, int itemHeight) {
  return std::make_unique<MemoryComboBox>(*this, std::move(name), bounds, items, itemHeight);
}

std::unique_ptr<RadioGroup> MemoryPlatform::CreateRadioGroup(Window&, std::string name, ui::Bounds bounds,
                                                             std::string_view caption,
                                                             const std::vector<std::string>& items, int columns) {
  return std::make_unique<MemoryRadioGroup>(*this, std::move(name), bounds, caption, items, columns);
}

std::unique_ptr<Button> MemoryPlatform::CreateButton(Window&, std::string name, ui::Bounds bounds,
                                                     std::string_view caption) {
  return std::make_unique<MemoryButton>(*this, std::move(name), bounds, caption);
}

std::unique_ptr<CheckBox> MemoryPlatform::CreateCheckBox(Window&, std::string name, ui::Bounds bounds,
                                                         std::string_view caption) {
  return std::make_unique<MemoryCheckBox>(*this, std::move(name), bounds, caption);
}

std::unique_ptr<PreviewPane> MemoryPlatform::CreatePreviewPane(Window&, std::string name, ui::Bounds bounds) {
  return std::make_unique<MemoryPreviewPane>(*this, std::move(name), bounds);
}

std::unique_ptr<OpenDialog> MemoryPlatform::CreateOpenDialog(Window&) {
  return std::make_unique<MemoryOpenDialog>(*this);
}

void MemoryPlatform::ShowError(std::string_view message) { errors_.emplace_back(message); }

// A progress box that records its steps, cancelled at the step the test
// chose.
class MemoryProgress final : public Progress {
 public:
  MemoryProgress(MemoryPlatform& platform, std::size_t shown, std::size_t cancelAt)
      : platform_(platform), shown_(shown), cancelAt_(cancelAt) {}
  // Only marks the record as closed; its step counts remain to be read after the box is gone.
  ~MemoryProgress() override { platform_.progresses_[shown_].Open = false; }
  bool Step(std::size_t done, std::size_t total) override {
    MemoryPlatform::ProgressShown& shown = platform_.progresses_[shown_];
    ++shown.Steps;
    shown.Done = done;
    shown.Total = total;
    // Counts calls, not the work done: with a cancel step of 3, the first two calls return true
    // and the third false. Zero lets the box run to its end.
    return cancelAt_ == 0 || shown.Steps < cancelAt_;
  }

 private:
  MemoryPlatform& platform_;
  // An index into the platform's list rather than a reference to the record, as a further box may
  // make the list grow and move its records.
  std::size_t shown_;
  std::size_t cancelAt_;
};

std::unique_ptr<Progress> MemoryPlatform::ShowProgress(std::string_view message) {
  progresses_.push_back({std::string(message)});
  // Taken and reset in one go, so the chosen cancel step applies to this box and not to the next.
  const std::size_t cancelAt = std::exchange(cancelAt_, 0);
  return std::make_unique<MemoryProgress>(*this, progresses_.size() - 1, cancelAt);
}

bool MemoryPlatform::AskYesNo(std::string_view question, DefaultAnswer byDefault) {
  questions_.emplace_back(question);
  questionDefaults_.push_back(byDefault);
  // Without a prepared answer the result is no, whatever default the question had; that default is
  // only recorded.
  if (answers_.empty()) return false;
  const Answer answer = answers_.front();
  // Removed before a failure is thrown, so the next question gets the next answer and not the same
  // failure again.
  answers_.pop_front();
  if (answer == Answer::Fail) throw std::runtime_error("the question box could not be shown");
  return answer == Answer::Yes;
}

std::optional<sys::OpenFailure> MemoryPlatform::ShellOpen(const std::filesystem::path& path) {
  shellOpens_.push_back(path);
  // Not used up by the call: the same result is returned until it is set otherwise.
  return shellFailure_;
}

int MemoryPlatform::AskThreeWay(std::string_view question, const std::array<std::string, 3>& answers, int safe) {
  threeWay_.push_back({std::string(question), answers, safe});
  // Unlike the yes-or-no question, this one falls back on the caller's own safe answer.
  if (choices_.empty()) return safe;
  const int answer = choices_.front();
  choices_.pop_front();
  if (answer == kBoxFails) throw std::runtime_error("the question box could not be shown");
  return answer;
}

std::optional<std::vector<std::filesystem::path>> MemoryPlatform::NextDialog(const OpenDialogOptions& options) {
  dialogsShown_.push_back(options);
  if (dialogAnswers_.empty()) return std::nullopt;
  std::vector<std::filesystem::path> files = std::move(dialogAnswers_.front());
  dialogAnswers_.pop_front();
  // A prepared answer without files counts as a cancel, just like having none prepared, so Execute
  // returns true only with at least one file.
  if (files.empty()) return std::nullopt;
  return files;
}

// Uses the file system set on this platform if there is one, else the one shared by the program.
sys::FileSystem& MemoryPlatform::Files() { return files_ ? *files_ : sys::TheFileSystem(); }

}  // namespace zorvik::ui::memory
