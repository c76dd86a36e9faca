// The child controls of the main window and the file-open dialog, each a
// thin wrapper over a standard Windows control.
#include <windows.h>
#include <cderr.h>
#include <commctrl.h>
#include <commdlg.h>
#include <imm.h>

#include <algorithm>
#include <stdexcept>

#include "text/NaturalOrder.hpp"
#include "ui/win32/Win32Platform.hpp"
#include "ui/win32/Win32Window.hpp"

namespace zorvik::ui {

namespace {

Win32Window& WindowOf(Window& parent) { return static_cast<Win32Window&>(parent); }
HWND ParentOf(Window& parent) { return WindowOf(parent).Handle(); }

// Every control of the window is made here: bounds and font height are in
// layout pixels (at 96 dots per inch), scaled for the window now and again
// when its scale changes.
HWND CreateChild(Window& parent, const wchar_t* cls, std::string_view text, DWORD style, DWORD exStyle, Bounds b,
                 int fontHeight) {
  Win32Window& window = WindowOf(parent);
  const Bounds s = window.Scale(b);
  const HWND hwnd =
      CreateWindowExW(exStyle, cls, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, s.Left,
                      s.Top, s.Width, s.Height, window.Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) throw std::runtime_error("cannot create a control of the main window");
  window.Adopt(hwnd, b, fontHeight);
  return hwnd;
}

// The input method stays off while the control has the focus.
void ImeOff(HWND hwnd) { ImmAssociateContext(hwnd, nullptr); }

constexpr int kFontHeight = 13;

// Width in pixels of text drawn in font on the control's screen.
int TextWidth(HWND hwnd, HFONT font, std::wstring_view text) {
  const HDC dc = GetDC(hwnd);
  const HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return extent.cx;
}

// The height of a line of the font: a list row at least this high keeps the
// characters of neighbouring rows apart.
int LineHeight(HWND hwnd, HFONT font) {
  const HDC dc = GetDC(hwnd);
  const HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return metrics.tmHeight;
}

std::wstring ListItem(HWND list, int index) {
  std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, index, 0)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

int ItemWidth(HWND list, std::wstring_view text) {
  return TextWidth(list, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)), text) + 4;
}

// The horizontal scroll bar covers the widest item in the list's font.
void MeasureItems(HWND list) {
  int widest = 0;
  for (int i = 0, n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0)); i < n; ++i)
    widest = std::max(widest, ItemWidth(list, ListItem(list, i)));
  SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
}

// The order of names as a file manager lists them, numbers by value.
bool Before(std::wstring_view a, std::wstring_view b) {
  return text::CompareNatural({reinterpret_cast<const char16_t*>(a.data()), a.size()},
                              {reinterpret_cast<const char16_t*>(b.data()), b.size()}) < 0;
}

// Name, handle and focus, common to every control, and OnChange: after a
// change the user made (the control's notification) and after one the
// program made through the wrapper, once. While the wrapper changes the
// control itself, the notifications that change sends are not passed on.
template <class Base>
class Child : public Base, public Notified {
 public:
  Child(Win32Platform& platform, std::string name, HWND hwnd)
      : platform_(platform), name_(std::move(name)), hwnd_(hwnd), id_(platform.Register(name_, hwnd, this)) {}
  // The window itself goes with its parent, the main window.
  ~Child() override { platform_.Unregister(name_, id_); }
  const std::string& Name() const override { return name_; }
  void SetFocus() override { ::SetFocus(hwnd_); }
  void Notify(UINT code) override {
    if (!quiet_ && code == ChangeCode()) UserChanged();
  }

  void SetPlace(Bounds bounds) override {
    if (auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(GetParent(hwnd_), GWLP_USERDATA)))
      window->Replace(hwnd_, bounds);
  }

 protected:
  LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const { return SendMessageW(hwnd_, msg, wParam, lParam); }

  // The notification that says the user changed the control, if any (a
  // notification's code has 16 bits).
  static constexpr UINT kNoCode = 0x10000;
  virtual UINT ChangeCode() const { return kNoCode; }
  // The user changed the control: OnChange through the platform's dispatch.
  virtual void UserChanged() { platform_.Dispatch(this->OnChange); }

  // The program changes the control through change, which says whether
  // anything changed; OnChange follows when it did.
  template <class Change>
  void Quietly(Change change) {
    quiet_ = true;
    bool changed = false;
    try {
      changed = change();
    } catch (...) {
      quiet_ = false;
      throw;
    }
    quiet_ = false;
    if (changed && this->OnChange) this->OnChange();
  }

  Win32Platform& platform_;
  std::string name_;
  HWND hwnd_;
  int id_;
  bool quiet_ = false;
};

class Win32Label : public Child<Label> {
 public:
  using Child::Child;
};

class Win32Edit : public Child<Edit> {
 public:
  using Child::Child;
  std::string Text() const override { return Lossy(WindowText(hwnd_)); }
  void SetText(std::string_view text) override { Put(Wide(text)); }
  std::filesystem::path PathText() const override { return std::filesystem::path(WindowText(hwnd_)); }
  void SetPathText(const std::filesystem::path& path) override { Put(path.native()); }

 private:
  UINT ChangeCode() const override { return EN_CHANGE; }
  void Put(const std::wstring& text) {
    Quietly([&] {
      if (WindowText(hwnd_) == text) return false;
      SetWindowTextW(hwnd_, text.c_str());
      return true;
    });
  }
};

class Win32ListBox : public Child<ListBox> {
 public:
  // The list's own procedure goes on behind Keys, which the list's user
  // data leads to this wrapper: every message the program sends the list
  // passes through it, so it costs no more than a call.
  Win32ListBox(Win32Platform& platform, std::string name, HWND hwnd) : Child(platform, std::move(name), hwnd) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    listProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Keys)));
  }
  ~Win32ListBox() override {
    if (IsWindow(hwnd_)) {
      SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listProc_));
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    }
  }

  int Count() const override { return static_cast<int>(Send(LB_GETCOUNT)); }

  std::string Item(int index) const override {
    CheckIndex(index);
    return Lossy(WideItem(index));
  }

  void SetItem(int index, std::string_view text) override {
    CheckIndex(index);
    Quietly([&] {
      const int focus = ItemIndex();
      Remove(index);
      Insert(index, Wide(text));
      if (focus >= 0) Send(LB_SETCARETINDEX, focus, FALSE);
      return true;
    });
  }

  // In sorted mode the new text goes after every item that does not sort
  // after it, found by halving the list.
  int Add(std::string_view text) override {
    const std::wstring wide = Wide(text);
    int low = sorted_ ? 0 : -1, high = Count();
    while (sorted_ && low < high) {
      const int middle = low + (high - low) / 2;
      if (Before(wide, WideItem(middle)))
        high = middle;
      else
        low = middle + 1;
    }
    int at = -1;
    Quietly([&] {
      at = Insert(low, wide);
      return true;
    });
    return at;
  }

  void Delete(int index) override {
    CheckIndex(index);
    Quietly([&] {
      Remove(index);
      return true;
    });
  }

  void Clear() override {
    Quietly([&] {
      const bool held = Count() > 0;
      Send(LB_RESETCONTENT);
      Send(LB_SETHORIZONTALEXTENT, 0);
      return held;
    });
  }

  bool Selected(int index) const override {
    CheckIndex(index);
    return Send(LB_GETSEL, index) > 0;
  }

  void SetSelected(int index, bool selected) override {
    CheckIndex(index);
    Quietly([&] {
      if (Selected(index) == selected) return false;
      Send(LB_SETSEL, selected ? TRUE : FALSE, index);
      return true;
    });
  }

  std::vector<int> SelectedIndexes() const override {
    const LRESULT count = Send(LB_GETSELCOUNT);
    if (count <= 0) return {};
    std::vector<int> selected(static_cast<std::size_t>(count));
    const LRESULT got = Send(LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(selected.data()));
    selected.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    std::sort(selected.begin(), selected.end());
    return selected;
  }

  int ItemIndex() const override { return Count() == 0 ? -1 : static_cast<int>(Send(LB_GETCARETINDEX)); }

  void SetItemIndex(int index) override {
    Quietly([&] {
      const int before = ItemIndex();
      Send(LB_SETCARETINDEX, index, FALSE);
      return ItemIndex() != before;
    });
  }

  int TopIndex() const override { return static_cast<int>(Send(LB_GETTOPINDEX)); }

  bool Sorted() const override { return sorted_; }

  // Switching sorted mode on rebuilds the list in order; the selection goes,
  // the focus and the first visible item keep their position numbers.
  void SetSorted(bool sorted) override {
    sorted_ = sorted;
    if (!sorted) return;
    Quietly([&] {
      Sort();
      return Count() > 0;
    });
  }

 private:
  UINT ChangeCode() const override { return LBN_SELCHANGE; }

  void Sort() {
    std::vector<std::wstring> items;
    for (int i = 0, n = Count(); i < n; ++i) items.push_back(WideItem(i));
    std::stable_sort(items.begin(), items.end(), Before);
    const int focus = ItemIndex();
    const int top = TopIndex();
    Send(WM_SETREDRAW, FALSE);
    Send(LB_RESETCONTENT);
    for (const auto& item : items)
      Send(LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item.c_str()));
    if (focus >= 0) Send(LB_SETCARETINDEX, focus, FALSE);
    Send(LB_SETTOPINDEX, top);
    Send(WM_SETREDRAW, TRUE);
    InvalidateRect(hwnd_, nullptr, TRUE);
  }

  // Delete in the list does what the delete button does; Ctrl+A selects
  // every drawing. Ctrl+A's character would start a search for a name
  // beginning with it: it is swallowed.
  static LRESULT CALLBACK Keys(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Win32ListBox*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
      case WM_KEYDOWN: {
        const bool control = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
        if (wParam == VK_DELETE && !control && !shift) {
          self->platform_.Dispatch(self->OnDeleteKey);
          return 0;
        }
        if (wParam == 'A' && control && !shift) {
          if (self->Count() > 0) {
            SendMessageW(hwnd, LB_SETSEL, TRUE, -1);
            self->UserChanged();
          }
          return 0;
        }
        break;
      }
      case WM_CHAR:
        if (wParam == 1) return 0;  // Ctrl+A
        break;
      default:
        break;
    }
    return CallWindowProcW(self->listProc_, hwnd, msg, wParam, lParam);
  }

  void CheckIndex(int index) const {
    if (index < 0 || index >= Count())
      throw std::out_of_range(name_ + " index " + std::to_string(index) + " out of range (" +
                              std::to_string(Count()) + " items)");
  }

  std::wstring WideItem(int index) const { return ListItem(hwnd_, index); }

  WNDPROC listProc_ = nullptr;

  // Room for a text in the list: its width in the list's font, and a few
  // pixels for the margin the list box draws before it.
  int Width(std::wstring_view text) const { return ItemWidth(hwnd_, text); }
  // The room of the widest item, which the horizontal scroll bar covers.
  int Widest() const { return static_cast<int>(Send(LB_GETHORIZONTALEXTENT)); }

  int Insert(int index, const std::wstring& text) {
    const LRESULT at = Send(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
    if (at < 0) throw std::runtime_error("cannot add to the list " + name_ + ": out of memory");
    // A name wider than the list brings the horizontal scroll bar.
    if (const int width = Width(text); width > Widest()) Send(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(width));
    return static_cast<int>(at);
  }

  // Deleting the widest name measures the others again.
  void Remove(int index) {
    const bool widest = Width(WideItem(index)) >= Widest();
    Send(LB_DELETESTRING, static_cast<WPARAM>(index));
    if (widest) MeasureItems(hwnd_);
  }

  bool sorted_ = false;
};

class Win32ComboBox : public Child<ComboBox> {
 public:
  using Child::Child;
  int Count() const override { return static_cast<int>(Send(CB_GETCOUNT)); }
  std::string Item(int index) const override {
    if (index < 0 || index >= Count()) throw std::out_of_range(name_ + " index " + std::to_string(index) + " out of range");
    std::wstring text(static_cast<std::size_t>(Send(CB_GETLBTEXTLEN, index)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(Send(CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()))));
    return Lossy(text);
  }
  int ItemIndex() const override { return static_cast<int>(Send(CB_GETCURSEL)); }
  void SetItemIndex(int index) override {
    Quietly([&] {
      const int before = ItemIndex();
      Send(CB_SETCURSEL, index);
      return ItemIndex() != before;
    });
  }

 private:
  UINT ChangeCode() const override { return CBN_SELCHANGE; }
};

class Win32RadioGroup : public Child<RadioGroup> {
 public:
  Win32RadioGroup(Win32Platform& platform, std::string name, HWND frame, std::vector<HWND> buttons)
      : Child(platform, name, frame), buttons_(std::move(buttons)) {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
      ids_.push_back(platform.Register(name + "[" + std::to_string(i) + "]", buttons_[i], this));
    shown_ = ItemIndex();
  }
  ~Win32RadioGroup() override {
    for (std::size_t i = 0; i < ids_.size(); ++i) platform_.Unregister(name_ + "[" + std::to_string(i) + "]", ids_[i]);
  }
  int ItemIndex() const override {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
      if (SendMessageW(buttons_[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(i);
    return -1;
  }
  void SetItemIndex(int index) override {
    Quietly([&] {
      for (std::size_t i = 0; i < buttons_.size(); ++i)
        SendMessageW(buttons_[i], BM_SETCHECK, static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
      return Seen();
    });
  }
  void SetFocus() override {
    const int index = ItemIndex();
    if (!buttons_.empty()) ::SetFocus(buttons_[static_cast<std::size_t>(std::max(index, 0))]);
  }

 private:
  // A click on a button of the group, or an arrow key that moves to one;
  // a click on the chosen one changes nothing.
  UINT ChangeCode() const override { return BN_CLICKED; }
  void UserChanged() override {
    if (Seen()) platform_.Dispatch(OnChange);
  }
  // Whether the choice differs from the one seen last.
  bool Seen() {
    const int now = ItemIndex();
    if (now == shown_) return false;
    shown_ = now;
    return true;
  }

  std::vector<HWND> buttons_;
  std::vector<int> ids_;
  int shown_ = -1;
};

class Win32Button : public Child<Button> {
 public:
  using Child::Child;
  void Click() override { platform_.Dispatch(OnClick); }
  void Notify(UINT code) override {
    if (code == BN_CLICKED) platform_.Dispatch(OnClick);
  }

  // Pressed in as a push-like check box that only the program checks: a
  // click still comes as BN_CLICKED.
  bool Pressed() const override { return Send(BM_GETCHECK) == BST_CHECKED; }
  void SetPressed(bool pressed) override {
    const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    const LONG_PTR pushLike = (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | BS_CHECKBOX | BS_PUSHLIKE;
    if (style != pushLike) SetWindowLongPtrW(hwnd_, GWL_STYLE, pushLike);
    Send(BM_SETCHECK, pressed ? BST_CHECKED : BST_UNCHECKED);
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
};

class Win32CheckBox : public Child<CheckBox> {
 public:
  using Child::Child;
  bool Checked() const override { return Send(BM_GETCHECK) == BST_CHECKED; }
  void SetChecked(bool checked) override {
    Quietly([&] {
      if (Checked() == checked) return false;
      Send(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED);
      return true;
    });
  }

 private:
  UINT ChangeCode() const override { return BN_CLICKED; }
};

// "Description|pattern|..." as the dialog wants it: parts ended by a zero,
// and one more zero after the last.
std::wstring DialogFilter(std::string_view filter) {
  std::wstring out = Wide(filter);
  std::replace(out.begin(), out.end(), L'|', L'\0');
  out.push_back(L'\0');
  out.push_back(L'\0');
  return out;
}

class Win32OpenDialog : public OpenDialog {
 public:
  Win32OpenDialog(Win32Platform& platform, HWND owner) : platform_(platform), owner_(owner) {}

  bool Execute() override {
    files_.clear();
    // Room for a few thousand chosen names.
    std::vector<wchar_t> buffer(1 << 16, L'\0');
    const std::wstring name = Wide(Options.FileName);
    std::copy_n(name.begin(), std::min(name.size(), buffer.size() - 1), buffer.begin());
    const std::wstring filter = DialogFilter(Options.Filter);
    const std::wstring title = Wide(Options.Title);
    const std::wstring folder = Options.InitialDir.native();

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner_;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(Options.FilterIndex);
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.Flags = OFN_EXPLORER | (Options.AllowMultiSelect ? OFN_ALLOWMULTISELECT : 0) |
                (Options.FileMustExist ? OFN_FILEMUSTEXIST : 0) | (Options.PathMustExist ? OFN_PATHMUSTEXIST : 0) |
                (Options.HideReadOnly ? OFN_HIDEREADONLY : 0) | (Options.EnableSizing ? OFN_ENABLESIZING : 0);
    if (!GetOpenFileNameW(&ofn)) {
      if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL)
        throw std::runtime_error("cannot take so many files at once: choose fewer");
      return false;
    }
    Options.FilterIndex = static_cast<int>(ofn.nFilterIndex);

    // One file: its full path. Several: the folder, then each name, every
    // part ended by a zero and the whole by one more.
    std::vector<std::wstring> paths;
    const wchar_t* part = buffer.data();
    const std::wstring first = part;
    part += first.size() + 1;
    if (!*part) {
      paths.push_back(first);
    } else {
      const std::wstring dir = first.empty() || first.back() == L'\\' ? first : first + L'\\';
      for (; *part; part += wcslen(part) + 1) paths.push_back(dir + part);
    }

    // Every chosen file comes back as it is; the window decides which of
    // them it can take.
    for (const auto& path : paths) files_.emplace_back(path);
    return !files_.empty();
  }

  std::vector<std::filesystem::path> Files() const override { return files_; }

 private:
  Win32Platform& platform_;
  HWND owner_;
  std::vector<std::filesystem::path> files_;
};

}  // namespace

std::unique_ptr<Label> Win32Platform::CreateLabel(Window& parent, std::string name, Bounds bounds,
                                                  std::string_view caption, int fontHeight) {
  const HWND hwnd =
      CreateChild(parent, L"STATIC", caption, SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, bounds, fontHeight);
  // A label keeps its place. Where the chosen face is wider than the one the
  // layout was drawn with, its font shrinks by up to two layout pixels until
  // the text fits, so that it never runs under the control beside it; a text
  // still wider is clipped at the label's edge.
  Win32Window& window = WindowOf(parent);
  // A text without an underscore may take the sizes at which the face
  // loses it.
  window.SetRefit(hwnd, [this, &window, hwnd, text = Wide(caption), bounds, fontHeight] {
    const bool underscored = text.find_first_of(L"_\xFF3F") != std::wstring::npos;
    const auto font = [&](int pixels) { return underscored ? Font(pixels) : ExactFont(pixels); };
    const int width = window.Scale(bounds).Width, smallest = window.Scale(fontHeight - 2);
    int height = window.Scale(fontHeight);
    if (TextWidth(hwnd, Font(height), text) <= width) return;
    while (height > smallest && TextWidth(hwnd, font(height), text) > width) --height;
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font(height)), FALSE);
  });
  return std::make_unique<Win32Label>(*this, std::move(name), hwnd);
}

std::unique_ptr<Edit> Win32Platform::CreateEdit(Window& parent, std::string name, Bounds bounds,
                                                const EditOptions& options) {
  const DWORD style = WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL | (options.ReadOnly ? ES_READONLY : 0);
  const HWND hwnd = CreateChild(parent, L"EDIT", "", style, WS_EX_CLIENTEDGE, bounds, kFontHeight);
  if (options.MaxLength > 0) SendMessageW(hwnd, EM_LIMITTEXT, static_cast<WPARAM>(options.MaxLength), 0);
  if (options.ImeOff) ImeOff(hwnd);
  return std::make_unique<Win32Edit>(*this, std::move(name), hwnd);
}

std::unique_ptr<ListBox> Win32Platform::CreateListBox(Window& parent, std::string name, Bounds bounds,
                                                      int itemHeight) {
  const DWORD style = WS_TABSTOP | WS_GROUP | WS_VSCROLL | WS_HSCROLL | LBS_EXTENDEDSEL | LBS_NOTIFY |
                      LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS;
  const HWND hwnd = CreateChild(parent, L"LISTBOX", "", style, WS_EX_CLIENTEDGE, bounds, kFontHeight);
  Win32Window& window = WindowOf(parent);
  window.SetRefit(hwnd, [this, &window, hwnd, itemHeight] {
    const int height = std::max(window.Scale(itemHeight), LineHeight(hwnd, Font(window.Scale(kFontHeight))));
    SendMessageW(hwnd, LB_SETITEMHEIGHT, 0, height);
    MeasureItems(hwnd);
  });
  ImeOff(hwnd);
  return std::make_unique<Win32ListBox>(*this, std::move(name), hwnd);
}

std::unique_ptr<ComboBox> Win32Platform::CreateComboBox(Window& parent, std::string name, Bounds bounds,
                                                        const std::vector<std::string>& items, int itemHeight) {
  const DWORD style = WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS;
  const HWND hwnd = CreateChild(parent, L"COMBOBOX", "", style, 0, bounds, kFontHeight);
  for (const auto& item : items) SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
  const int shown = static_cast<int>(std::min<std::size_t>(items.size(), 8));
  Win32Window& window = WindowOf(parent);
  window.SetRefit(hwnd, [this, &window, hwnd, bounds, itemHeight, shown] {
    // The height given to a drop-down list includes its open list, whose
    // rows are as high as the font needs.
    const Bounds place = window.Scale(bounds);
    const int rowHeight = std::max(window.Scale(itemHeight), LineHeight(hwnd, Font(window.Scale(kFontHeight))));
    SetWindowPos(hwnd, nullptr, 0, 0, place.Width, place.Height + rowHeight * shown + 2,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(hwnd, CB_SETITEMHEIGHT, 0, rowHeight);
    // The closed box takes the height given: its selection field grows or
    // shrinks until the font's share of it fits.
    for (int round = 0; round < 4; ++round) {
      RECT closed{};
      GetWindowRect(hwnd, &closed);
      const int excess = (closed.bottom - closed.top) - place.Height;
      const auto field = static_cast<int>(SendMessageW(hwnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
      if (excess == 0 || field - excess <= 0) break;
      SendMessageW(hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field - excess);
    }
  });
  ImeOff(hwnd);
  return std::make_unique<Win32ComboBox>(*this, std::move(name), hwnd);
}

std::unique_ptr<RadioGroup> Win32Platform::CreateRadioGroup(Window& parent, std::string name, Bounds bounds,
                                                            std::string_view caption,
                                                            const std::vector<std::string>& items, int columns) {
  const HWND frame = CreateChild(parent, L"BUTTON", caption, BS_GROUPBOX | WS_GROUP, 0, bounds, kFontHeight);
  // The buttons share the room below the caption: equal columns from 8
  // pixels in, equal rows, centred in the height left over.
  columns = std::max(columns, 1);
  const int count = static_cast<int>(items.size());
  const int perColumn = std::max((count + columns - 1) / columns, 1);
  const int width = (bounds.Width - 10) / columns;
  const int room = bounds.Height - kFontHeight - 5;
  const int height = room / perColumn;
  const int top = kFontHeight + 1 + (room % perColumn) / 2;
  std::vector<HWND> buttons;
  for (int i = 0; i < count; ++i) {
    const Bounds b{bounds.Left + 8 + (i / perColumn) * width, bounds.Top + top + (i % perColumn) * height, width,
                   height};
    const DWORD style = BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
    buttons.push_back(CreateChild(parent, L"BUTTON", items[static_cast<std::size_t>(i)], style, 0, b,
                                  kFontHeight));
  }
  // The frame lies under its buttons.
  SetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return std::make_unique<Win32RadioGroup>(*this, std::move(name), frame, std::move(buttons));
}

std::unique_ptr<Button> Win32Platform::CreateButton(Window& parent, std::string name, Bounds bounds,
                                                    std::string_view caption) {
  const HWND hwnd =
      CreateChild(parent, L"BUTTON", caption, WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 0, bounds, kFontHeight);
  return std::make_unique<Win32Button>(*this, std::move(name), hwnd);
}

std::unique_ptr<CheckBox> Win32Platform::CreateCheckBox(Window& parent, std::string name, Bounds bounds,
                                                        std::string_view caption) {
  const HWND hwnd =
      CreateChild(parent, L"BUTTON", caption, WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 0, bounds, kFontHeight);
  return std::make_unique<Win32CheckBox>(*this, std::move(name), hwnd);
}

std::unique_ptr<OpenDialog> Win32Platform::CreateOpenDialog(Window& parent) {
  return std::make_unique<Win32OpenDialog>(*this, ParentOf(parent));
}

}  // namespace zorvik::ui
