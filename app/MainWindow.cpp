#include "app/MainWindow.hpp"

#include <exception>
#include <variant>
#include <vector>

#include "app/Generation.hpp"
#include "app/IndexName.hpp"
#include "app/Messages.hpp"
#include "app/SettingsFile.hpp"
#include "jww/Driver.hpp"
#include "sys/Files.hpp"
#include "text/ShiftJis.hpp"
#include "version.hpp"

namespace zorvik::app {
namespace {

// Texts of the window, in Shift-JIS.
constexpr const char* kFontName = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック
constexpr const char* kFullWidthBlank = "\x81\x40";                                     // "　"
constexpr const char* kDialogTitle =  // JWW形式ファイルを選択して下さい
    "JWW\x8C\x60\x8E\xAE\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x91\x49\x91\xF0\x82\xB5\x82\xC4\x89\xBA\x82\xB3"
    "\x82\xA2";
constexpr const char* kFilter = "Jw_cad(*.jww)|*.jww|All Files(*.*)|*.*";
constexpr int kFontHeight = 13;
constexpr int kItemHeight = 13;

// "A0横", "A0縦" ... "A5縦", then "B0横" ... "B6縦".
std::vector<std::string> PaperItems() {
  std::vector<std::string> items;
  for (const auto& [series, last] : {std::pair{'A', '5'}, std::pair{'B', '6'}})
    for (char size = '0'; size <= last; ++size)
      for (const char* orientation : {"\x89\xA1", "\x8F\x63"})  // 横 (landscape), 縦 (portrait)
        items.push_back(std::string{series, size} + orientation);
  return items;
}

// "１" ... "９" in full-width digits (0x8250 to 0x8258), then "10" ... "20".
std::vector<std::string> CountItems() {
  std::vector<std::string> items;
  for (char digit = 0; digit < 9; ++digit) items.push_back(std::string{'\x82', static_cast<char>(0x50 + digit)});
  for (int n = 10; n <= 20; ++n) items.push_back(std::to_string(n));
  return items;
}

// "文字種１" ... "文字種９", "文字種10".
std::vector<std::string> TextTypeItems() {
  const std::string textType = "\x95\xB6\x8E\x9A\x8E\xED";  // 文字種
  std::vector<std::string> items;
  for (const std::string& count : CountItems())
    if (items.size() < 10) items.push_back(textType + count);
  return items;
}

// The stored settings, one row per key in the order of the file: restored in
// this order when the window is shown, stored in this order when it closes.
enum class WindowEdge { Left, Top };
using SettingElement =
    std::variant<WindowEdge, std::unique_ptr<ui::Edit> MainWindow::*, std::unique_ptr<ui::ComboBox> MainWindow::*>;
struct Setting {
  const char* Section;
  const char* Key;
  std::int32_t BufferSize;  // bytes, the terminating zero included
  SettingElement Element;
};

const Setting kSettings[] = {
    {"Form", "F1_X", 22, WindowEdge::Left},
    {"Form", "F1_Y", 22, WindowEdge::Top},
    {"Sets", "NEWF", 255, &MainWindow::nameEdit},
    {"Sets", "NFLD", 255, &MainWindow::folderEdit},
    {"Sets", "JVER", 22, &MainWindow::formatList},
    {"Sets", "PAPE", 22, &MainWindow::paperList},
    {"Sets", "YOKO", 22, &MainWindow::columnsList},
    {"Sets", "TATE", 22, &MainWindow::rowsList},
    {"Sets", "UPDN", 22, &MainWindow::labelPositionList},
    {"Sets", "MOJI", 22, &MainWindow::textTypeList},
};

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Spelled out for compilers without class template argument deduction for
// aggregates (Clang before 17).
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

MainWindow::MainWindow(ui::Platform& platform) : platform_(platform) {
  auto& p = platform_;
  window = p.CreateMainWindow({.Caption = std::string("Zorvik Ver.") + kVersionShown,
                               .ClientWidth = 499,
                               .ClientHeight = 297,
                               .Left = 192,
                               .Top = 109,
                               .Font = {kFontName, kFontHeight}});
  ui::Window& w = *window;

  fileListLabel = p.CreateLabel(w, "fileListLabel", {6, 6, 104, 13},
                                "\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC\x88\xEA\x97\x97\x81\x46",  // ファイル名一覧：
                                kFontHeight);
  folderEdit = p.CreateEdit(w, "folderEdit", {8, 24, 289, 21}, {.ReadOnly = true, .MaxLength = 255, .ImeOff = true});
  drawingList = p.CreateListBox(w, "drawingList", {8, 48, 217, 153}, kItemHeight);
  addButton = p.CreateButton(w, "addButton", {232, 48, 65, 25}, "\x92\xC7\x89\xC1");             // 追加
  deleteButton = p.CreateButton(w, "deleteButton", {232, 80, 65, 25}, "\x8D\xED\x8F\x9C");       // 削除
  upButton = p.CreateButton(w, "upButton", {232, 112, 65, 25}, "\x81\xAA");                      // ↑
  downButton = p.CreateButton(w, "downButton", {232, 144, 65, 25}, "\x81\xAB");                  // ↓
  sortButton = p.CreateButton(w, "sortButton", {232, 176, 65, 25}, "\x83\x5C\x81\x5B\x83\x67");  // ソート
  folderHint = p.CreateLabel(
      w, "folderHint", {8, 208, 480, 12},
      // ※パス表記無しで記述しますので、ファイルは全て同一フォルダのものを選択して下さい
      "\x81\xA6\x83\x70\x83\x58\x95\x5C\x8B\x4C\x96\xB3\x82\xB5\x82\xC5\x8B\x4C\x8F\x71\x82\xB5\x82\xDC\x82\xB7\x82"
      "\xCC\x82\xC5\x81\x41\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCD\x91\x53\x82\xC4\x93\xAF\x88\xEA\x83\x74\x83\x48"
      "\x83\x8B\x83\x5F\x82\xCC\x82\xE0\x82\xCC\x82\xF0\x91\x49\x91\xF0\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2",
      12);
  nameLabel = p.CreateLabel(w, "nameLabel", {312, 8, 156, 13},
                            // インデックスファイル名：
                            "\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4E\x83\x58\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC"
                            "\x81\x46",
                            kFontHeight);
  nameEdit = p.CreateEdit(w, "nameEdit", {336, 28, 113, 21}, {.MaxLength = 255});
  extensionLabel = p.CreateLabel(w, "extensionLabel", {456, 32, 28, 13}, ".JWW", kFontHeight);
  formatLabel = p.CreateLabel(w, "formatLabel", {312, 56, 99, 13},
                              "JWW\x83\x6F\x81\x5B\x83\x57\x83\x87\x83\x93\x81\x46",  // JWWバージョン：
                              kFontHeight);
  formatList = p.CreateComboBox(w, "formatList", {336, 76, 113, 21},
                                {"2.20", "2.23", "2.25", "2.30", "3.00", "3.51", "4.20", "6.00", "7.00"}, kItemHeight);
  paperLabel = p.CreateLabel(w, "paperLabel", {312, 104, 78, 13},
                             "\x97\x70\x8E\x86\x83\x54\x83\x43\x83\x59\x81\x46",  // 用紙サイズ：
                             kFontHeight);
  paperList = p.CreateComboBox(w, "paperList", {336, 124, 113, 21}, PaperItems(), kItemHeight);
  backgroundGroup = p.CreateRadioGroup(w, "backgroundGroup", {312, 152, 177, 49},
                                       "\x94\x77\x8C\x69\x90\x46",  // 背景色
                                       {"\x94\x92\x90\x46",         // 白色 (white)
                                        "\x8D\x95\x90\x46",         // 黒色 (black)
                                        "\x90\x5B\x97\xCE"},        // 深緑 (dark green)
                                       3);
  columnsLabel = p.CreateLabel(w, "columnsLabel", {8, 236, 26, 13}, "\x89\xA1\x81\x46", kFontHeight);  // 横：
  columnsList = p.CreateComboBox(w, "columnsList", {40, 232, 57, 21}, CountItems(), kItemHeight);
  rowsLabel = p.CreateLabel(w, "rowsLabel", {104, 236, 52, 13}, "\x81\x7E\x81\x40\x8F\x63\x81\x46",  // ×　縦：
                            kFontHeight);
  rowsList = p.CreateComboBox(w, "rowsList", {168, 232, 57, 21}, CountItems(), kItemHeight);
  labelPositionLabel =
      p.CreateLabel(w, "labelPositionLabel", {240, 236, 104, 13},
                    "\x90\x7D\x96\xCA\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC\x81\x46",  // 図面ファイル名：
                    kFontHeight);
  labelPositionList =
      p.CreateComboBox(w, "labelPositionList", {344, 232, 57, 21}, {"\x8F\xE3", "\x89\xBA"},  // 上 (above), 下 (below)
                       kItemHeight);
  textTypeList = p.CreateComboBox(w, "textTypeList", {408, 232, 81, 21}, TextTypeItems(), kItemHeight);
  generateButton =
      p.CreateButton(w, "generateButton", {8, 264, 177, 25},
                     "\x90\xDD\x92\xE8\x95\xDB\x91\xB6\x82\xB5\x82\xC4JWW\x8B\x4E\x93\xAE");  // 設定保存してJWW起動
  closeButton = p.CreateButton(w, "closeButton", {312, 264, 177, 25},
                               "\x8F\x49\x81\x40\x81\x40\x81\x40\x97\xB9");  // 終　　　了
  openDialog = p.CreateOpenDialog(w);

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
  upButton->OnClick = [this] { MoveUp(); };
  addButton->OnClick = [this] { AddDrawings(); };
  deleteButton->OnClick = [this] { DeleteSelected(); };
  drawingList->OnDeleteKey = [this] { DeleteSelected(); };
  generateButton->OnClick = [this] { Generate(); };
  closeButton->OnClick = [this] { Close(); };
  downButton->OnClick = [this] { MoveDown(); };
  sortButton->OnClick = [this] { SortList(); };
}

// --- showing and closing ---

void MainWindow::Shown() {
  jww::Document& doc = jww::TheDocument();
  jww::ResetDocument(doc);
  jww::ClearBindImages(doc);
  exeFolder = sys::FolderOf(platform_.ProgramPath());
  doc.BindImageFolder = exeFolder;
  doc.EmbedBindImages = false;
  settingsPath = exeFolder / sys::PathFromUtf8("zorvik.ini");
  nameEdit->SetText("INDEX");
  folderEdit->SetPathText(exeFolder);
  formatList->SetItemIndex(formatList->Count() - 1);
  paperList->SetItemIndex(0);
  RestoreSettings();
}

void MainWindow::Closing() {
  jww::Document& doc = jww::TheDocument();
  jww::ClearBindImages(doc);
  jww::ClearDocument(doc);
  StoreSettings();
}

void MainWindow::Close() { window->Close(); }

// A key that is missing or empty leaves its element as it is; a choice outside
// its list is ignored; the position is taken as it stands.
void MainWindow::RestoreSettings() {
  for (const Setting& s : kSettings) {
    std::string value;
    if (!ReadSetting(s.Section, s.Key, value, settingsPath, s.BufferSize)) continue;
    std::visit(Overloaded{
                   [&](WindowEdge edge) {
                     const int n = text::TextToInt(value);
                     if (edge == WindowEdge::Left)
                       window->SetPosition(n, window->Top());
                     else
                       window->SetPosition(window->Left(), n);
                   },
                   [&](std::unique_ptr<ui::Edit> MainWindow::*edit) { (this->*edit)->SetText(value); },
                   [&](std::unique_ptr<ui::ComboBox> MainWindow::*list) {
                     ui::ComboBox& box = *(this->*list);
                     const int n = text::TextToInt(value);
                     if (n >= 0 && n < box.Count()) box.SetItemIndex(n);
                   },
               },
               s.Element);
  }
}

// Settings that cannot be stored are lost without a word: the window closes
// all the same. The file is replaced in one step, so it is never left half
// written.
void MainWindow::StoreSettings() {
  try {
    std::vector<SettingValue> values;
    for (const Setting& s : kSettings) {
      std::string value = std::visit(
          Overloaded{
              [&](WindowEdge edge) {
                return std::to_string(edge == WindowEdge::Left ? window->Left() : window->Top());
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
          },
          s.Element);
      values.push_back({s.Section, s.Key, std::move(value)});
    }
    WriteSettings(values, settingsPath, platform_.Files());
  } catch (const std::exception&) {
  }
}

// --- the drawing list ---

void MainWindow::AddDrawings() {
  openDialog->Options.FileName = kFullWidthBlank;
  openDialog->Options.InitialDir = folderEdit->PathText();
  openDialog->Options.Title = kDialogTitle;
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
  folderEdit->SetPathText(sys::FolderOf(paths.front()));
  // The index drawing names each drawing in Shift-JIS: a name it cannot hold
  // is left out, and said so.
  std::vector<std::filesystem::path> skipped;
  for (const std::filesystem::path& path : paths) {
    if (!IsJwwFile(path)) continue;
    if (const auto name = sys::ShiftJisPath(path.filename()))
      drawingList->Add(*name);
    else
      skipped.push_back(path);
  }
  if (!skipped.empty()) {
    std::string cause = "names Shift-JIS cannot hold:";
    for (const auto& path : skipped) cause += " " + sys::Utf8Path(path.filename());
    platform_.ReportError(SkippedDrawingsMessage(skipped), cause);
  }
}

void MainWindow::DeleteSelected() {
  for (int i = drawingList->Count() - 1; i >= 0; --i)
    if (drawingList->Selected(i)) drawingList->Delete(i);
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
  MoveFocused(*drawingList, i, i - 1);
}

void MainWindow::MoveDown() {
  if (drawingList->Count() < 2) return;
  const int i = drawingList->ItemIndex();
  if (i < 0 || i >= drawingList->Count() - 1) return;
  MoveFocused(*drawingList, i, i + 1);
}

void MainWindow::SortList() {
  drawingList->SetSorted(false);
  drawingList->SetSorted(true);
}

// --- the index drawing ---

void MainWindow::Generate() {
  const std::string name = nameEdit->Text();
  const std::filesystem::path folder = folderEdit->PathText();
  if (text::StripBlanks(name).empty()) {
    platform_.Beep();
    nameEdit->SetFocus();
    return;
  }
  if (const auto sjis = sys::ShiftJisPath(folder); sjis && text::StripBlanks(*sjis).empty()) {
    platform_.Beep();
    folderEdit->SetFocus();
    return;
  }
  // A name that would change the path, name a device or not fit Windows'
  // paths is refused before any file is touched.
  if (const NameProblem problem = CheckIndexName(name, folder); problem != NameProblem::None) {
    platform_.ReportError(NameRefusedMessage(problem),
                          "the name " + sys::Utf8Path(sys::NativePath(name)) + " cannot name the index drawing");
    nameEdit->SetFocus();
    return;
  }
  const std::filesystem::path path = folder / sys::NativePath(name + ".JWW");
  const std::filesystem::path backup = folder / sys::NativePath(name + ".BAK");

  // An existing file is replaced only on Yes. A failure of the test or of
  // the question refuses like No, but with a beep.
  try {
    if (platform_.FileExists(path) && !platform_.AskYesNo(OverwriteQuestion())) {
      nameEdit->SetFocus();
      return;
    }
  } catch (const std::exception&) {
    platform_.Beep();
    nameEdit->SetFocus();
    return;
  }

  jww::Document& doc = jww::TheDocument();
  BuildIndexDrawing(doc);
  if (beforeWrite) beforeWrite(doc);

  const std::int32_t version = VersionForIndex(formatList->ItemIndex());
  // The old drawing becomes the backup only once the new one is written
  // whole; a failure leaves both as they were, and nothing is opened.
  std::string error;
  try {
    if (!jww::WriteJwwFile(doc, path, version, &error, backup)) {
      platform_.ReportError(DocumentRefusedMessage(path, error), "cannot write " + sys::Utf8Path(path) + ": " + error);
      return;
    }
  } catch (const sys::FileError& e) {
    platform_.ReportError(FileErrorMessage(e), e.what());
    return;
  }
  try {
    platform_.ShellOpen(path);
  } catch (const std::exception&) {
  }
}

void MainWindow::BuildIndexDrawing(jww::Document& doc) {
  jww::ClearDocument(doc);
  jww::SizeDocumentTables(doc);
  SetDefaultLayers(doc);
  SetDefaultColors(doc, backgroundGroup->ItemIndex());
  SetDefaultLineTypes(doc);
  SetDefaultTextTypes(doc);
  SetDefaultHeaderValues(doc);
  doc.Header.Signature = "JwwData.";
  const Paper paper = PaperForIndex(paperList->ItemIndex());
  doc.Header.PaperSize = paper.Code;

  // Layer group 0 is the only write target; every group at scale 1.
  doc.Header.WriteLayerGroup = 0;
  for (jww::LayerGroup& group : doc.LayerGroups)
    if (group.State == 3) group.State = 2;
  doc.LayerGroups.at(0).State = 3;
  doc.Header.BitmapFirstDraw = 1;
  doc.Header.ExtraInt2 = 13;
  for (jww::LayerGroup& group : doc.LayerGroups) group.Scale = 1.0;

  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(drawingList->Count()));
  for (int i = 0; i < drawingList->Count(); ++i) names.push_back(drawingList->Item(i));
  LayOutCells(doc, paper.Width, paper.Height, columnsList->ItemIndex() + 1, rowsList->ItemIndex() + 1,
              labelPositionList->ItemIndex(), textTypeList->ItemIndex(), names);
}

}  // namespace zorvik::app
