// The main window for real: TForm1 on the Windows back end, driven with
// window messages as a user's mouse and keyboard would drive it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>

#include "app/Unit1.hpp"
#include "gui/GuiDriver.hpp"
#include "support/JwwReader.hpp"
#include "support/TempDir.hpp"
#include "ui/memory/MemoryPlatform.hpp"
#include "ui/win32/Win32Platform.hpp"

namespace zorvik::test {
namespace {

namespace fs = std::filesystem;

// One run of the program whose file lies in programDir: the window is
// created and shown; the shell is not really asked to open anything.
struct Program {
  // The path has to be set before the form is made: the folder in Edit2 and the settings file
  // beside the program both follow from it. With ShellOpenEnabled off, the platform still records
  // what would have been opened in ShellOpened, which the tests read.
  explicit Program(const TempDir& programDir) {
    platform.SetProgramPath(programDir.folder() + "zorvik.exe");
    platform.SetApplicationTitle("Zorvik");
    platform.ShellOpenEnabled = false;
    form = std::make_unique<app::TForm1>(platform);
    platform.ShowMainWindow();
    Pump();
  }
  // A test may already have closed the window, so a close is posted just for one that still
  // exists. Pump then lets the message be handled while the form and the platform are both still
  // alive.
  ~Program() {
    if (IsWindow(Main())) {
      PostMessageW(Main(), WM_CLOSE, 0, 0);
      Pump();
    }
  }

  HWND Main() const { return platform.MainHandle(); }
  // Controls go by the form's field names; a radio button goes by its group and index, as in
  // "RadioGroup2[1]".
  HWND operator[](const char* name) const { return platform.Handle(name); }

  void Click(const char* button) { ClickButton((*this)[button]); }
  // The index counts from zero. CB_SETCURSEL sends no change notification to the parent, so a
  // choice made this way takes effect when the form reads the box.
  void Choose(const char* combo, int index) { SendMessageW((*this)[combo], CB_SETCURSEL, index, 0); }
  int Chosen(const char* combo) { return static_cast<int>(SendMessageW((*this)[combo], CB_GETCURSEL, 0, 0)); }
  // This works on the read-only Edit2 as well: ES_READONLY blocks typing by keyboard, not
  // WM_SETTEXT. The tests use that to set the folder the file dialog starts in.
  void Type(const char* edit, const std::wstring& text) { SetWindowTextW((*this)[edit], text.c_str()); }
  std::wstring Text(const char* name) { return TextOf((*this)[name]); }

  // Adds drawings through the real file-open dialog, typing their names.
  void Add(const std::wstring& names, FileDialogSeen* seen = nullptr) {
    // The answer must be in place before the click, because the dialog is modal and Click does not
    // return until it has closed.
    DialogAnswer answer(ChooseFiles(names, seen));
    Click("Button2");
    EXPECT_TRUE(answer.Seen());
  }

  std::vector<std::wstring> Items() {
    std::vector<std::wstring> items;
    const HWND list = (*this)["ListBox1"];
    for (LRESULT i = 0, n = SendMessageW(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
      // LB_GETTEXTLEN leaves out the closing null that LB_GETTEXT writes, hence the extra
      // character. For "a.jww" the buffer has 6 characters, and the resize to the returned 5 drops
      // the null again.
      std::wstring item(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
      item.resize(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
      items.push_back(item);
    }
    return items;
  }
  // LB_GETSEL gives a positive value for a selected row, 0 for an unselected one and a negative
  // one on error, so the test is for more than zero. Rows come out in ascending order.
  std::vector<int> SelectedRows() {
    std::vector<int> rows;
    const HWND list = (*this)["ListBox1"];
    for (int i = 0, n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0)); i < n; ++i)
      if (SendMessageW(list, LB_GETSEL, i, 0) > 0) rows.push_back(i);
    return rows;
  }
  // The control with the focus of the window. On a display without a window
  // manager the window may lose activation for a moment after a box closes;
  // it is made active again first, which gives the focus back to the control
  // that had it.
  HWND Focus() {
    SetForegroundWindow(Main());
    Pump();
    return GetFocus();
  }
  // The caret row is separate from the selection: in an extended-selection list several rows can
  // be selected while one has the focus.
  int FocusRow() { return static_cast<int>(SendMessageW((*this)["ListBox1"], LB_GETCARETINDEX, 0, 0)); }

  // Declared before form, so it is destroyed after it; the form is built on a reference to this
  // platform.
  ui::Win32Platform platform;
  std::unique_ptr<app::TForm1> form;
};

// Drawings to choose, in a folder of their own.
struct Drawings {
  // Each temporary stream closes at the end of its statement, so the files are complete on disk
  // before a dialog looks for them. Their content is a plain word, not drawing data.
  explicit Drawings(std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* name : names) std::ofstream(dir.path() / name) << "drawing";
  }
  std::string Folder() const { return dir.folder(); }
  // The closing backslash matches the way Edit2 shows a folder, so the same string serves for
  // typing and for comparing.
  std::wstring WideFolder() const { return dir.path().wstring() + L"\\"; }
  fs::path operator/(const wchar_t* name) const { return dir.path() / name; }
  TempDir dir;
};

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[32] = {};
  GetClassNameW(hwnd, name, 32);
  return name;
}

// GetWindowRect answers in screen coordinates. A RECT is two POINTs in a row, so mapping 2 points
// from the screen (nullptr) moves both corners into the parent's client area.
RECT PlaceIn(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The folder the tests started in, in the build tree; the file dialog moves
// the current folder to where it chose files.
const fs::path& StartFolder() {
  // The path is taken on the first call and kept, so later changes of the current folder do not
  // affect it.
  static const fs::path folder = fs::current_path();
  return folder;
}
// Makes that first call at start-up, before a test can open a file dialog. Without it the first
// call would come after the dialog had already moved the current folder.
const bool kStartFolderKept = !StartFolder().empty();

// Part of the picture's file name, so runs under different locales leave separate pictures, such
// as one ending in "ja-JP". If the call fails the tag is empty.
std::wstring LocaleTag() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  return name;
}

TEST(MainWindow, StandsAsDesignedWithItsStartingValues) {
  TempDir programDir;
  Program program(programDir);
  const HWND main = program.Main();
  // Goes into the test report for reading alongside a failure; nothing is checked against it.
  RecordProperty("ansi_code_page", static_cast<int>(GetACP()));

  EXPECT_EQ(TextOf(main), L"Zorvik Ver.1.01");
  // The main window is owned by a second window that carries the application title; that one is
  // what gets minimised and restored.
  EXPECT_EQ(TextOf(GetWindow(main, GW_OWNER)), L"Zorvik");
  const auto style = GetWindowLongPtrW(main, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  // A class background given as a system colour is stored as its number plus one, since zero means
  // no brush.
  EXPECT_EQ(GetClassLongPtrW(main, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
  RECT client{}, frame{};
  GetClientRect(main, &client);
  GetWindowRect(main, &frame);
  EXPECT_EQ(client.right, 499);
  EXPECT_EQ(client.bottom, 297);
  EXPECT_EQ(frame.left, 192);
  EXPECT_EQ(frame.top, 109);

  struct Row {
    const char* name;
    const wchar_t* cls;
    RECT place;  // left, top, right, bottom in the client area
    // Null where the text is not compared in the table; Edit1 and Edit2 are checked further down.
    const wchar_t* text;
    int fontHeight;
  };
  const Row rows[] = {
      {"Label6", L"Static", {6, 6, 110, 19}, L"ファイル名一覧：", 13},
      {"Edit2", L"Edit", {8, 24, 297, 45}, nullptr, 13},
      {"ListBox1", L"ListBox", {8, 48, 225, 201}, nullptr, 13},
      {"Button2", L"Button", {232, 48, 297, 73}, L"追加", 13},
      {"Button3", L"Button", {232, 80, 297, 105}, L"削除", 13},
      {"Button1", L"Button", {232, 112, 297, 137}, L"↑", 13},
      {"Button6", L"Button", {232, 144, 297, 169}, L"↓", 13},
      {"Button7", L"Button", {232, 176, 297, 201}, L"ソート", 13},
      {"Label3", L"Static", {8, 208, 488, 220},
       L"※パス表記無しで記述しますので、ファイルは全て同一フォルダのものを選択して下さい", 12},
      {"Label1", L"Static", {312, 8, 468, 21}, L"インデックスファイル名：", 13},
      {"Edit1", L"Edit", {336, 28, 449, 49}, nullptr, 13},
      {"Label2", L"Static", {456, 32, 484, 45}, L".JWW", 13},
      {"Label5", L"Static", {312, 56, 411, 69}, L"JWWバージョン：", 13},
      {"ComboBox1", L"ComboBox", {336, 76, 449, 97}, nullptr, 13},
      {"Label4", L"Static", {312, 104, 390, 117}, L"用紙サイズ：", 13},
      {"ComboBox2", L"ComboBox", {336, 124, 449, 145}, nullptr, 13},
      {"RadioGroup2", L"Button", {312, 152, 489, 201}, L"背景色", 13},
      {"Label7", L"Static", {8, 236, 34, 249}, L"横：", 13},
      {"ComboBox3", L"ComboBox", {40, 232, 97, 253}, nullptr, 13},
      {"Label8", L"Static", {104, 236, 156, 249}, L"×　縦：", 13},
      {"ComboBox4", L"ComboBox", {168, 232, 225, 253}, nullptr, 13},
      {"Label9", L"Static", {240, 236, 344, 249}, L"図面ファイル名：", 13},
      {"ComboBox5", L"ComboBox", {344, 232, 401, 253}, nullptr, 13},
      {"ComboBox6", L"ComboBox", {408, 232, 489, 253}, nullptr, 13},
      {"Button4", L"Button", {8, 264, 185, 289}, L"設定保存してJWW起動", 13},
      {"Button5", L"Button", {312, 264, 489, 289}, L"終　　　了", 13},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const HWND control = program[row.name];
    // Stops the test here, since the checks below all need a real handle.
    ASSERT_NE(control, nullptr);
    // Window class names do not depend on letter case, so neither does the comparison.
    EXPECT_EQ(lstrcmpiW(ClassOf(control).c_str(), row.cls), 0) << ClassOf(control);
    const RECT r = PlaceIn(main, control);
    EXPECT_EQ(r.left, row.place.left);
    EXPECT_EQ(r.top, row.place.top);
    if (lstrcmpiW(row.cls, L"Static") == 0) {
      EXPECT_GE(r.right, row.place.right);
    } else {
      EXPECT_EQ(r.right, row.place.right);
    }
    // Where the Japanese font is replaced by a larger one, a label grows to
    // the width of its text and a closed drop-down list to the height of
    // the font.
    if (lstrcmpiW(row.cls, L"ComboBox") == 0) {
      // For ComboBox1, designed to end at 97, anything from 97 to 101 passes.
      EXPECT_GE(r.bottom, row.place.bottom);
      EXPECT_LE(r.bottom, row.place.bottom + 4);
    } else {
      EXPECT_EQ(r.bottom, row.place.bottom);
    }
    if (row.text) {
      EXPECT_EQ(TextOf(control), row.text);
    }
    LOGFONTW font{};
    // The font object keeps the face name that was asked for, so this holds even where Windows
    // draws with a substitute. A negative lfHeight means the height of the characters, not of the
    // line cell, hence the minus sign below.
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_STREQ(font.lfFaceName, L"ＭＳ ゴシック");
    EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(font.lfHeight, -row.fontHeight);
  }

  EXPECT_TRUE(GetWindowLongPtrW(program["ListBox1"], GWL_STYLE) & LBS_EXTENDEDSEL);
  EXPECT_TRUE(GetWindowLongPtrW(program["Edit2"], GWL_STYLE) & ES_READONLY);
  EXPECT_EQ(SendMessageW(program["Edit1"], EM_GETLIMITTEXT, 0, 0), 255);
  // The low two bits hold the kind as a number, not as flags: an editable drop-down is 2 and a
  // list-only one is 3. Testing for a set bit would let the editable kind through.
  for (const char* combo : {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4", "ComboBox5", "ComboBox6"})
    EXPECT_EQ(GetWindowLongPtrW(program[combo], GWL_STYLE) & 3, CBS_DROPDOWNLIST) << combo;
  const wchar_t* schemes[] = {L"白色", L"黒色", L"深緑"};
  for (int i = 0; i < 3; ++i) {
    const HWND radio = program[("RadioGroup2[" + std::to_string(i) + "]").c_str()];
    EXPECT_EQ(TextOf(radio), schemes[i]);
    // The button kind is likewise a number, in the low four bits.
    EXPECT_EQ(GetWindowLongPtrW(radio, GWL_STYLE) & 0xF, BS_AUTORADIOBUTTON);
    EXPECT_EQ(SendMessageW(radio, BM_GETCHECK, 0, 0), i == 0 ? BST_CHECKED : BST_UNCHECKED);
  }

  // Starting values without a settings file.
  EXPECT_EQ(program.Text("Edit1"), L"INDEX");
  EXPECT_EQ(program.Text("Edit2"), programDir.path().wstring() + L"\\");
  EXPECT_EQ(program.Chosen("ComboBox1"), 8);
  EXPECT_EQ(program.Chosen("ComboBox2"), 0);
  for (const char* combo : {"ComboBox3", "ComboBox4", "ComboBox5", "ComboBox6"}) EXPECT_EQ(program.Chosen(combo), 0);
  EXPECT_TRUE(program.Items().empty());
  std::wstring lastPaper(64, L'\0');
  // CB_GETLBTEXT returns the length without the null. Index 25 is the 26th paper; were it missing,
  // the error value -1 would become a huge size and resize would throw.
  lastPaper.resize(static_cast<std::size_t>(
      SendMessageW(program["ComboBox2"], CB_GETLBTEXT, 25, reinterpret_cast<LPARAM>(lastPaper.data()))));
  EXPECT_EQ(lastPaper, L"B6縦");
}

// The minimise box minimises the program, whose task bar entry carries the
// application title; restoring it brings the window back.
TEST(MainWindow, MinimisesAndRestoresWithTheProgram) {
  TempDir programDir;
  Program program(programDir);
  const HWND main = program.Main();
  const HWND title = GetWindow(main, GW_OWNER);
  SendMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Pump();
  EXPECT_TRUE(IsIconic(title));
  EXPECT_FALSE(IsWindowVisible(main));
  // Restoring is asked of the owner, because it is the window that is iconic; the main window is
  // merely hidden.
  SendMessageW(title, WM_SYSCOMMAND, SC_RESTORE, 0);
  Pump();
  EXPECT_FALSE(IsIconic(title));
  EXPECT_TRUE(IsWindowVisible(main));
  // Windows parks a minimised window far off the screen. The form must still report its real left
  // edge.
  EXPECT_EQ(program.form->Window->Left(), 192);
}

// The index drawing the in-memory window writes for the same choices.
std::string ExpectedIndex(const Drawings& drawings, const std::vector<std::string>& names) {
  // A program folder of its own means no stored settings, so the in-memory form starts from the
  // same defaults as the real window.
  TempDir programDir;
  ui::memory::MemoryPlatform platform;
  platform.SetProgramPath(programDir.folder() + "zorvik.exe");
  app::TForm1 form(platform);
  platform.MainWindow()->Show();
  std::vector<std::string> paths;
  for (const auto& name : names) paths.push_back(drawings.Folder() + name);
  // The in-memory platform is told the chosen files first, and the click on Button2 then adds
  // them.
  platform.ChooseFiles(paths);
  form.Button2->Click();
  form.ComboBox2->SetItemIndex(8);
  form.ComboBox3->SetItemIndex(1);
  form.ComboBox4->SetItemIndex(1);
  form.Button4->Click();
  const fs::path written = drawings / L"INDEX.JWW";
  std::string bytes = ReadFileBytes(written);
  // The real window later writes to the same name. Were this file left there, the first click on
  // Button4 would bring up the overwrite question with no answer prepared.
  fs::remove(written);
  form.Button5->Click();
  return bytes;
}

TEST(MainWindow, TypicalRunWritesTheIndexDrawingAndAsksBeforeReplacingIt) {
  Drawings drawings({L"a.jww", L"bb.jww", L"c.jww"});
  const std::string expected = ExpectedIndex(drawings, {"a.jww", "bb.jww", "c.jww"});
  ASSERT_FALSE(expected.empty());

  TempDir programDir;
  Program program(programDir);
  FileDialogSeen seen;
  // The dialog starts in the folder shown in Edit2, so the bare names typed next are found there.
  program.Type("Edit2", drawings.WideFolder());
  program.Add(L"\"a.jww\" \"bb.jww\" \"c.jww\"", &seen);
  EXPECT_EQ(seen.title, L"JWW形式ファイルを選択して下さい");
  EXPECT_EQ(seen.fileName, L"\x3000");
  EXPECT_EQ(fs::path(seen.folder), drawings.dir.path());
  EXPECT_EQ(seen.filters, (std::vector<std::wstring>{L"Jw_cad(*.jww)", L"All Files(*.*)"}));
  EXPECT_EQ(program.Items(), (std::vector<std::wstring>{L"a.jww", L"bb.jww", L"c.jww"}));
  EXPECT_EQ(program.Text("Edit2"), drawings.WideFolder());

  // A4 landscape, 2 x 2, label above, text type 1, version 7.00, white.
  program.Choose("ComboBox2", 8);
  // These two lists count from zero, so index 1 stands for 2 cells across and, below, 2 down.
  program.Choose("ComboBox3", 1);
  program.Choose("ComboBox4", 1);
  const fs::path picture = StartFolder() / (L"zorvik-window-" + LocaleTag() + L".png");
  SavePng(Capture(program.Main()), picture);
  std::wcout << L"picture of the window: " << picture.wstring() << std::endl;

  program.Click("Button4");
  const fs::path index = drawings / L"INDEX.JWW";
  const fs::path backup = drawings / L"INDEX.BAK";
  EXPECT_EQ(ReadFileBytes(index), expected);
  EXPECT_EQ(program.platform.ShellOpened, (std::vector<std::string>{drawings.Folder() + "INDEX.JWW"}));
  const std::vector<ReadObject> texts = ReadJww(ReadFileBytes(index)).entities;
  // Three drawings give two texts each, a label and then an image reference, so index 1 is the
  // first reference. Its 144.5 is half of the 297 mm width, 148.5, less 4 mm of insets.
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(std::get<jww::TEntMoji>(texts[1].record).Text, "^@BMa.jww,144.5");

  // No keeps everything as it was and puts the focus on the name.
  std::ofstream(index, std::ios::app) << "mark";
  // The added "mark" tells the existing file apart from a newly written one. Without it, a file
  // rewritten after No would have the same bytes and pass unnoticed.
  const std::string marked = ReadFileBytes(index);
  std::wstring asked;
  {
    DialogAnswer answer([&](HWND box) {
      asked = MessageBoxText(box);
      Press(box, IDNO);
    });
    program.Click("Button4");
    EXPECT_TRUE(answer.Seen());
  }
  EXPECT_EQ(asked, L"指定したファイルが既に存在します。上書きしてもよろしいですか？");
  EXPECT_EQ(ReadFileBytes(index), marked);
  EXPECT_FALSE(fs::exists(backup));
  EXPECT_EQ(program.Focus(), program["Edit1"]);
  EXPECT_EQ(program.platform.ShellOpened.size(), 1u);

  // Yes keeps the old drawing as the backup and writes the same drawing again.
  {
    DialogAnswer answer([](HWND box) { Press(box, IDYES); });
    program.Click("Button4");
    EXPECT_TRUE(answer.Seen());
  }
  // The backup still holds the mark, so it is the replaced file and not a copy of the new one.
  EXPECT_EQ(ReadFileBytes(backup), marked);
  EXPECT_EQ(ReadFileBytes(index), expected);
  EXPECT_EQ(program.platform.ShellOpened.size(), 2u);
}

TEST(MainWindow, BlankNameIsRefusedWithABeepAndTheFocusOnIt) {
  Drawings drawings({L"a.jww"});
  TempDir programDir;
  Program program(programDir);
  program.Type("Edit2", drawings.WideFolder());
  program.Add(L"a.jww");
  program.Type("Edit1", L"\x3000");  // one full-width blank
  // The focus is moved away first, so finding it on Edit1 afterwards shows that the refusal put it
  // there.
  SetFocus(program["ListBox1"]);
  const int beeps = program.platform.BeepCount();
  program.Click("Button4");
  EXPECT_EQ(program.platform.BeepCount(), beeps + 1);
  EXPECT_EQ(program.Focus(), program["Edit1"]);
  EXPECT_FALSE(fs::exists(drawings / L"\x3000.JWW"));
  EXPECT_TRUE(program.platform.ShellOpened.empty());
}

TEST(MainWindow, ListEditingKeepsTheSelectionMarks) {
  // Where file names ignore letter case, b.jww and B.JWW are one file and the second write goes to
  // it again. The list shows a name as it was typed, so the test can still use both.
  Drawings drawings({L"a.jww", L"b.jww", L"c.jww", L"d.jww", L"e.jww", L"B.JWW", L"bb.jww", L"x.txt",
                     L"\x8868.jww"});  // 表.jww: its first character ends in byte 0x5C
  TempDir programDir;
  Program program(programDir);
  program.Type("Edit2", drawings.WideFolder());
  program.Add(L"\"a.jww\" \"b.jww\" \"c.jww\" \"d.jww\" \"e.jww\"");
  const HWND list = program["ListBox1"];

  // Up: positions 1 and 3 selected, the focus on 3.
  SendMessageW(list, LB_SETSEL, TRUE, 1);
  SendMessageW(list, LB_SETSEL, TRUE, 3);
  SendMessageW(list, LB_SETCARETINDEX, 3, FALSE);
  program.Click("Button1");
  // The row with the focus is the one that moves: d trades places with c and takes its mark and
  // the focus from 3 to 2. b is selected too but stays at 1.
  EXPECT_EQ(program.Items(), (std::vector<std::wstring>{L"a.jww", L"b.jww", L"d.jww", L"c.jww", L"e.jww"}));
  EXPECT_EQ(program.SelectedRows(), (std::vector<int>{1, 2}));
  EXPECT_EQ(program.FocusRow(), 2);

  // Down, the mirror image.
  program.Click("Button6");
  EXPECT_EQ(program.Items(), (std::vector<std::wstring>{L"a.jww", L"b.jww", L"c.jww", L"d.jww", L"e.jww"}));
  EXPECT_EQ(program.SelectedRows(), (std::vector<int>{1, 3}));
  EXPECT_EQ(program.FocusRow(), 3);

  // Delete the selected; the others stay.
  program.Click("Button3");
  // Rows 1 and 3, b and d, were still marked after the two moves, so they are the ones that go.
  EXPECT_EQ(program.Items(), (std::vector<std::wstring>{L"a.jww", L"c.jww", L"e.jww"}));

  // Another type is skipped; the sort ignores letter case; after it, new
  // names go to their sorted place.
  program.Add(L"\"B.JWW\" \"x.txt\" \"\x8868.jww\"");
  // Before the sort, new names go to the end. In 表.jww the byte 0x5C equals a backslash, so
  // splitting off the folder byte by byte would cut the name in two.
  EXPECT_EQ(program.Items(), (std::vector<std::wstring>{L"a.jww", L"c.jww", L"e.jww", L"B.JWW", L"\x8868.jww"}));
  program.Click("Button7");
  // By character code the capital B would come before a; ignoring case it lands between a and c.
  EXPECT_EQ(program.Items(), (std::vector<std::wstring>{L"a.jww", L"B.JWW", L"c.jww", L"e.jww", L"\x8868.jww"}));
  EXPECT_TRUE(program.SelectedRows().empty());
  program.Add(L"bb.jww");
  EXPECT_EQ(program.Items(),
            (std::vector<std::wstring>{L"a.jww", L"B.JWW", L"bb.jww", L"c.jww", L"e.jww", L"\x8868.jww"}));
}

// A missing key reads as an empty string. The path must be a full one, since the profile functions
// look for a bare file name in the Windows folder.
std::string Profile(const std::string& path, const char* section, const char* key) {
  char value[256] = {};
  GetPrivateProfileStringA(section, key, "", value, sizeof value, path.c_str());
  return value;
}

TEST(MainWindow, ClosingByTheCloseBoxStoresTheSettingsForTheNextStart) {
  TempDir programDir;
  const std::string folder = programDir.folder();
  {
    Program program(programDir);
    program.Type("Edit1", L"\x8868");  // 表: Shift-JIS 95 5C
    program.Choose("ComboBox1", 3);
    program.Choose("ComboBox2", 9);
    program.Choose("ComboBox3", 4);
    program.Choose("ComboBox4", 19);
    program.Choose("ComboBox5", 1);
    program.Choose("ComboBox6", 9);
    // BM_CLICK acts like a mouse click: an automatic radio button checks itself and clears the
    // others in its group.
    SendMessageW(program["RadioGroup2[1]"], BM_CLICK, 0, 0);
    const HWND main = program.Main();
    // A negative left edge checks that the sign survives storing and reading back. The zero sizes
    // are ignored because of SWP_NOSIZE.
    SetWindowPos(main, nullptr, -40, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_FALSE(IsWindow(main));
  }

  // The real profile functions read what was stored.
  const std::string ini = folder + "zorvik.ini";
  EXPECT_EQ(Profile(ini, "Form", "F1_X"), "-40");
  EXPECT_EQ(Profile(ini, "Form", "F1_Y"), "300");
  // The stored name ends in the byte of a backslash and has to come back whole.
  EXPECT_EQ(Profile(ini, "Sets", "NEWF"), "\x95\x5C");
  EXPECT_EQ(Profile(ini, "Sets", "NFLD"), folder);
  EXPECT_EQ(Profile(ini, "Sets", "JVER"), "3");
  // The list index is stored, not the number of cells it stands for.
  EXPECT_EQ(Profile(ini, "Sets", "TATE"), "19");

  Program again(programDir);
  RECT frame{};
  GetWindowRect(again.Main(), &frame);
  EXPECT_EQ(frame.left, -40);
  EXPECT_EQ(frame.top, 300);
  EXPECT_EQ(again.Text("Edit1"), L"\x8868");
  const int chosen[] = {3, 9, 4, 19, 1, 9};
  for (int i = 0; i < 6; ++i) {
    const std::string combo = "ComboBox" + std::to_string(i + 1);
    EXPECT_EQ(again.Chosen(combo.c_str()), chosen[i]) << combo;
  }
  // The second button was clicked before closing, yet the first is checked again: the background
  // colour is not carried over to the next start.
  EXPECT_EQ(SendMessageW(again["RadioGroup2[0]"], BM_GETCHECK, 0, 0), BST_CHECKED);

  // The button closes the same way.
  again.Type("Edit1", L"SECOND");
  // The handle is taken before the click, because afterwards the window it names should be gone.
  const HWND main = again.Main();
  again.Click("Button5");
  EXPECT_FALSE(IsWindow(main));
  EXPECT_EQ(Profile(ini, "Sets", "NEWF"), "SECOND");
}

}  // namespace
}  // namespace zorvik::test
