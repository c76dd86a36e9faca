// The main window: its controls, its events and the generation command.
//
// MainWindow builds its controls on the platform it is given and wires their
// events to its handlers. The handlers read the controls when they run into
// the settings of one index drawing; nothing keeps a copy of the user's
// choices. Texts are Shift-JIS. Tests find the controls by their names
// ("nameEdit", "drawingList" ...) on the platform.
//
// Right of the controls the preview pane shows the index the controls
// describe, with its drawings in their cells (see Preview.hpp); the window
// may be sized and maximised, and the pane takes the room.
//
// Settings: the window's position and size, the name and folder of the index drawing
// and the choices of the six drop-down lists and of embedding are restored when the window is
// shown, and stored when an index drawing is written and when the window
// closes. They go to zorvik.ini beside the program (a portable copy keeps its
// settings with it), or, where the program's folder cannot be written (under
// Program Files, on a read-only share), to zorvik.ini in the user's settings
// folder; the same keys either way. Settings that fit in neither are said so
// when the window closes. Folders are paths, whatever characters they hold; a
// folder that Shift-JIS cannot hold is stored as empty, so the window starts
// in the program's folder.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Preview.hpp"
#include "index/ChosenGrid.hpp"
#include "index/IndexSettings.hpp"
#include "ui/Controls.hpp"

namespace zorvik::app {

class MainWindow {
 public:
  explicit MainWindow(ui::Platform& platform);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  void Shown();
  void Closing();
  void AddDrawings();  // through the file-open dialog
  // Adds the drawings among the files chosen or dropped (full paths): the
  // folder field follows the first file, only .JWW files go into the list;
  // files whose names Shift-JIS cannot hold are listed in one message after
  // the others are added. Drawings of another folder than the listed ones
  // replace the list on Yes to a question, and are not added on No.
  void AddFiles(const std::vector<std::filesystem::path>& paths);
  void DeleteSelected();
  void MoveUp();    // the focused drawing
  void MoveDown();  // the focused drawing
  void SortList();
  // The grid follows the list: from now on, and until the user picks the
  // columns or rows by hand, the columns and rows are the grid chosen for
  // the listed drawings on the chosen paper (index::ChooseGridFor), after
  // every change of the list, the paper or the labels. 自動 shows it
  // pressed in.
  void ChooseGrid();
  bool GridFollowsList() const { return gridFollows_; }
  void Generate();  // write the index drawing and open it
  // Writes the drawing set as NAME.pdf in the drawings' folder (see
  // index/IndexPdf.hpp): an existing one replaced only on Yes and kept as
  // NAME.pdf.BAK; a progress box with a cancel button meanwhile; then says
  // where it went.
  void WritePdf();
  void Close();

  // The index drawing the controls describe now, and the controls set to
  // describe the given one (its name, folder, drawings and every choice).
  index::IndexSettings Settings() const;
  void SetSettings(const index::IndexSettings& settings);

 private:
  friend class SettingsTable;

  void RestoreSettings();
  // The pane takes the room right of the controls; the list takes the
  // height beyond the default, and the controls below it move down.
  void Resized(int width, int height);
  // After a change of what the grid is chosen for, or of the grid: a grid
  // that is not the one last followed was picked by hand.
  void FollowList();
  void SetGridFollows(bool follows);
  struct Quiet;
  // False when no settings file could take them; failedFiles names the
  // files tried. A file that took them all but the keys that would have
  // made it too large to read again (see WriteSettings) is named in *cut
  // with those keys.
  struct SettingsCut {
    std::filesystem::path File;
    std::vector<std::string> Keys;
  };
  bool StoreSettings(std::vector<std::filesystem::path>* failedFiles = nullptr, SettingsCut* cut = nullptr);

  // The window first: every control is a child of it.
  std::unique_ptr<ui::Window> window;

  std::unique_ptr<ui::Label> fileListLabel;
  std::unique_ptr<ui::Edit> folderEdit;      // folder of the drawings and of the index drawing, read-only
  std::unique_ptr<ui::ListBox> drawingList;  // drawing file names without folder
  std::unique_ptr<ui::Button> addButton;
  std::unique_ptr<ui::Button> deleteButton;
  std::unique_ptr<ui::Button> upButton;
  std::unique_ptr<ui::Button> downButton;
  std::unique_ptr<ui::Button> sortButton;
  std::unique_ptr<ui::Label> folderHint;
  std::unique_ptr<ui::Label> nameLabel;
  std::unique_ptr<ui::Edit> nameEdit;  // index drawing's name without extension
  std::unique_ptr<ui::Label> extensionLabel;
  std::unique_ptr<ui::Label> formatLabel;
  std::unique_ptr<ui::ComboBox> formatList;
  std::unique_ptr<ui::Label> paperLabel;
  std::unique_ptr<ui::ComboBox> paperList;
  std::unique_ptr<ui::RadioGroup> backgroundGroup;
  std::unique_ptr<ui::Label> columnsLabel;
  std::unique_ptr<ui::ComboBox> columnsList;  // item i: i + 1 columns
  std::unique_ptr<ui::Label> rowsLabel;
  std::unique_ptr<ui::ComboBox> rowsList;  // item i: i + 1 rows
  std::unique_ptr<ui::Button> autoGridButton;  // the grid chosen for the drawings
  std::unique_ptr<ui::Label> labelPositionLabel;
  std::unique_ptr<ui::ComboBox> labelPositionList;  // label above (0) or below (1) its cell
  std::unique_ptr<ui::ComboBox> textTypeList;       // item i: text type i + 1
  std::unique_ptr<ui::Button> generateButton;
  std::unique_ptr<ui::CheckBox> embedCheck;  // the drawings themselves in the cells, not image references
  std::unique_ptr<ui::Button> closeButton;
  std::unique_ptr<ui::Button> pdfButton;  // the drawing set as one PDF
  std::unique_ptr<ui::OpenDialog> openDialog;
  std::unique_ptr<ui::PreviewPane> previewPane;  // the index as the controls describe it
  std::unique_ptr<Preview> preview;

 public:
  // The preview pane's logic, for tests that wait for its drawings.
  Preview& PreviewOf() { return *preview; }

 private:

  // The controls below the list, at their places in a window of the
  // default height.
  std::vector<std::pair<ui::Control*, ui::Bounds>> belowList;
  int listTaller = 0;  // rows the list has gained, in pixels

  // What the chosen grid depends on.
  struct GridFor {
    std::filesystem::path Folder;
    std::vector<std::string> Drawings;
    int Paper = 0;
    int Label = 0;
    int TextType = 0;
    bool operator==(const GridFor&) const = default;
  };
  index::SheetMemory sheets;  // the drawings' papers, for the chosen grid
  bool gridFollows_ = true;
  index::Grid followedGrid;       // the grid last set by following
  std::optional<GridFor> followedFor;  // what it was chosen for
  int quiet_ = 0;  // inside a change of the window's own, followed once at its end
  bool gridChanged_ = true;  // a control the chosen grid depends on changed since the last tick

  // The settings files beside the program and in the user's settings folder
  // (empty when there is none); set when shown.
  std::filesystem::path programSettings, userSettings;

  ui::Platform& platform_;
};

}  // namespace zorvik::app
