// The settings of the main window: restored when shown, stored when closed.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowFixture.hpp"
#include "app/SettingsFile.hpp"
#include "sys/Files.hpp"

namespace zorvik::test {
namespace {

// The numbers from version onward are zero-based positions in the drop-down lists, compared with
// ItemIndex and not with the text on screen. A version of 8, for example, is the ninth entry of
// formatList.
struct Shown {
  int left, top;
  std::string edit1, edit2;  // "<folder>" stands for the program's folder
  int version, paper, columns, rows, labelPlace, textType;
};

struct RestoreCase {
  const char* name;
  const char* file;  // nullptr: no settings file
  Shown shown;
};

class SettingsTest : public FormTest {};

TEST_F(SettingsTest, WhatTheWindowShowsForAStoredFile) {
  // One repeated one-byte letter, so that the cut at 254 bytes cannot fall inside a two-byte
  // character.
  const std::string longFolder(300, 'f');
  const std::string longFile = "[Sets]\r\nNFLD=" + longFolder + "\r\n";
  // Text that is no whole number still counts as a stored 0: JVER=7.0 selects entry 0, not 7. An
  // index outside its list is dropped instead: formatList ends at 8, so JVER=9 leaves the default
  // 8. The "every key" case picks 25, 19 and 9, the last entries of paperList, columnsList and
  // textTypeList.
  const RestoreCase cases[] = {
      {"no file", nullptr, {192, 109, "INDEX", "<folder>", 8, 0, 0, 0, 0, 0}},
      {"every key",
       "[Form]\r\nF1_X=10\r\nF1_Y=20\r\n[Sets]\r\nNEWF=PLAN\r\nNFLD=C:\\dw\\\r\nJVER=3\r\nPAPE=25\r\nYOKO=19\r\n"
       "TATE=4\r\nUPDN=1\r\nMOJI=9\r\n",
       {10, 20, "PLAN", "C:\\dw\\", 3, 25, 19, 4, 1, 9}},
      {"empty values keep the defaults",
       "[Form]\r\nF1_X=\r\nF1_Y=\r\n[Sets]\r\nNEWF=\r\nNFLD=\r\nJVER=\r\nPAPE=\r\n",
       {192, 109, "INDEX", "<folder>", 8, 0, 0, 0, 0, 0}},
      {"not numbers count as 0", "[Form]\r\nF1_X=abc\r\n[Sets]\r\nUPDN=abc\r\nJVER=7.0\r\n",
       {0, 109, "INDEX", "<folder>", 0, 0, 0, 0, 0, 0}},
      {"indexes outside the lists are ignored", "[Sets]\r\nJVER=9\r\nPAPE=-1\r\nYOKO=20\r\nUPDN=2\r\nMOJI=10\r\n",
       {192, 109, "INDEX", "<folder>", 8, 0, 0, 0, 0, 0}},
      {"negative position applied as it is", "[Form]\r\nF1_X=-300\r\nF1_Y=-5\r\n",
       {-300, -5, "INDEX", "<folder>", 8, 0, 0, 0, 0, 0}},
      {"names in any case, blanks and quotes", "[form]\r\n f1_x = 7 \r\n[SETS]\r\nnewf = \" My Plan \"\r\n",
       {7, 109, " My Plan ", "<folder>", 8, 0, 0, 0, 0, 0}},
      {"a 300-byte folder comes back as 254 bytes", longFile.c_str(),
       {192, 109, "INDEX", longFolder.substr(0, 254), 8, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Keeps a case without a file independent of its place in the table. Removing a file that is
    // not there is no error.
    std::filesystem::remove(IniPath());
    // The file has to be in place before Restart, because the settings are read when the window is
    // shown.
    if (c.file) WriteFileBytes(IniPath(), c.file);
    Restart();
    const Shown& s = c.shown;
    EXPECT_EQ(platform->MainWindow()->Left(), s.left);
    EXPECT_EQ(platform->MainWindow()->Top(), s.top);
    EXPECT_EQ(Control<ui::Edit>("nameEdit").Text(), s.edit1);
    EXPECT_EQ(Control<ui::Edit>("folderEdit").Text(), s.edit2 == "<folder>" ? dir.folder() : s.edit2);
    EXPECT_EQ(Control<ui::ComboBox>("formatList").ItemIndex(), s.version);
    EXPECT_EQ(Control<ui::ComboBox>("paperList").ItemIndex(), s.paper);
    EXPECT_EQ(Control<ui::ComboBox>("columnsList").ItemIndex(), s.columns);
    EXPECT_EQ(Control<ui::ComboBox>("rowsList").ItemIndex(), s.rows);
    EXPECT_EQ(Control<ui::ComboBox>("labelPositionList").ItemIndex(), s.labelPlace);
    EXPECT_EQ(Control<ui::ComboBox>("textTypeList").ItemIndex(), s.textType);
  }
}

// Whether the grid follows the list is kept with the settings; a file from
// before that says nothing of it follows when it stores no grid either.
TEST_F(SettingsTest, TheGridFollowsOrKeepsWhatTheFileSays) {
  const struct {
    const char* name;
    const char* file;  // nullptr: no settings file
    bool follows;
    int columns, rows;  // no drawings listed: following gives 1 x 1
  } cases[] = {
      {"no file", nullptr, true, 0, 0},
      {"no grid, no state", "[Sets]\r\nPAPE=8\r\n", true, 0, 0},
      {"a grid without its state stays", "[Sets]\r\nYOKO=3\r\nTATE=2\r\n", false, 3, 2},
      {"a column count alone is a grid", "[Sets]\r\nYOKO=3\r\n", false, 3, 0},
      {"following", "[Sets]\r\nYOKO=3\r\nTATE=2\r\nAUTO=1\r\n", true, 0, 0},
      {"picked by hand", "[Sets]\r\nAUTO=0\r\n", false, 0, 0},
      {"a state that is neither counts as none", "[Sets]\r\nYOKO=3\r\nAUTO=2\r\n", false, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(IniPath());
    if (c.file) WriteFileBytes(IniPath(), c.file);
    Restart();
    EXPECT_EQ(form->GridFollowsList(), c.follows);
    EXPECT_EQ(Control<ui::Button>("autoGridButton").Pressed(), c.follows);
    EXPECT_EQ(Control<ui::ComboBox>("columnsList").ItemIndex(), c.columns);
    EXPECT_EQ(Control<ui::ComboBox>("rowsList").ItemIndex(), c.rows);
  }

  // Stored as it is when the window closes; a grid picked by hand in a
  // file that never said otherwise writes the file it always wrote.
  std::filesystem::remove(IniPath());
  Restart();
  platform->MainWindow()->Close();
  EXPECT_NE(ReadFileBytes(IniPath()).find("TATE=0\r\nAUTO=1\r\n"), std::string::npos);
  Restart();
  Control<ui::ComboBox>("columnsList").SetItemIndex(2);
  Control<ui::memory::MemoryPreviewPane>("previewPane").Tick();  // followed on the tick after a change
  EXPECT_FALSE(Control<ui::Button>("autoGridButton").Pressed());
  platform->MainWindow()->Close();
  EXPECT_NE(ReadFileBytes(IniPath()).find("YOKO=2\r\nTATE=0\r\nAUTO=0\r\n"), std::string::npos);
  std::filesystem::remove(IniPath());
  Restart();
  Control<ui::ComboBox>("columnsList").SetItemIndex(2);
  platform->MainWindow()->Close();
  EXPECT_EQ(ReadFileBytes(IniPath()).find("AUTO"), std::string::npos);
}

// A maximised window comes back maximised, at the size and place it goes
// back to; one never maximised keeps the key out of the file.
TEST_F(SettingsTest, AMaximisedWindowComesBackMaximised) {
  Show();
  platform->MainWindow()->Close();
  EXPECT_EQ(ReadFileBytes(IniPath()).find("F1_M"), std::string::npos);
  Restart();
  EXPECT_FALSE(platform->MainWindow()->Maximized());
  platform->MainWindow()->SetSize(1000, 600);
  platform->MainWindow()->SetMaximized(true);
  platform->MainWindow()->Close();
  Restart();
  EXPECT_TRUE(platform->MainWindow()->Maximized());
  EXPECT_EQ(platform->MainWindow()->Width(), 1000);
  EXPECT_EQ(platform->MainWindow()->Height(), 600);
  platform->MainWindow()->SetMaximized(false);
  platform->MainWindow()->Close();
  Restart();
  EXPECT_FALSE(platform->MainWindow()->Maximized());
}

// Changes some settings, leaves the others alone and compares the whole file byte for byte. The
// order of the keys, the line ends and the defaults of untouched controls (JVER=8, TATE=0) are all
// part of the expectation.
TEST_F(SettingsTest, AFileWrittenFromScratch) {
  Show();
  platform->MainWindow()->SetPosition(-12, 345);
  Control<ui::ComboBox>("paperList").SetItemIndex(8);
  Control<ui::ComboBox>("columnsList").SetItemIndex(1);
  Control<ui::ComboBox>("textTypeList").SetItemIndex(9);
  platform->MainWindow()->Close();

  const std::string expected = "[Form]\r\nF1_X=-12\r\nF1_Y=345\r\n[Sets]\r\nNEWF=INDEX\r\nNFLD=" + dir.folder() +
                               "\r\nJVER=8\r\nPAPE=8\r\nYOKO=1\r\nTATE=0\r\nUPDN=0\r\nMOJI=9\r\n";
  EXPECT_EQ(ReadFileBytes(IniPath()), expected);
}

TEST_F(SettingsTest, TheEmbedCheckBoxIsStoredAndRestored) {
  // Each call begins with a fresh window that reads the file left by the call before, so the order
  // of the calls below matters.
  const auto closeWith = [&](bool checked) {
    Restart();
    Control<ui::CheckBox>("embedCheck").SetChecked(checked);
    platform->MainWindow()->Close();
  };
  closeWith(false);
  EXPECT_EQ(ReadFileBytes(IniPath()).find("UMEK"), std::string::npos) << "never ticked: the file as it always was";
  closeWith(true);
  EXPECT_NE(ReadFileBytes(IniPath()).find("\r\nMOJI=0\r\nUMEK=1\r\n"), std::string::npos);
  Restart();
  EXPECT_TRUE(Control<ui::CheckBox>("embedCheck").Checked());
  EXPECT_TRUE(form->Settings().Embed);
  closeWith(false);
  // With UMEK=1 already in the file, clearing the box has to write a 0. Leaving the key out of the
  // write would keep the old line, and the next start would tick the box again.
  EXPECT_NE(ReadFileBytes(IniPath()).find("UMEK=0\r\n"), std::string::npos);
  Restart();
  EXPECT_FALSE(Control<ui::CheckBox>("embedCheck").Checked());

  // Only 0 and 1 mean anything.
  for (const char* value : {"2", "-1", "yes"}) {
    WriteFileBytes(IniPath(), std::string("[Sets]\r\nUMEK=") + value + "\r\n");
    Restart();
    EXPECT_FALSE(Control<ui::CheckBox>("embedCheck").Checked()) << value;
  }
}

// Hangul has no Shift-JIS form: the settings file beside the program is
// still read and written, and a folder Shift-JIS cannot hold is stored empty,
// so that the next start shows the program's folder.
TEST_F(SettingsTest, AProgramFolderShiftJisCannotHoldKeepsItsSettings) {
  const std::filesystem::path programFolder = dir.path() / std::filesystem::path(u8"도구");
  std::filesystem::create_directory(programFolder);
  const auto start = [&] {
    Start();
    platform->SetProgramPath(programFolder / "zorvik.exe");
    Show();
  };
  start();
  EXPECT_EQ(Control<ui::Edit>("folderEdit").PathText(), programFolder / "");
  EXPECT_EQ(Control<ui::ComboBox>("formatList").ItemIndex(), 8);
  EXPECT_EQ(Control<ui::ComboBox>("paperList").ItemIndex(), 0);
  Control<ui::ComboBox>("paperList").SetItemIndex(8);
  platform->MainWindow()->Close();
  EXPECT_EQ(ReadFileBytes(programFolder / "zorvik.ini"),
            "[Form]\r\nF1_X=192\r\nF1_Y=109\r\n[Sets]\r\nNEWF=INDEX\r\nNFLD=\r\nJVER=8\r\nPAPE=8\r\nYOKO=0\r\n"
            "TATE=0\r\nAUTO=1\r\nUPDN=0\r\nMOJI=0\r\n");

  start();
  EXPECT_EQ(Control<ui::ComboBox>("paperList").ItemIndex(), 8);
  Control<ui::Edit>("folderEdit").SetPathText(dir.path() / std::filesystem::path(u8"𠮷田邸") / "");
  platform->MainWindow()->Close();
  start();
  EXPECT_EQ(Control<ui::Edit>("folderEdit").PathText(), programFolder / "");
}

TEST_F(SettingsTest, AnExistingFileKeepsItsOtherLines) {
  WriteFileBytes(IniPath(),
                 "; Zorvik\r\n[Other]\r\nA = 1\r\n\r\n[form]\r\nf1_x = 5\r\n; keep\r\n\r\n[Tail]\r\nB=2");
  Show();
  platform->MainWindow()->Close();
  const std::string expected = "; Zorvik\r\n[Other]\r\nA = 1\r\n\r\n[form]\r\nf1_x=5\r\n; keep\r\nF1_Y=109\r\n\r\n"
                               "[Tail]\r\nB=2\r\n[Sets]\r\nNEWF=INDEX\r\nNFLD=" +
                               dir.folder() + "\r\nJVER=8\r\nPAPE=0\r\nYOKO=0\r\nTATE=0\r\nAUTO=1\r\nUPDN=0\r\nMOJI=0\r\n";
  EXPECT_EQ(ReadFileBytes(IniPath()), expected);
}

TEST_F(SettingsTest, ChoicesSurviveARestartButNotTheBackground) {
  Show();
  platform->MainWindow()->SetPosition(50, 60);
  Control<ui::Edit>("nameEdit").SetText(Sjis("図面一覧"));
  // The second byte of 表 in Shift-JIS is 0x5C, the backslash. A reader or writer that worked on
  // single bytes could take it for a separator.
  Control<ui::Edit>("folderEdit").SetText(Sjis("C:\\表\\"));
  Control<ui::ComboBox>("formatList").SetItemIndex(0);
  Control<ui::ComboBox>("paperList").SetItemIndex(25);
  Control<ui::ComboBox>("columnsList").SetItemIndex(19);
  Control<ui::ComboBox>("rowsList").SetItemIndex(2);
  Control<ui::ComboBox>("labelPositionList").SetItemIndex(1);
  Control<ui::ComboBox>("textTypeList").SetItemIndex(3);
  // The background colour and the drawing list are the two changes here that are not stored, so
  // after the restart they are back at entry 0 and empty.
  Control<ui::RadioGroup>("backgroundGroup").SetItemIndex(1);
  Control<ui::ListBox>("drawingList").Add("a.jww");
  Control<ui::Button>("closeButton").Click();

  Restart();
  EXPECT_EQ(platform->MainWindow()->Left(), 50);
  EXPECT_EQ(platform->MainWindow()->Top(), 60);
  EXPECT_EQ(Control<ui::Edit>("nameEdit").Text(), Sjis("図面一覧"));
  EXPECT_EQ(Control<ui::Edit>("folderEdit").Text(), Sjis("C:\\表\\"));
  EXPECT_EQ(Control<ui::ComboBox>("formatList").ItemIndex(), 0);
  EXPECT_EQ(Control<ui::ComboBox>("paperList").ItemIndex(), 25);
  EXPECT_EQ(Control<ui::ComboBox>("columnsList").ItemIndex(), 19);
  EXPECT_EQ(Control<ui::ComboBox>("rowsList").ItemIndex(), 2);
  EXPECT_EQ(Control<ui::ComboBox>("labelPositionList").ItemIndex(), 1);
  EXPECT_EQ(Control<ui::ComboBox>("textTypeList").ItemIndex(), 3);
  EXPECT_EQ(Control<ui::RadioGroup>("backgroundGroup").ItemIndex(), 0);
  EXPECT_EQ(Control<ui::ListBox>("drawingList").Count(), 0);
}

// ReadSetting reports an empty value like a missing key, which fits what happens here: the line
// NEWF= is written, yet the next start shows INDEX.
TEST_F(SettingsTest, AnEmptiedNameIsStoredEmptyAndShowsTheDefaultAgain) {
  Show();
  Control<ui::Edit>("nameEdit").SetText("");
  Control<ui::Button>("closeButton").Click();
  EXPECT_NE(ReadFileBytes(IniPath()).find("\r\nNEWF=\r\n"), std::string::npos);
  Restart();
  EXPECT_EQ(Control<ui::Edit>("nameEdit").Text(), "INDEX");
}

// The program in a folder that cannot be written (here one that is not
// there, as under Program Files): the settings go to the user's folder,
// without a word, and come back from there.
TEST_F(SettingsTest, AProgramFolderThatCannotBeWrittenKeepsTheSettingsForTheUser) {
  const std::filesystem::path program = dir.path() / "readonly" / "zorvik.exe";
  // Neither folder exists at the start. Only the user's one may be made by closing, which the
  // checks after the loop confirm.
  const std::filesystem::path user = dir.path() / "AppData" / "Zorvik";
  // The first run stores PLAN, and the second must show it before setting anything, which proves
  // that the settings are read from the place they went to.
  for (int run = 0; run < 2; ++run) {
    Start();
    platform->SetProgramPath(program);
    platform->SetUserSettingsFolder(user);
    Show();
    if (run == 1) {
      EXPECT_EQ(Control<ui::Edit>("nameEdit").Text(), "PLAN");
    }
    Control<ui::Edit>("nameEdit").SetText("PLAN");
    Control<ui::Button>("closeButton").Click();
    // The streamed front() is evaluated only when the expectation fails, so it is never called on
    // an empty list.
    EXPECT_TRUE(platform->Errors().empty()) << platform->Errors().front();
  }
  EXPECT_NE(ReadFileBytes(user / "zorvik.ini").find("\r\nNEWF=PLAN\r\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "readonly"));
}

// A zorvik.ini beside the program keeps the settings of a portable copy,
// even when the user has a settings file of an earlier installed one.
TEST_F(SettingsTest, ASettingsFileBesideTheProgramKeepsPriority) {
  const std::filesystem::path user = dir.path() / "AppData" / "Zorvik";
  std::filesystem::create_directories(user);
  WriteFileBytes(user / "zorvik.ini", "[Sets]\r\nNEWF=INSTALLED\r\n");
  WriteFileBytes(IniPath(), "[Sets]\r\nNEWF=PORTABLE\r\n");
  // Two files written one after the other can carry the same time, so the portable file is
  // explicitly set ten seconds later than the user's.
  std::filesystem::last_write_time(IniPath(), std::filesystem::last_write_time(user / "zorvik.ini") +
                                                  std::chrono::seconds(10));
  // The list holds what each run should show. The first run finds PORTABLE and stores CHANGED, and
  // the second finds CHANGED, so closing wrote beside the program.
  for (const char* name : {"PORTABLE", "CHANGED"}) {
    Start();
    platform->SetUserSettingsFolder(user);
    Show();
    EXPECT_EQ(Control<ui::Edit>("nameEdit").Text(), name);
    Control<ui::Edit>("nameEdit").SetText("CHANGED");
    Control<ui::Button>("closeButton").Click();
  }
  EXPECT_EQ(ReadFileBytes(user / "zorvik.ini"), "[Sets]\r\nNEWF=INSTALLED\r\n");
  EXPECT_NE(ReadFileBytes(IniPath()).find("NEWF=CHANGED\r\n"), std::string::npos);
}

// Settings that fit nowhere are lost, but not silently: closing says so
// once, naming the files tried, and the window closes.
TEST_F(SettingsTest, SettingsThatCannotBeStoredAnywhereAreSaidSoOnClosing) {
  std::filesystem::create_directory(IniPath());  // a folder where the file should be
  WriteFileBytes(dir.path() / "a file", "not a folder");
  // An empty user path leaves no second place to try, so the message names one file. Otherwise it
  // names both files that were tried.
  const struct {
    const char* name;
    std::filesystem::path user;
    std::vector<std::filesystem::path> named;
  } cases[] = {
      {"no user folder", {}, {IniPath()}},
      {"a user folder that cannot be made", dir.path() / "a file" / "Zorvik",
       {IniPath(), dir.path() / "a file" / "Zorvik" / "zorvik.ini"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    platform->SetUserSettingsFolder(c.user);
    Show();
    Control<ui::Button>("closeButton").Click();
    EXPECT_TRUE(platform->MainWindow()->Closed());
    ASSERT_EQ(platform->Errors().size(), 1u);
    const std::string& message = platform->Errors()[0];
    EXPECT_TRUE(message.starts_with("設定を保存できませんでした。")) << message;
    for (const auto& file : c.named)
      EXPECT_NE(message.find("ファイル：" + sys::Utf8Path(file) + "\n"), std::string::npos) << message;
    EXPECT_TRUE(std::filesystem::is_directory(IniPath()));
  }
}

// A settings file far larger than any the window writes is not read: the
// window says so and shows its defaults.
TEST_F(SettingsTest, ASettingsFileTooLargeIsIgnoredWithAMessage) {
  std::string file = "[Sets]\r\nNEWF=PLAN\r\nPAPE=8\r\n";
  file.resize(app::kMaxSettingsFileBytes + 1, '\n');
  WriteFileBytes(IniPath(), file);
  Restart();
  ASSERT_EQ(platform->Errors().size(), 1u);
  const std::string& message = platform->Errors()[0];
  EXPECT_TRUE(message.starts_with("設定ファイルが 64 KB を超えていて")) << message;
  EXPECT_NE(message.find("ファイル：" + sys::Utf8Path(IniPath()) + "\n"), std::string::npos) << message;
  EXPECT_EQ(Control<ui::Edit>("nameEdit").Text(), "INDEX");
  EXPECT_EQ(Control<ui::ComboBox>("paperList").ItemIndex(), 0);
}

// A settings file at the size limit is read, and closing the window keeps
// it within the limit: the settings that do not fit are named, the file
// reads back on the next start, and nothing asks for a folder to be made
// writable.
TEST_F(SettingsTest, AFileAtTheLimitStaysReadable) {
  std::string file = "[Sets]\r\nNEWF=PLAN\r\nPAPE=8\r\n";
  file.resize(app::kMaxSettingsFileBytes - 2, ';');
  file += "\r\n";
  WriteFileBytes(IniPath(), file);
  Restart();
  EXPECT_TRUE(platform->Errors().empty());
  EXPECT_EQ(Control<ui::Edit>("nameEdit").Text(), "PLAN");
  platform->MainWindow()->Close();
  ASSERT_EQ(platform->Errors().size(), 1u);
  const std::string& message = platform->Errors()[0];
  EXPECT_TRUE(message.starts_with("設定ファイルが 64 KB を超えるため、次の設定を保存できませんでした：F1_X、F1_Y、"))
      << message;
  EXPECT_NE(message.find("ファイル：" + sys::Utf8Path(IniPath()) + "\n"), std::string::npos) << message;
  EXPECT_LE(std::filesystem::file_size(IniPath()), app::kMaxSettingsFileBytes);
  Restart();
  EXPECT_TRUE(platform->Errors().empty());
  EXPECT_EQ(Control<ui::Edit>("nameEdit").Text(), "PLAN");
  EXPECT_EQ(Control<ui::ComboBox>("paperList").ItemIndex(), 8);
}

// The settings of a written index are stored at once: a crash afterwards
// does not lose them. A write that fails stores nothing.
TEST_F(SettingsTest, WritingTheIndexStoresTheSettings) {
  Show();
  // The folder does not exist, so writing the index fails with one error and the settings file
  // must not appear.
  Control<ui::Edit>("folderEdit").SetText(dir.folder() + "missing/");
  Control<ui::Edit>("nameEdit").SetText("PLAN");
  Control<ui::Button>("generateButton").Click();
  EXPECT_EQ(platform->Errors().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(IniPath()));

  Control<ui::Edit>("folderEdit").SetText(dir.folder());
  Control<ui::Button>("generateButton").Click();
  EXPECT_EQ(platform->ShellOpens().size(), 1u);
  EXPECT_NE(ReadFileBytes(IniPath()).find("\r\nNEWF=PLAN\r\n"), std::string::npos);
  Restart();  // without closing, as after a crash
  EXPECT_EQ(Control<ui::Edit>("nameEdit").Text(), "PLAN");
}

}  // namespace
}  // namespace zorvik::test
