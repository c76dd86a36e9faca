// The main window: its controls, its events and the generation command.
//
// TForm1 builds its controls on the platform it is given and wires their
// events to its handlers. The handlers read the controls when they run;
// nothing copies the user's choices elsewhere. Texts are Shift-JIS.
//
// Settings (zorvik.ini beside the program): the window's position, the name
// and folder of the index drawing and the choices of the six drop-down lists
// are restored when the window is shown and stored when it closes.
#pragma once

#include <memory>
#include <string>

#include "ui/Controls.hpp"

namespace zorvik::app {

class TForm1 {
 public:
  explicit TForm1(ui::Platform& platform);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // The window first: every control is a child of it.
  std::unique_ptr<ui::Window> Window;

  std::unique_ptr<ui::Label> Label6;
  std::unique_ptr<ui::Edit> Edit2;  // folder of the drawings and of the index drawing, read-only
  std::unique_ptr<ui::ListBox> ListBox1;  // drawing file names without folder
  std::unique_ptr<ui::Button> Button2;    // add
  std::unique_ptr<ui::Button> Button3;    // delete
  std::unique_ptr<ui::Button> Button1;    // up
  std::unique_ptr<ui::Button> Button6;    // down
  std::unique_ptr<ui::Button> Button7;    // sort
  std::unique_ptr<ui::Label> Label3;
  std::unique_ptr<ui::Label> Label1;
  std::unique_ptr<ui::Edit> Edit1;  // name of the index drawing without extension
  std::unique_ptr<ui::Label> Label2;
  std::unique_ptr<ui::Label> Label5;
  std::unique_ptr<ui::ComboBox> ComboBox1;  // format version
  std::unique_ptr<ui::Label> Label4;
  std::unique_ptr<ui::ComboBox> ComboBox2;      // paper
  std::unique_ptr<ui::RadioGroup> RadioGroup2;  // background colour scheme
  std::unique_ptr<ui::Label> Label7;
  std::unique_ptr<ui::ComboBox> ComboBox3;  // columns - 1
  std::unique_ptr<ui::Label> Label8;
  std::unique_ptr<ui::ComboBox> ComboBox4;  // rows - 1
  std::unique_ptr<ui::Label> Label9;
  std::unique_ptr<ui::ComboBox> ComboBox5;  // label above (0) or below (1) its cell
  std::unique_ptr<ui::ComboBox> ComboBox6;  // text type of the labels - 1
  std::unique_ptr<ui::Button> Button4;      // generate and open
  std::unique_ptr<ui::Button> Button5;      // close
  std::unique_ptr<ui::OpenDialog> OpenDialog1;

  // Folder of the program file, ending in its separator; set when shown.
  std::string ExeFolder;
  // ExeFolder + "zorvik.ini".
  std::string SettingsPath;

  void FormShow();
  void FormClose();
  void Button2Click();  // add drawings from the file dialog
  void Button3Click();  // delete the selected drawings
  void Button1Click();  // move the focused drawing up
  void Button6Click();  // move the focused drawing down
  void Button7Click();  // sort the list
  void Button4Click();  // write the index drawing and open it
  void Button5Click();  // close the window

 private:
  void RestoreSettings();
  void StoreSettings();

  ui::Platform& platform_;
};

}  // namespace zorvik::app
