#include "app/MainWindow.hpp"

#include <algorithm>
#include <exception>
#include <system_error>
#include <variant>
#include <vector>

#include "app/Messages.hpp"
#include "app/SettingsFile.hpp"
#include "index/ChosenGrid.hpp"
#include "index/IndexDrawing.hpp"
#include "index/IndexName.hpp"
#include "index/IndexPdf.hpp"
#include "index/Visit.hpp"
#include "jww/Versions.hpp"
#include "sys/Files.hpp"
#include "text/ShiftJis.hpp"
#include "text/ShiftJisText.hpp"
#include "version.hpp"

namespace zorvik::app {
namespace {

using text::Sjis;

constexpr const char* kFilter = "Jw_cad(*.jww)|*.jww|All Files(*.*)|*.*";
constexpr int kFontHeight = 13;
constexpr int kItemHeight = 13;
// The controls' client area; the pane lies right of it, at least kLeastPane
// wide, and by default wide enough to show a landscape A sheet about 400
// pixels wide.
constexpr int kControlsWidth = 499, kControlsHeight = 329;
constexpr int kLeastPane = 240;
constexpr int kDefaultWidth = kControlsWidth + 416, kDefaultHeight = 340;
// The list, and the controls below it, which keep their distance from the
// window's foot when a taller window gives the list more rows.
constexpr ui::Bounds kListPlace{8, 48, 217, 153};
constexpr ui::Bounds kHintPlace{8, 208, 480, 12};
constexpr ui::Bounds kColumnsLabelPlace{8, 236, 26, 13};
constexpr ui::Bounds kColumnsPlace{40, 232, 57, 21};
constexpr ui::Bounds kRowsLabelPlace{104, 236, 52, 13};
constexpr ui::Bounds kRowsPlace{168, 232, 57, 21};
constexpr ui::Bounds kLabelPositionLabelPlace{240, 236, 104, 13};
constexpr ui::Bounds kLabelPositionPlace{344, 232, 57, 21};
constexpr ui::Bounds kTextTypePlace{408, 232, 81, 21};
constexpr ui::Bounds kGeneratePlace{8, 264, 177, 25};
constexpr ui::Bounds kEmbedPlace{192, 268, 113, 17};
constexpr ui::Bounds kClosePlace{312, 264, 177, 25};
constexpr ui::Bounds kPdfPlace{8, 296, 177, 25};

// "A0横", "A0縦" ... "A5縦", then "B0横" ... "B6縦".
std::vector<std::string> PaperItems() {
  std::vector<std::string> items;
  for (const index::Paper& paper : index::Papers()) items.push_back(text::Utf8ToSjis(paper.Item).value());
  return items;
}

// "１" ... "９" in full-width digits, then "10" ... "20".
std::vector<std::string> CountItems() {
  std::vector<std::string> items = {Sjis<"１">(), Sjis<"２">(), Sjis<"３">(), Sjis<"４">(), Sjis<"５">(),
                                    Sjis<"６">(), Sjis<"７">(), Sjis<"８">(), Sjis<"９">()};
  for (int n = 10; n <= 20; ++n) items.push_back(std::to_string(n));
  return items;
}

// "文字種１" ... "文字種９", "文字種10".
std::vector<std::string> TextTypeItems() {
  std::vector<std::string> items;
  for (const std::string& count : CountItems())
    if (items.size() < 10) items.push_back(Sjis<"文字種">() + count);
  return items;
}

std::vector<std::string> VersionItems() {
  std::vector<std::string> items;
  for (const std::int32_t version : jww::kVersions) items.push_back(jww::VersionText(version));
  return items;
}

}  // namespace

// The stored settings, one row per key in the order of the file: restored in
// this order when the window is shown, stored in this order when it closes.
// The rows name the window's private controls, so the table is the window's
// friend.
enum class WindowEdge { Left, Top, Width, Height };
// States kept with the settings that no control holds: whether the window
// is maximised, whether the grid follows the list (1) or was picked by hand.
enum class Kept { Maximized, GridFollows };
using SettingElement =
    std::variant<WindowEdge, Kept, std::unique_ptr<ui::Edit> MainWindow::*, std::unique_ptr<ui::ComboBox> MainWindow::*,
                 std::unique_ptr<ui::CheckBox> MainWindow::*>;
struct StoredSetting {
  const char* Section;
  const char* Key;
  std::int32_t BufferSize;  // bytes, the terminating zero included
  SettingElement Element;
};

class SettingsTable {
 public:
  static constexpr StoredSetting kRows[] = {
    {"Form", "F1_X", 22, WindowEdge::Left},
    {"Form", "F1_Y", 22, WindowEdge::Top},
    {"Form", "F1_W", 22, WindowEdge::Width},
    {"Form", "F1_H", 22, WindowEdge::Height},
    {"Form", "F1_M", 22, Kept::Maximized},
    {"Sets", "NEWF", 255, &MainWindow::nameEdit},
    {"Sets", "NFLD", 255, &MainWindow::folderEdit},
    {"Sets", "JVER", 22, &MainWindow::formatList},
    {"Sets", "PAPE", 22, &MainWindow::paperList},
    {"Sets", "YOKO", 22, &MainWindow::columnsList},
    {"Sets", "TATE", 22, &MainWindow::rowsList},
    {"Sets", "AUTO", 22, Kept::GridFollows},
    {"Sets", "UPDN", 22, &MainWindow::labelPositionList},
    {"Sets", "MOJI", 22, &MainWindow::textTypeList},
    {"Sets", "UMEK", 22, &MainWindow::embedCheck},
  };
};

namespace {

using index::Overloaded;

}  // namespace

// A change the window makes itself, of several steps: what follows the
// controls waits for its end.
struct MainWindow::Quiet {
  explicit Quiet(int& depth) : depth_(depth) { ++depth_; }
  ~Quiet() { --depth_; }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  int& depth_;
};

namespace {

}  // namespace

MainWindow::MainWindow(ui::Platform& platform) : platform_(platform) {
  auto& p = platform_;
  window = p.CreateMainWindow({.Caption = std::string("Zorvik Ver.") + kVersionShown,
                               .ClientWidth = kDefaultWidth,
                               .ClientHeight = kDefaultHeight,
                               .MinClientWidth = kControlsWidth + kLeastPane,
                               .MinClientHeight = kControlsHeight,
                               .Left = 192,
                               .Top = 109,
                               .Font = {Sjis<"ＭＳ ゴシック">(), kFontHeight}});
  ui::Window& w = *window;

  fileListLabel = p.CreateLabel(w, "fileListLabel", {6, 6, 104, 13}, Sjis<"ファイル名一覧：">(), kFontHeight);
  folderEdit = p.CreateEdit(w, "folderEdit", {8, 24, 289, 21}, {.ReadOnly = true, .MaxLength = 255, .ImeOff = true});
  drawingList = p.CreateListBox(w, "drawingList", kListPlace, kItemHeight);
  addButton = p.CreateButton(w, "addButton", {232, 48, 65, 25}, Sjis<"追加">());
  deleteButton = p.CreateButton(w, "deleteButton", {232, 80, 65, 25}, Sjis<"削除">());
  upButton = p.CreateButton(w, "upButton", {232, 112, 65, 25}, Sjis<"↑">());
  downButton = p.CreateButton(w, "downButton", {232, 144, 65, 25}, Sjis<"↓">());
  sortButton = p.CreateButton(w, "sortButton", {232, 176, 65, 25}, Sjis<"ソート">());
  folderHint = p.CreateLabel(w, "folderHint", kHintPlace,
                             Sjis<"※パス表記無しで記述しますので、ファイルは全て同一フォルダのものを選択して下さい">(), 12);
  nameLabel = p.CreateLabel(w, "nameLabel", {312, 8, 156, 13}, Sjis<"インデックスファイル名：">(), kFontHeight);
  nameEdit = p.CreateEdit(w, "nameEdit", {336, 28, 113, 21}, {.MaxLength = 255});
  extensionLabel = p.CreateLabel(w, "extensionLabel", {456, 32, 28, 13}, ".JWW", kFontHeight);
  formatLabel = p.CreateLabel(w, "formatLabel", {312, 56, 99, 13}, Sjis<"JWWバージョン：">(), kFontHeight);
  formatList = p.CreateComboBox(w, "formatList", {336, 76, 113, 21}, VersionItems(), kItemHeight);
  paperLabel = p.CreateLabel(w, "paperLabel", {312, 104, 78, 13}, Sjis<"用紙サイズ：">(), kFontHeight);
  paperList = p.CreateComboBox(w, "paperList", {336, 124, 113, 21}, PaperItems(), kItemHeight);
  // Beside the paper it depends on, its right edge with the frame below; the
  // row of the grid has no room left.
  autoGridButton = p.CreateButton(w, "autoGridButton", {454, 124, 35, 21}, Sjis<"自動">());
  // White, black, dark green: the order of index::Background.
  backgroundGroup = p.CreateRadioGroup(w, "backgroundGroup", {312, 152, 177, 49}, Sjis<"背景色">(),
                                       {Sjis<"白色">(), Sjis<"黒色">(), Sjis<"深緑">()}, 3);
  columnsLabel = p.CreateLabel(w, "columnsLabel", kColumnsLabelPlace, Sjis<"横：">(), kFontHeight);
  columnsList = p.CreateComboBox(w, "columnsList", kColumnsPlace, CountItems(), kItemHeight);
  rowsLabel = p.CreateLabel(w, "rowsLabel", kRowsLabelPlace, Sjis<"×　縦：">(), kFontHeight);
  rowsList = p.CreateComboBox(w, "rowsList", kRowsPlace, CountItems(), kItemHeight);
  labelPositionLabel =
      p.CreateLabel(w, "labelPositionLabel", kLabelPositionLabelPlace, Sjis<"図面ファイル名：">(), kFontHeight);
  labelPositionList =
      p.CreateComboBox(w, "labelPositionList", kLabelPositionPlace, {Sjis<"上">(), Sjis<"下">()}, kItemHeight);
  textTypeList = p.CreateComboBox(w, "textTypeList", kTextTypePlace, TextTypeItems(), kItemHeight);
  generateButton = p.CreateButton(w, "generateButton", kGeneratePlace, Sjis<"設定保存してJWW起動">());
  // Between the two buttons, centred on their row.
  embedCheck = p.CreateCheckBox(w, "embedCheck", kEmbedPlace, Sjis<"図面を埋め込む">());
  closeButton = p.CreateButton(w, "closeButton", kClosePlace, Sjis<"終　　　了">());
  pdfButton = p.CreateButton(w, "pdfButton", kPdfPlace, Sjis<"図面一式をPDF出力">());
  belowList = {{folderHint.get(), kHintPlace},
               {columnsLabel.get(), kColumnsLabelPlace},
               {columnsList.get(), kColumnsPlace},
               {rowsLabel.get(), kRowsLabelPlace},
               {rowsList.get(), kRowsPlace},
               {labelPositionLabel.get(), kLabelPositionLabelPlace},
               {labelPositionList.get(), kLabelPositionPlace},
               {textTypeList.get(), kTextTypePlace},
               {generateButton.get(), kGeneratePlace},
               {embedCheck.get(), kEmbedPlace},
               {closeButton.get(), kClosePlace},
               {pdfButton.get(), kPdfPlace}};
  openDialog = p.CreateOpenDialog(w);
  previewPane = p.CreatePreviewPane(w, "previewPane", {kControlsWidth, 0, w.Width() - kControlsWidth, w.Height()});
  preview = std::make_unique<Preview>(*previewPane, *drawingList, [this] { return Settings(); });
  // The preview and the chosen grid follow the controls they depend on: a
  // change marks them, and the next tick follows once, however many changes
  // came before it; a tick with nothing changed looks at nothing.
  for (ui::Control* control : std::initializer_list<ui::Control*>{
           folderEdit.get(), drawingList.get(), formatList.get(), paperList.get(), backgroundGroup.get(),
           columnsList.get(), rowsList.get(), labelPositionList.get(), textTypeList.get(), embedCheck.get()})
    control->OnChange = [this] {
      gridChanged_ = true;
      preview->Changed();
    };
  previewPane->OnTick = [this, tick = std::move(previewPane->OnTick)] {
    if (std::exchange(gridChanged_, false)) FollowList();
    if (tick) tick();
  };

  // The format version and the paper are chosen when the window is shown.
  backgroundGroup->SetItemIndex(0);
  columnsList->SetItemIndex(0);
  rowsList->SetItemIndex(0);
  labelPositionList->SetItemIndex(0);
  textTypeList->SetItemIndex(0);

  ui::OpenDialogOptions& dialog = openDialog->Options;
  dialog.Filter = kFilter;
  dialog.FilterIndex = 1;
  dialog.AllowMultiSelect = true;
  dialog.PathMustExist = true;
  dialog.FileMustExist = true;
  dialog.HideReadOnly = true;
  dialog.EnableSizing = true;

  window->OnShow = [this] { Shown(); };
  window->OnClose = [this] { Closing(); };
  window->OnFilesDropped = [this](const std::vector<std::filesystem::path>& files) { AddFiles(files); };
  window->OnResize = [this](int width, int height) { Resized(width, height); };
  upButton->OnClick = [this] { MoveUp(); };
  addButton->OnClick = [this] { AddDrawings(); };
  deleteButton->OnClick = [this] { DeleteSelected(); };
  drawingList->OnDeleteKey = [this] { DeleteSelected(); };
  generateButton->OnClick = [this] { Generate(); };
  closeButton->OnClick = [this] { Close(); };
  pdfButton->OnClick = [this] { WritePdf(); };
  downButton->OnClick = [this] { MoveDown(); };
  sortButton->OnClick = [this] { SortList(); };
  autoGridButton->OnClick = [this] { ChooseGrid(); };
  autoGridButton->SetPressed(gridFollows_);
}

// --- showing and closing ---

void MainWindow::Shown() {
  const std::filesystem::path exeFolder = sys::FolderOf(platform_.ProgramPath());
  programSettings = exeFolder / sys::PathFromUtf8("zorvik.ini");
  if (const std::filesystem::path folder = platform_.UserSettingsFolder(); !folder.empty())
    userSettings = folder / sys::PathFromUtf8("zorvik.ini");
  nameEdit->SetText("INDEX");
  folderEdit->SetPathText(exeFolder);
  formatList->SetItemIndex(formatList->Count() - 1);
  paperList->SetItemIndex(0);
  {
    const Quiet quiet(quiet_);
    RestoreSettings();
  }
  followedGrid = {columnsList->ItemIndex() + 1, rowsList->ItemIndex() + 1};
  followedFor.reset();
  FollowList();
  Resized(window->Width(), window->Height());
}

void MainWindow::Resized(int width, int height) {
  const int taller = std::max(0, height - kDefaultHeight);
  if (taller != listTaller) {
    listTaller = taller;
    drawingList->SetPlace({kListPlace.Left, kListPlace.Top, kListPlace.Width, kListPlace.Height + taller});
    for (const auto& [control, place] : belowList)
      control->SetPlace({place.Left, place.Top + taller, place.Width, place.Height});
  }
  previewPane->SetPlace({kControlsWidth, 0, std::max(0, width - kControlsWidth), height});
  preview->Changed();
  preview->Tick();
}

// Settings that can be stored nowhere are lost: the window closes all the
// same, but says so.
void MainWindow::Closing() {
  std::vector<std::filesystem::path> failed;
  SettingsCut cut;
  if (!StoreSettings(&failed, &cut))
    platform_.ShowError(SettingsLostMessage(failed));
  else if (!cut.Keys.empty())
    platform_.ShowError(SettingsCutMessage(cut.File, cut.Keys));
}

void MainWindow::Close() { window->Close(); }

namespace {

// The settings file stored last: the program's while its folder can be
// written (a portable copy), the user's where it cannot.
std::filesystem::path SettingsToRead(const std::filesystem::path& program, const std::filesystem::path& user) {
  if (user.empty() || !sys::FileExists(user)) return program;
  if (!sys::FileExists(program)) return user;
  const auto programTime = sys::LastWriteTime(program);
  const auto userTime = sys::LastWriteTime(user);
  return userTime && (!programTime || *userTime > *programTime) ? user : program;
}

}  // namespace

// A key that is missing or empty leaves its element as it is; a choice outside
// its list is ignored; the position is taken as it stands.
void MainWindow::RestoreSettings() {
  const std::filesystem::path settingsPath = SettingsToRead(programSettings, userSettings);
  if (SettingsFileTooLarge(settingsPath)) {
    platform_.ShowError(SettingsTooLargeMessage(settingsPath));
    return;
  }
  // A file without the grid's state follows the list when it stores no
  // grid either, and keeps the grid it stores.
  bool gridStored = false;
  std::optional<bool> follows;
  for (const StoredSetting& s : SettingsTable::kRows) {
    std::string value;
    if (!ReadSetting(s.Section, s.Key, value, settingsPath, s.BufferSize)) continue;
    if (s.Element == SettingElement(&MainWindow::columnsList) || s.Element == SettingElement(&MainWindow::rowsList))
      gridStored = true;
    std::visit(Overloaded{
                   [&](Kept kept) {
                     const int n = text::TextToInt(value);
                     if (n != 0 && n != 1) return;
                     if (kept == Kept::Maximized)
                       window->SetMaximized(n == 1);
                     else
                       follows = n == 1;
                   },
                   [&](WindowEdge edge) {
                     const int n = text::TextToInt(value);
                     switch (edge) {
                       case WindowEdge::Left:
                         return window->SetPosition(n, window->Top());
                       case WindowEdge::Top:
                         return window->SetPosition(window->Left(), n);
                       case WindowEdge::Width:
                         return window->SetSize(n, window->Height());
                       case WindowEdge::Height:
                         return window->SetSize(window->Width(), n);
                     }
                   },
                   [&](std::unique_ptr<ui::Edit> MainWindow::*edit) { (this->*edit)->SetText(value); },
                   [&](std::unique_ptr<ui::ComboBox> MainWindow::*list) {
                     ui::ComboBox& box = *(this->*list);
                     const int n = text::TextToInt(value);
                     if (n >= 0 && n < box.Count()) box.SetItemIndex(n);
                   },
                   [&](std::unique_ptr<ui::CheckBox> MainWindow::*check) {
                     const int n = text::TextToInt(value);
                     if (n == 0 || n == 1) (this->*check)->SetChecked(n == 1);
                   },
               },
               s.Element);
  }
  SetGridFollows(follows.value_or(!gridStored));
}

// The file beside the program comes first when it exists, or when the user
// has none yet; the user's file takes the settings the program's folder
// cannot. Each file is replaced in one step, so it is never left half
// written.
bool MainWindow::StoreSettings(std::vector<std::filesystem::path>* failedFiles, SettingsCut* cut) {
  // A grid picked since the last tick is a grid picked by hand.
  FollowList();
  std::vector<SettingValue> values;
  try {
    const std::filesystem::path stored = SettingsToRead(programSettings, userSettings);
    for (const StoredSetting& s : SettingsTable::kRows) {
      // A check box that is off and was never stored keeps out of the file,
      // so a window that never embedded writes the file it always wrote;
      // so does a window size that was never changed.
      bool asEver = false;
      if (const auto* check = std::get_if<std::unique_ptr<ui::CheckBox> MainWindow::*>(&s.Element))
        asEver = !(this->**check)->Checked();
      if (const auto* edge = std::get_if<WindowEdge>(&s.Element))
        asEver = (*edge == WindowEdge::Width && window->Width() == kDefaultWidth) ||
                 (*edge == WindowEdge::Height && window->Height() == kDefaultHeight);
      if (const auto* kept = std::get_if<Kept>(&s.Element))
        asEver = *kept == Kept::Maximized ? !window->Maximized() : !gridFollows_;
      if (std::string value; asEver && !ReadSetting(s.Section, s.Key, value, stored, s.BufferSize)) continue;
      std::string value = std::visit(
          Overloaded{
              [&](WindowEdge edge) {
                switch (edge) {
                  case WindowEdge::Left:
                    return std::to_string(window->Left());
                  case WindowEdge::Top:
                    return std::to_string(window->Top());
                  case WindowEdge::Width:
                    return std::to_string(window->Width());
                  case WindowEdge::Height:
                    break;
                }
                return std::to_string(window->Height());
              },
              [&](Kept kept) {
                const bool on = kept == Kept::Maximized ? window->Maximized() : gridFollows_;
                return std::string(on ? "1" : "0");
              },
              [&](std::unique_ptr<ui::Edit> MainWindow::*edit) {
                // The folder is stored in Shift-JIS: its text when that names
                // the folder shown, empty when Shift-JIS cannot hold it.
                if (edit == &MainWindow::folderEdit) {
                  const std::filesystem::path folder = folderEdit->PathText();
                  const std::string text = folderEdit->Text();
                  if (sys::NativePath(text) == folder) return text;
                  return sys::ShiftJisPath(folder).value_or("");
                }
                return (this->*edit)->Text();
              },
              [&](std::unique_ptr<ui::ComboBox> MainWindow::*list) {
                return std::to_string((this->*list)->ItemIndex());
              },
              [&](std::unique_ptr<ui::CheckBox> MainWindow::*check) {
                return std::string((this->*check)->Checked() ? "1" : "0");
              },
          },
          s.Element);
      values.push_back({s.Section, s.Key, std::move(value)});
    }
  } catch (const std::exception&) {
    return false;
  }

  std::vector<std::filesystem::path> files;
  const bool userHasOne = !userSettings.empty() && sys::FileExists(userSettings);
  if (sys::FileExists(programSettings) || !userHasOne) files.push_back(programSettings);
  if (!userSettings.empty()) files.push_back(userSettings);
  for (const std::filesystem::path& file : files) {
    try {
      // A folder that cannot be made fails the write below.
      if (file == userSettings) sys::CreateFolder(file.parent_path());
      std::vector<std::string> dropped;
      if (WriteSettings(values, file, platform_.Files(), &dropped)) {
        if (cut && !dropped.empty()) *cut = {file, std::move(dropped)};
        return true;
      }
    } catch (const std::exception&) {
    }
  }
  if (failedFiles) *failedFiles = files;
  return false;
}

// --- the drawing list ---

void MainWindow::AddDrawings() {
  openDialog->Options.FileName = Sjis<"　">();
  openDialog->Options.InitialDir = folderEdit->PathText();
  openDialog->Options.Title = Sjis<"JWW形式ファイルを選択して下さい">();
  if (!openDialog->Execute()) return;
  AddFiles(openDialog->Files());
}

namespace {

bool IsJwwFile(const std::filesystem::path& path) {
  return text::UpperCase(sys::Utf8Path(path.extension())) == ".JWW";
}

}  // namespace

void MainWindow::AddFiles(const std::vector<std::filesystem::path>& paths) {
  if (paths.empty()) return;
  std::optional<Quiet> quiet(std::in_place, quiet_);
  // The index names its drawings without their folder: they all come from
  // one folder, the folder field's.
  const std::filesystem::path folder = sys::FolderOf(paths.front());
  if (drawingList->Count() > 0 && !index::SameFolder(folder, folderEdit->PathText())) {
    if (std::none_of(paths.begin(), paths.end(), IsJwwFile)) return;
    // Yes throws the list away: Enter keeps it.
    if (!platform_.AskYesNo(OtherFolderQuestion(folderEdit->PathText(), folder), ui::DefaultAnswer::No)) return;
    drawingList->Clear();
  }
  folderEdit->SetPathText(folder);
  // The index drawing names each drawing in Shift-JIS, as a plain name: a
  // name it cannot hold, or one that would read as something else in its
  // cell, is left out, and said so.
  std::vector<std::filesystem::path> skipped;
  std::vector<std::pair<std::filesystem::path, index::DrawingNameProblem>> refused;
  for (const std::filesystem::path& path : paths) {
    if (!IsJwwFile(path)) continue;
    const auto name = sys::ShiftJisPath(path.filename());
    if (!name) {
      skipped.push_back(path);
    } else if (const index::DrawingNameProblem problem = index::CheckDrawingName(*name);
               problem != index::DrawingNameProblem::None) {
      refused.emplace_back(path, problem);
    } else {
      drawingList->Add(*name);
    }
  }
  quiet.reset();
  FollowList();
  if (!skipped.empty()) platform_.ShowError(SkippedDrawingsMessage(skipped));
  if (!refused.empty()) platform_.ShowError(RefusedDrawingsMessage(refused));
}

void MainWindow::DeleteSelected() {
  {
    const Quiet quiet(quiet_);
    for (int i = drawingList->Count() - 1; i >= 0; --i)
      if (drawingList->Selected(i)) drawingList->Delete(i);
  }
  FollowList();
}

namespace {

// Exchanges the items at from and to, both losing their selection mark, and
// moves the focus to `to`, adding it to the selection.
void MoveFocused(ui::ListBox& list, int from, int to) {
  const std::string moving = list.Item(from);
  list.SetItem(from, list.Item(to));
  list.SetItem(to, moving);
  list.SetItemIndex(to);
  list.SetSelected(to, true);
}

}  // namespace

void MainWindow::MoveUp() {
  if (drawingList->Count() < 2) return;
  const int i = drawingList->ItemIndex();
  if (i <= 0) return;
  {
    const Quiet quiet(quiet_);
    MoveFocused(*drawingList, i, i - 1);
  }
  FollowList();
}

void MainWindow::MoveDown() {
  if (drawingList->Count() < 2) return;
  const int i = drawingList->ItemIndex();
  if (i < 0 || i >= drawingList->Count() - 1) return;
  {
    const Quiet quiet(quiet_);
    MoveFocused(*drawingList, i, i + 1);
  }
  FollowList();
}

void MainWindow::SortList() {
  {
    const Quiet quiet(quiet_);
    drawingList->SetSorted(false);
    drawingList->SetSorted(true);
  }
  FollowList();
}

// --- the index drawing ---

void MainWindow::ChooseGrid() {
  SetGridFollows(true);
  followedGrid = {columnsList->ItemIndex() + 1, rowsList->ItemIndex() + 1};
  followedFor.reset();
  FollowList();
}

void MainWindow::SetGridFollows(bool follows) {
  gridFollows_ = follows;
  autoGridButton->SetPressed(follows);
}

void MainWindow::FollowList() {
  if (quiet_ > 0 || !gridFollows_) return;
  const index::Grid shown{columnsList->ItemIndex() + 1, rowsList->ItemIndex() + 1};
  if (shown != followedGrid) {
    SetGridFollows(false);  // picked by hand
    return;
  }
  GridFor now{folderEdit->PathText(), {}, paperList->ItemIndex(), labelPositionList->ItemIndex(),
              textTypeList->ItemIndex()};
  now.Drawings.reserve(static_cast<std::size_t>(drawingList->Count()));
  for (int i = 0, count = drawingList->Count(); i < count; ++i) now.Drawings.push_back(drawingList->Item(i));
  if (now == followedFor) return;
  const index::Grid grid = index::ChooseGridFor(Settings(), sheets);
  {
    const Quiet quiet(quiet_);
    columnsList->SetItemIndex(grid.Columns - 1);
    rowsList->SetItemIndex(grid.Rows - 1);
  }
  followedGrid = grid;
  followedFor = std::move(now);
}

index::IndexSettings MainWindow::Settings() const {
  index::IndexSettings settings;
  settings.Name = index::IndexNameTyped(sys::Utf8Path(nameEdit->PathText()));
  settings.Folder = folderEdit->PathText();
  settings.Drawings.reserve(static_cast<std::size_t>(drawingList->Count()));
  for (int i = 0, count = drawingList->Count(); i < count; ++i) settings.Drawings.push_back(drawingList->Item(i));
  settings.Paper = index::PaperAt(paperList->ItemIndex());
  settings.Grid = {columnsList->ItemIndex() + 1, rowsList->ItemIndex() + 1};
  settings.Label = labelPositionList->ItemIndex() == 0 ? index::LabelPosition::Above : index::LabelPosition::Below;
  settings.TextType = index::TextTypeNumber(textTypeList->ItemIndex() + 1);
  settings.Version = jww::VersionForIndex(formatList->ItemIndex());
  // The radio items are in the order of index::Background; none chosen is white.
  const int scheme = backgroundGroup->ItemIndex();
  settings.Scheme = scheme == 1 || scheme == 2 ? static_cast<index::Background>(scheme) : index::Background::White;
  settings.Embed = embedCheck->Checked();
  return settings;
}

// The settings name their grid: it stays as given, as one picked by hand.
void MainWindow::SetSettings(const index::IndexSettings& settings) {
  const Quiet quiet(quiet_);
  SetGridFollows(false);
  nameEdit->SetPathText(sys::PathFromUtf8(settings.Name));
  folderEdit->SetPathText(settings.Folder);
  drawingList->Clear();
  for (const std::string& drawing : settings.Drawings) drawingList->Add(drawing);
  paperList->SetItemIndex(index::PositionOf(settings.Paper));
  columnsList->SetItemIndex(settings.Grid.Columns - 1);
  rowsList->SetItemIndex(settings.Grid.Rows - 1);
  labelPositionList->SetItemIndex(settings.Label == index::LabelPosition::Above ? 0 : 1);
  textTypeList->SetItemIndex(settings.TextType.Number() - 1);
  formatList->SetItemIndex(jww::IndexOfVersion(settings.Version));
  backgroundGroup->SetItemIndex(static_cast<int>(settings.Scheme));
  embedCheck->SetChecked(settings.Embed);
}

void MainWindow::Generate() {
  const index::IndexSettings settings = Settings();
  if (const auto sjis = sys::ShiftJisPath(settings.Folder); sjis && text::StripBlanks(*sjis).empty()) {
    platform_.Beep();
    folderEdit->SetFocus();
    return;
  }

  index::WriteHooks hooks;
  std::size_t sheets = 1;
  // The answers in the order of index::Beyond; the safe one writes nothing.
  hooks.ChooseBeyond = [&](const std::vector<std::string>& leftOut, const std::vector<std::filesystem::path>& further) {
    const int answer = platform_.AskThreeWay(
        LeaveOutQuestion(settings.Drawings.size(), settings.Grid, leftOut, further),
        LeaveOutAnswers(), static_cast<int>(index::Beyond::WriteNothing));
    if (answer == 0) sheets = index::SheetCount(settings);
    return answer == 0 ? index::Beyond::FurtherSheets : answer == 1 ? index::Beyond::LeaveOut : index::Beyond::WriteNothing;
  };
  // The old index drawings stay as their backups: the question names both.
  hooks.ConfirmReplace = [&] {
    std::vector<std::filesystem::path> replaced, backups;
    for (std::size_t k = 1; k <= sheets; ++k) {
      const index::IndexSettings sheet = index::SheetSettings(settings, k);
      if (!sys::FileExists(index::IndexPath(sheet))) continue;
      replaced.push_back(index::IndexPath(sheet));
      backups.push_back(index::BackupPath(sheet));
    }
    return platform_.AskYesNo(OverwriteQuestion(replaced, backups), ui::DefaultAnswer::Yes);
  };
  hooks.Files = &platform_.Files();
  std::visit(Overloaded{
                 [&](const index::Written& written) {
                   // The name as written, without a ".jww" typed after it.
                   nameEdit->SetPathText(sys::PathFromUtf8(settings.Name));
                   // The settings of a written index are kept at once, not
                   // only when the window closes; a failure here is said
                   // when it closes.
                   StoreSettings();
                   // The drawings that kept their image reference, or lost
                   // entities, are named before the index drawing opens over
                   // the window; then, for several sheets, how many and
                   // where, and the sheets of an earlier run left in place.
                   index::IndexBuild all;
                   std::vector<std::filesystem::path> sheets;
                   for (const index::WrittenSheet& sheet : written.Sheets) {
                     all.NotEmbedded.insert(all.NotEmbedded.end(), sheet.Build.NotEmbedded.begin(),
                                            sheet.Build.NotEmbedded.end());
                     all.PartlyEmbedded.insert(all.PartlyEmbedded.end(), sheet.Build.PartlyEmbedded.begin(),
                                               sheet.Build.PartlyEmbedded.end());
                     sheets.push_back(sheet.Path);
                   }
                   if (!all.NotEmbedded.empty()) platform_.ShowWarning(NotEmbeddedMessage(all.NotEmbedded));
                   if (!all.PartlyEmbedded.empty()) platform_.ShowWarning(PartlyEmbeddedMessage(all.PartlyEmbedded));
                   if (sheets.size() > 1)
                     platform_.ShowInformation(SheetsWrittenMessage(sheets, written.OlderSheets));
                   else if (!written.OlderSheets.empty())
                     platform_.ShowInformation(OlderSheetsMessage(written.OlderSheets));
                   const std::filesystem::path& first = written.Sheets.front().Path;
                   if (const auto failure = platform_.ShellOpen(first))
                     platform_.ShowWarning(NotOpenedMessage(first, *failure));
                 },
                 [&](const index::Declined& declined) {
                   // No to the drawings left out: the grid is what to change.
                   if (declined.Answered == index::Question::LeaveOut)
                     columnsList->SetFocus();
                   else
                     nameEdit->SetFocus();
                 },
                 [&](const index::NameRefused& refused) {
                   // A blank name is refused with a beep alone.
                   if (const auto* problem = std::get_if<index::NameProblem>(&refused.Why);
                       problem && *problem == index::NameProblem::Blank)
                     platform_.Beep();
                   else if (refused.Sheet > 1)
                     platform_.ShowError(SheetNameRefusedMessage(index::SheetName(settings.Name, refused.Sheet), refused.Why));
                   else
                     platform_.ShowError(NameRefusedMessage(refused.Why));
                   nameEdit->SetFocus();
                 },
                 [&](const index::CannotAsk&) {
                   // A failure of the test or of the question refuses like
                   // No, but with a beep.
                   platform_.Beep();
                   nameEdit->SetFocus();
                 },
                 [&](const index::DocumentRefused& refused) {
                   platform_.ShowError(DocumentRefusedMessage(refused.Path, refused.Reason) +
                                       SheetsWrittenBeforeNote(refused.SheetsWritten));
                 },
                 [&](const index::FileFailed& failed) {
                   platform_.ShowError(FileErrorMessage(failed.Error, {failed.HadIndex, failed.HadBackup}) +
                                       SheetsWrittenBeforeNote(failed.SheetsWritten));
                 },
             },
             index::WriteIndex(settings, hooks));
}

// --- the drawing set as one PDF ---

void MainWindow::WritePdf() {
  const index::IndexSettings settings = Settings();
  const auto folder = sys::ShiftJisPath(settings.Folder);
  if (settings.Drawings.empty() || (folder && text::StripBlanks(*folder).empty())) {
    platform_.Beep();
    (settings.Drawings.empty() ? static_cast<ui::Control&>(*addButton) : *folderEdit).SetFocus();
    return;
  }
  if (const auto refusal = index::RefuseIndexName(settings)) {
    if (const auto* problem = std::get_if<index::NameProblem>(&*refusal); problem && *problem == index::NameProblem::Blank)
      platform_.Beep();
    else
      platform_.ShowError(NameRefusedMessage(*refusal));
    nameEdit->SetFocus();
    return;
  }
  std::filesystem::path target = index::IndexPath(settings);
  target.replace_extension(".pdf");
  const bool hadPdf = sys::FileExists(target);
  // The old PDF stays as the backup, as the index drawing's does.
  if (hadPdf && !platform_.AskYesNo(OverwriteQuestion({target}, {index::PdfBackupPath(target)}), ui::DefaultAnswer::Yes)) {
    nameEdit->SetFocus();
    return;
  }
  index::PdfSetOptions options;
  options.Sheets = index::SheetCount(settings);
  options.Files = &platform_.Files();
  options.Cause = [](const index::NotEmbedded& drawing) { return NotShownCause(drawing); };
  index::PdfSetResult result;
  try {
    const std::unique_ptr<ui::Progress> progress = platform_.ShowProgress(PdfProgressMessage());
    options.Progress = [&](std::size_t done, std::size_t total) { return progress->Step(done, total); };
    result = index::WriteIndexPdf(settings, options, target, index::PdfBackupPath(target));
  } catch (const sys::FileError& e) {
    platform_.ShowError(PdfNotWrittenMessage(target, e.reason, hadPdf));
    return;
  } catch (const render::PictureTooLarge& e) {
    platform_.ShowError(PdfNotWrittenMessage(target, e.what(), hadPdf));
    return;
  } catch (const render::PdfError& e) {
    platform_.ShowError(PdfNotWrittenMessage(target, e.what(), hadPdf));
    return;
  }
  if (result.Cancelled) return;
  platform_.ShowInformation(PdfWrittenMessage(target, result.NotShown));
}

}  // namespace zorvik::app
