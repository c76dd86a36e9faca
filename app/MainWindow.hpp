// The main window: its controls, its events and the generation command.
//
// MainWindow builds its controls on the platform it is given and wires their
// events to its handlers. The handlers read the controls when they run;
// nothing copies the user's choices elsewhere. Texts are Shift-JIS.
//
// Settings (zorvik.ini beside the program): the window's position, the name
// and folder of the index drawing and the choices of the six drop-down lists
// are restored when the window is shown and stored when it closes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Controls.hpp"

namespace zorvik::jww {
struct Document;
}

namespace zorvik::app {

class MainWindow {
 public:
  explicit MainWindow(ui::Platform& platform);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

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
  std::unique_ptr<ui::Label> labelPositionLabel;
  std::unique_ptr<ui::ComboBox> labelPositionList;  // label above (0) or below (1) its cell
  std::unique_ptr<ui::ComboBox> textTypeList;       // item i: text type i + 1
  std::unique_ptr<ui::Button> generateButton;
  std::unique_ptr<ui::Button> closeButton;
  std::unique_ptr<ui::OpenDialog> openDialog;

  // Folder of the program file, ending in its separator; set when shown.
  std::string exeFolder;
  // exeFolder + "zorvik.ini".
  std::string settingsPath;
  // When set, Generate hands it the laid-out index drawing just before the
  // drawing is written (zorvik-cli --embed puts the drawings into the cells).
  std::function<void(jww::Document&)> beforeWrite;

  void Shown();
  void Closing();
  void AddDrawings();  // through the file-open dialog
  // Adds the drawings among the files chosen or dropped (full paths): the
  // folder field follows the first file, only .JWW files go into the list.
  void AddFiles(const std::vector<std::string>& files);
  void DeleteSelected();
  void MoveUp();    // the focused drawing
  void MoveDown();  // the focused drawing
  void SortList();
  void Generate();  // write the index drawing and open it
  // Fills doc with the index drawing of the current choices as Generate lays
  // it out, before beforeWrite; nothing is asked, written or opened.
  void BuildIndexDrawing(jww::Document& doc);
  void Close();

 private:
  void RestoreSettings();
  void StoreSettings();

  ui::Platform& platform_;
};

}  // namespace zorvik::app
