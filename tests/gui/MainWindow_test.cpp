// The main window for real: MainWindow on the Windows back end, driven with
// window messages as a user's mouse and keyboard would drive it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <cmath>
#include <functional>
#include <map>
#include <fstream>
#include <set>
#include <sstream>
#include <initializer_list>
#include <iostream>
#include <string_view>
#include <utility>

#include <shlobj.h>

#include "app/MainWindow.hpp"
#include "app/Preview.hpp"
#include "jww/Driver.hpp"
#include "gui/GuiDriver.hpp"
#include "gui/Png.hpp"
#include "render/Svg.hpp"
#include "support/Documents.hpp"
#include "support/JwwReader.hpp"
#include "support/TempDir.hpp"
#include "ui/memory/MemoryPlatform.hpp"
#include "gui/TestPlatform.hpp"

#include <commctrl.h>

namespace zorvik::test {
namespace {

namespace fs = std::filesystem;

// Does what brings up one message or question box, answers it with the
// button (IDOK, IDYES, IDNO) and returns its message.
std::wstring AnswerTheBox(int button, const std::function<void()>& action) {
  std::wstring message;
  DialogAnswer answer([&](HWND box) {
    message = MessageBoxText(box);
    Press(box, button);
  });
  action();
  EXPECT_TRUE(answer.Seen());
  return message;
}

// One run of the program whose file lies in programDir: the window is
// created and shown; the shell is not really asked to open anything.
struct Program {
  // The user's settings folder lies in the test's folder too, so that
  // nothing is written into the real one.
  explicit Program(const TempDir& programDir) : Program(programDir.path(), programDir.path() / "AppData" / "Zorvik") {}
  Program(const fs::path& programFolder, const fs::path& userFolder) {
    platform.SetProgramPath(programFolder / "zorvik.exe");
    platform.SetUserSettingsFolder(userFolder);
    platform.SetApplicationTitle("Zorvik");
    platform.ShellOpenEnabled = false;
    form = std::make_unique<app::MainWindow>(platform);
    platform.ShowMainWindow();
    Pump();
  }
  ~Program() {
    if (IsWindow(Main())) {
      PostMessageW(Main(), WM_CLOSE, 0, 0);
      Pump();
    }
  }

  HWND Main() const { return platform.MainHandle(); }
  HWND operator[](const char* name) const { return platform.Handle(name); }

  void Click(const char* button) { ClickButton((*this)[button]); }
  // Clicks a button that brings up one box and answers it.
  std::wstring ClickAndAnswer(const char* button, int answer) {
    return AnswerTheBox(answer, [&] { Click(button); });
  }
  // Chooses an item as the user does: the selection, then the notification
  // the list sends its window.
  void Choose(const char* combo, int index) {
    const HWND list = (*this)[combo];
    SendMessageW(list, CB_SETCURSEL, index, 0);
    SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
  }
  int Chosen(const char* combo) { return static_cast<int>(SendMessageW((*this)[combo], CB_GETCURSEL, 0, 0)); }
  void Type(const char* edit, const std::wstring& text) { SetWindowTextW((*this)[edit], text.c_str()); }
  std::wstring Text(const char* name) { return TextOf((*this)[name]); }

  // Adds drawings through the real file-open dialog, typing their names.
  void Add(const std::wstring& names, FileDialogSeen* seen = nullptr) {
    DialogAnswer answer(ChooseFiles(names, seen));
    Click("addButton");
    EXPECT_TRUE(answer.Seen());
  }

  std::vector<std::wstring> Items() {
    std::vector<std::wstring> items;
    const HWND list = (*this)["drawingList"];
    for (LRESULT i = 0, n = SendMessageW(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
      std::wstring item(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
      item.resize(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
      items.push_back(item);
    }
    return items;
  }
  std::vector<int> SelectedRows() {
    std::vector<int> rows;
    const HWND list = (*this)["drawingList"];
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
  int FocusRow() { return static_cast<int>(SendMessageW((*this)["drawingList"], LB_GETCARETINDEX, 0, 0)); }

  TestPlatform platform;
  std::unique_ptr<app::MainWindow> form;
};

// Drawings to choose, in a folder of their own.
struct Drawings {
  explicit Drawings(std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* name : names) std::ofstream(dir.path() / name) << "drawing";
  }
  explicit Drawings(const std::vector<std::wstring>& names) {
    for (const std::wstring& name : names) std::ofstream(dir.path() / name) << "drawing";
  }
  std::wstring WideFolder() const { return dir.path().wstring() + L"\\"; }
  fs::path operator/(const wchar_t* name) const { return dir.path() / name; }
  TempDir dir;
};

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[32] = {};
  GetClassNameW(hwnd, name, 32);
  return name;
}

RECT PlaceIn(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The folder the tests started in, in the build tree; the file dialog moves
// the current folder to where it chose files.
const fs::path& StartFolder() {
  static const fs::path folder = fs::current_path();
  return folder;
}
const bool kStartFolderKept = !StartFolder().empty();

std::wstring LocaleTag() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  return name;
}

// The window's layout is drawn at 96 dots per inch; at the screen's scale
// each of its pixels becomes this many.
int Scaled(HWND window, int pixels) { return MulDiv(pixels, static_cast<int>(GetDpiForWindow(window)), 96); }

// The height a font was made with (negative: its characters' height).
LONG FontHeight(HFONT font) {
  LOGFONTW made{};
  GetObjectW(font, sizeof made, &made);
  return made.lfHeight;
}

// The name of a picture taken in this run: what, the locale, the scale.
fs::path PictureFile(HWND window, const wchar_t* what) {
  return StartFolder() /
         (std::wstring(L"zorvik-") + what + L"-" + LocaleTag() + L"-" + std::to_wstring(GetDpiForWindow(window)) +
          L"dpi.png");
}

TEST(MainWindow, StandsAsDesignedWithItsStartingValues) {
  TempDir programDir;
  Program program(programDir);
  const HWND main = program.Main();
  RecordProperty("ansi_code_page", static_cast<int>(GetACP()));

  EXPECT_EQ(TextOf(main), L"Zorvik Ver.1.01");
  EXPECT_EQ(TextOf(GetWindow(main, GW_OWNER)), L"Zorvik");
  const auto style = GetWindowLongPtrW(main, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  // Sized and maximised: the preview pane takes the room.
  EXPECT_TRUE(style & WS_MAXIMIZEBOX);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_EQ(GetClassLongPtrW(main, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
  const auto S = [&](int pixels) { return Scaled(main, pixels); };
  RecordProperty("dpi", static_cast<int>(GetDpiForWindow(main)));
  RECT client{}, frame{};
  GetClientRect(main, &client);
  GetWindowRect(main, &frame);
  EXPECT_EQ(client.right, S(915));
  EXPECT_EQ(client.bottom, S(340));
  EXPECT_EQ(frame.left, 192);
  EXPECT_EQ(frame.top, 109);

  struct Row {
    const char* name;
    const wchar_t* cls;
    RECT place;  // left, top, right, bottom in the client area
    const wchar_t* text;
    int fontHeight;
  };
  const Row rows[] = {
      {"fileListLabel", L"Static", {6, 6, 110, 19}, L"ファイル名一覧：", 13},
      {"folderEdit", L"Edit", {8, 24, 297, 45}, nullptr, 13},
      {"drawingList", L"ListBox", {8, 48, 225, 201}, nullptr, 13},
      {"addButton", L"Button", {232, 48, 297, 73}, L"追加", 13},
      {"deleteButton", L"Button", {232, 80, 297, 105}, L"削除", 13},
      {"upButton", L"Button", {232, 112, 297, 137}, L"↑", 13},
      {"downButton", L"Button", {232, 144, 297, 169}, L"↓", 13},
      {"sortButton", L"Button", {232, 176, 297, 201}, L"ソート", 13},
      {"folderHint",
       L"Static",
       {8, 208, 488, 220},
       L"※パス表記無しで記述しますので、ファイルは全て同一フォルダのものを選択して下さい",
       12},
      {"nameLabel", L"Static", {312, 8, 468, 21}, L"インデックスファイル名：", 13},
      {"nameEdit", L"Edit", {336, 28, 449, 49}, nullptr, 13},
      {"extensionLabel", L"Static", {456, 32, 484, 45}, L".JWW", 13},
      {"formatLabel", L"Static", {312, 56, 411, 69}, L"JWWバージョン：", 13},
      {"formatList", L"ComboBox", {336, 76, 449, 97}, nullptr, 13},
      {"paperLabel", L"Static", {312, 104, 390, 117}, L"用紙サイズ：", 13},
      {"paperList", L"ComboBox", {336, 124, 449, 145}, nullptr, 13},
      {"autoGridButton", L"Button", {454, 124, 489, 145}, L"自動", 13},
      {"backgroundGroup", L"Button", {312, 152, 489, 201}, L"背景色", 13},
      {"columnsLabel", L"Static", {8, 236, 34, 249}, L"横：", 13},
      {"columnsList", L"ComboBox", {40, 232, 97, 253}, nullptr, 13},
      {"rowsLabel", L"Static", {104, 236, 156, 249}, L"×　縦：", 13},
      {"rowsList", L"ComboBox", {168, 232, 225, 253}, nullptr, 13},
      {"labelPositionLabel", L"Static", {240, 236, 344, 249}, L"図面ファイル名：", 13},
      {"labelPositionList", L"ComboBox", {344, 232, 401, 253}, nullptr, 13},
      {"textTypeList", L"ComboBox", {408, 232, 489, 253}, nullptr, 13},
      {"generateButton", L"Button", {8, 264, 185, 289}, L"設定保存してJWW起動", 13},
      {"closeButton", L"Button", {312, 264, 489, 289}, L"終　　　了", 13},
      {"embedCheck", L"Button", {192, 268, 305, 285}, L"図面を埋め込む", 13},
      {"pdfButton", L"Button", {8, 296, 185, 321}, L"図面一式をPDF出力", 13},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const HWND control = program[row.name];
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(lstrcmpiW(ClassOf(control).c_str(), row.cls), 0) << ClassOf(control);
    const RECT r = PlaceIn(main, control);
    EXPECT_EQ(r.left, S(row.place.left));
    EXPECT_EQ(r.top, S(row.place.top));
    EXPECT_EQ(r.right, S(row.place.right));
    // Where the chosen face is larger than the layout's, a closed drop-down
    // list grows to the height of the font.
    if (lstrcmpiW(row.cls, L"ComboBox") == 0) {
      EXPECT_GE(r.bottom, S(row.place.bottom));
      EXPECT_LE(r.bottom, S(row.place.bottom + 4));
    } else {
      EXPECT_EQ(r.bottom, S(row.place.bottom));
    }
    if (row.text) {
      EXPECT_EQ(TextOf(control), row.text);
    }
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_EQ(font.lfFaceName, program.platform.Face().Name);
    EXPECT_EQ(font.lfCharSet, program.platform.Face().CharSet);
    // The platform's font of the layout's height; a label's may be up to
    // two pixels smaller, to fit a wider face.
    std::set<LONG> heights;
    heights.insert(FontHeight(program.platform.Font(S(row.fontHeight))));
    if (lstrcmpiW(row.cls, L"Static") == 0)
      for (int smaller = 0; smaller <= 2; ++smaller) heights.insert(-S(row.fontHeight - smaller));
    EXPECT_TRUE(heights.count(font.lfHeight)) << font.lfHeight;
  }

  EXPECT_TRUE(GetWindowLongPtrW(program["drawingList"], GWL_STYLE) & LBS_EXTENDEDSEL);
  EXPECT_TRUE(GetWindowLongPtrW(program["folderEdit"], GWL_STYLE) & ES_READONLY);
  EXPECT_EQ(SendMessageW(program["nameEdit"], EM_GETLIMITTEXT, 0, 0), 255);
  for (const char* combo : {"formatList", "paperList", "columnsList", "rowsList", "labelPositionList", "textTypeList"})
    EXPECT_EQ(GetWindowLongPtrW(program[combo], GWL_STYLE) & 3, CBS_DROPDOWNLIST) << combo;
  const wchar_t* schemes[] = {L"白色", L"黒色", L"深緑"};
  for (int i = 0; i < 3; ++i) {
    const HWND radio = program[("backgroundGroup[" + std::to_string(i) + "]").c_str()];
    EXPECT_EQ(TextOf(radio), schemes[i]);
    EXPECT_EQ(GetWindowLongPtrW(radio, GWL_STYLE) & 0xF, BS_AUTORADIOBUTTON);
    EXPECT_EQ(SendMessageW(radio, BM_GETCHECK, 0, 0), i == 0 ? BST_CHECKED : BST_UNCHECKED);
  }

  // Starting values without a settings file.
  EXPECT_EQ(program.Text("nameEdit"), L"INDEX");
  EXPECT_EQ(program.Text("folderEdit"), programDir.path().wstring() + L"\\");
  EXPECT_EQ(program.Chosen("formatList"), 8);
  EXPECT_EQ(program.Chosen("paperList"), 0);
  for (const char* combo : {"columnsList", "rowsList", "labelPositionList", "textTypeList"})
    EXPECT_EQ(program.Chosen(combo), 0);
  EXPECT_TRUE(program.Items().empty());
  std::wstring lastPaper(64, L'\0');
  lastPaper.resize(static_cast<std::size_t>(
      SendMessageW(program["paperList"], CB_GETLBTEXT, 25, reinterpret_cast<LPARAM>(lastPaper.data()))));
  EXPECT_EQ(lastPaper, L"B6縦");
}

std::string Utf8(std::wstring_view wide) {
  std::string out(static_cast<std::size_t>(wide.size()) * 3, '\0');
  out.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                          out.data(), static_cast<int>(out.size()), nullptr, nullptr)));
  return out;
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM found) {
  reinterpret_cast<std::vector<HWND>*>(found)->push_back(hwnd);
  return TRUE;
}

std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

// What a control shows: its own text, and the items of its list.
std::vector<std::wstring> TextsOf(HWND control) {
  std::vector<std::wstring> texts{TextOf(control)};
  const bool combo = lstrcmpiW(ClassOf(control).c_str(), L"ComboBox") == 0;
  const bool list = lstrcmpiW(ClassOf(control).c_str(), L"ListBox") == 0;
  if (!combo && !list) return texts;
  const LRESULT count = SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::wstring item(
        static_cast<std::size_t>(SendMessageW(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, i, 0)) + 1, L'\0');
    item.resize(static_cast<std::size_t>(
        SendMessageW(control, combo ? CB_GETLBTEXT : LB_GETTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
    texts.push_back(item);
  }
  return texts;
}

// Pixels of a control's width its text may take: what its frame, check box
// or arrow leave; -1 where the text scrolls (edits, lists).
int RoomForText(HWND control, int width) {
  const std::wstring cls = ClassOf(control);
  if (lstrcmpiW(cls.c_str(), L"Static") == 0) return width;
  if (lstrcmpiW(cls.c_str(), L"ComboBox") == 0) return width - GetSystemMetrics(SM_CXVSCROLL) - 4;
  if (lstrcmpiW(cls.c_str(), L"Button") != 0) return -1;
  switch (GetWindowLongPtrW(control, GWL_STYLE) & 0xF) {
    case BS_GROUPBOX:
      return width - 16;
    case BS_AUTORADIOBUTTON:
      return width - GetSystemMetrics(SM_CXMENUCHECK) - 4;
    default:
      return width - 6;
  }
}

// Every text of the window's children has its glyphs in the child's font
// and its room in the child; every child lies inside the client area and
// overlaps none of the others, but for the pairs mayOverlap allows. The
// message of a box (an owner-drawn static) is wrapped: all its lines fit.
void ExpectReadable(HWND window, const std::function<bool(HWND, HWND)>& mayOverlap) {
  const std::vector<HWND> controls = ChildrenOf(window);
  RECT client{};
  GetClientRect(window, &client);
  const HDC dc = GetDC(window);
  for (const HWND control : controls) {
    SCOPED_TRACE(Utf8(ClassOf(control) + L" \"" + TextOf(control) + L"\""));
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    const RECT place = PlaceIn(window, control);
    RECT inside{};
    EXPECT_TRUE(IntersectRect(&inside, &place, &client) && EqualRect(&inside, &place)) << "outside the client area";
    const int room = RoomForText(control, place.right - place.left);
    const bool wrapped = (GetWindowLongPtrW(control, GWL_STYLE) & SS_TYPEMASK) == SS_OWNERDRAW;
    for (const std::wstring& text : TextsOf(control)) {
      SCOPED_TRACE(Utf8(text));
      std::vector<WORD> glyphs(text.size());
      ASSERT_NE(
          GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS),
          GDI_ERROR);
      for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != L'\n') {
          EXPECT_NE(glyphs[i], 0xFFFF) << "no glyph for U+" << std::hex << static_cast<int>(text[i]);
        }
      if (wrapped) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        std::size_t lines = 0;
        for (std::size_t begin = 0; begin <= text.size();) {
          const std::size_t end = std::min(text.find(L'\n', begin), text.size());
          const auto paragraph = ui::WrapLines(dc, std::wstring_view(text).substr(begin, end - begin), place.right - place.left);
          for (const auto& line : paragraph) {
            SIZE extent{};
            GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &extent);
            EXPECT_LE(extent.cx, place.right - place.left) << Utf8(line);
          }
          lines += std::max<std::size_t>(paragraph.size(), 1);
          begin = end + 1;
        }
        EXPECT_LE(static_cast<int>(lines) * metrics.tmHeight, place.bottom - place.top) << lines << " lines";
        continue;
      }
      SIZE extent{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
      if (room >= 0) {
        EXPECT_LE(extent.cx, room);
      }
    }
    SelectObject(dc, old);
  }
  ReleaseDC(window, dc);

  for (std::size_t i = 0; i < controls.size(); ++i) {
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      if (mayOverlap(controls[i], controls[j])) continue;
      const RECT a = PlaceIn(window, controls[i]), b = PlaceIn(window, controls[j]);
      RECT common{};
      EXPECT_FALSE(IntersectRect(&common, &a, &b))
          << Utf8(TextOf(controls[i])) << " overlaps " << Utf8(TextOf(controls[j]));
    }
  }
}

// In any locale and at any scale the chosen face has every character of the
// window, and every text fits its control, which overlaps none of its
// neighbours: no text runs under another control.
TEST(MainWindow, EveryTextHasItsGlyphsAndItsRoomInTheChosenFont) {
  Drawings drawings({L"a.jww", L"\x56F3\x9762-01.jww"});  // 図面-01.jww
  TempDir programDir;
  Program program(programDir);
  program.Type("folderEdit", drawings.WideFolder());
  program.Add(L"\"a.jww\" \"\x56F3\x9762-01.jww\"");
  ASSERT_EQ(program.Items().size(), 2u);
  const std::wstring face = program.platform.Face().Name;
  std::cout << "font chosen in " << Utf8(LocaleTag()) << ": " << Utf8(face) << std::endl;
  RecordProperty("font", Utf8(face));

  const HWND main = program.Main();
  ASSERT_GE(ChildrenOf(main).size(), 28u);
  // The radio buttons lie inside their frame; nothing else overlaps.
  const HWND frame = program["backgroundGroup"];
  ExpectReadable(main, [&](HWND a, HWND b) {
    const HWND other = a == frame ? b : b == frame ? a : nullptr;
    const std::wstring text = other ? TextOf(other) : L"";
    return text == L"白色" || text == L"黒色" || text == L"深緑";
  });
  const fs::path picture = PictureFile(main, L"window");
  SavePng(Capture(main), picture);
  std::cout << "picture of the window: " << Utf8(picture.wstring()) << std::endl;
}

// The window's own message and question boxes: in the window's face at its
// scale, every text with its glyphs and room, modal to the window, centred on
// it, the focus on the default button; Enter presses that button, Escape
// answers No.
TEST(MainWindow, MessageAndQuestionBoxesReadInTheWindowsFontAtItsScale) {
  TempDir programDir;
  Program program(programDir);
  const HWND main = program.Main();
  const std::wstring error =
      L"以前のインデックスファイルをバックアップにできませんでした。\nファイル：C:\\図面\\案件A\\実施設計_第二版"
      L"\\INDEX.BAK\n理由：The process cannot access the file because it is being used by another process.\n"
      L"ファイルを開いているプログラムがあれば閉じてから、もう一度実行して下さい。";
  const std::wstring question = L"指定したファイルが既に存在します。上書きしてもよろしいですか？";
  RECT mainPlace{};
  GetWindowRect(main, &mainPlace);

  struct Row {
    const wchar_t* picture;
    bool asks;
    WPARAM key;
    bool yes;
  };
  const Row rows[] = {
      {L"error-box", false, VK_RETURN, false},
      {L"question-box", true, VK_RETURN, true},
      {nullptr, true, VK_ESCAPE, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.asks ? (row.key == VK_RETURN ? "question, Enter" : "question, Escape") : "error, Enter");
    const std::wstring& message = row.asks ? question : error;
    bool checked = false;
    DialogAnswer answer([&](HWND box) {
      checked = true;
      EXPECT_EQ(MessageBoxText(box), message);
      EXPECT_EQ(TextOf(box), L"Zorvik");
      EXPECT_FALSE(IsWindowEnabled(main));
      const HWND defaultButton = GetDlgItem(box, row.asks ? IDYES : IDOK);
      ASSERT_NE(defaultButton, nullptr);
      EXPECT_EQ(GetFocus(), defaultButton);
      EXPECT_EQ(GetDlgItem(box, IDNO) != nullptr, row.asks);
      if (row.asks) {
        EXPECT_EQ(TextOf(GetDlgItem(box, IDYES)), L"はい(&Y)");
        EXPECT_EQ(TextOf(GetDlgItem(box, IDNO)), L"いいえ(&N)");
      }
      LOGFONTW font{};
      GetObjectW(reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(box, 0xFFFF), WM_GETFONT, 0, 0)), sizeof font, &font);
      EXPECT_EQ(font.lfFaceName, program.platform.Face().Name);
      EXPECT_EQ(font.lfHeight, FontHeight(program.platform.Font(Scaled(main, 13))));
      ExpectReadable(box, [](HWND, HWND) { return false; });
      // Centred on the window.
      RECT place{};
      GetWindowRect(box, &place);
      EXPECT_LE(std::abs((place.left + place.right) - (mainPlace.left + mainPlace.right)), 2);
      EXPECT_LE(std::abs((place.top + place.bottom) - (mainPlace.top + mainPlace.bottom)), 2);
      if (row.picture) {
        const fs::path picture = PictureFile(main, row.picture);
        SavePng(Capture(box), picture);
        std::cout << "picture of the box: " << Utf8(picture.wstring()) << std::endl;
      }
      PostMessageW(GetFocus(), WM_KEYDOWN, row.key, 0);
    });
    if (row.asks) {
      EXPECT_EQ(program.platform.AskYesNo(Utf8(question), ui::DefaultAnswer::Yes), row.yes);
    } else {
      program.platform.ShowError(Utf8(error));
    }
    EXPECT_TRUE(checked);
    EXPECT_TRUE(IsWindowEnabled(main));
  }
}

// The question of three answers: each button gives its answer, the safe one
// is the default, Enter and Escape give it; the box reads as the others do.
TEST(MainWindow, AQuestionOfThreeAnswers) {
  TempDir programDir;
  Program program(programDir);
  const HWND main = program.Main();
  const std::array<std::string, 3> captions = {"続きのファイルに書き込む(&S)", "除いて書き込む(&L)", "書き込まない(&N)"};
  const int first = ui::kFirstAnswerId;
  struct Row {
    const wchar_t* picture;
    int press;      // a button's id, or 0 for the key
    WPARAM key;
    int expected;
  };
  const Row rows[] = {
      {L"three-answer-box", 0, VK_RETURN, 2}, {nullptr, 0, VK_ESCAPE, 2},     {nullptr, first, 0, 0},
      {nullptr, first + 1, 0, 1},             {nullptr, first + 2, 0, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.press) + " " + std::to_string(row.key));
    DialogAnswer answer([&](HWND box) {
      EXPECT_EQ(GetFocus(), GetDlgItem(box, first + 2));
      EXPECT_EQ(TextOf(GetDlgItem(box, first)), L"続きのファイルに書き込む(&S)");
      ExpectReadable(box, [](HWND, HWND) { return false; });
      if (row.picture) SavePng(Capture(box), PictureFile(main, row.picture));
      if (row.press)
        Press(box, row.press);
      else
        PostMessageW(GetFocus(), WM_KEYDOWN, row.key, 0);
    });
    EXPECT_EQ(program.platform.AskThreeWay("一覧の図面は 3 個ですが、横 2 × 縦 1 のマスは 2 個です。", captions, 2),
              row.expected);
    EXPECT_TRUE(answer.Seen());
  }
}

// Moved to a monitor of another scale, the window lays itself out again for
// it, and back as it was on its return.
TEST(MainWindow, ReLaysItselfOutOnAMonitorOfAnotherScale) {
  TempDir programDir;
  Program program(programDir);
  const HWND main = program.Main();
  const int dpi = static_cast<int>(GetDpiForWindow(main));
  const auto moveTo = [&](int newDpi) {
    RECT frame{};
    GetWindowRect(main, &frame);
    SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi), reinterpret_cast<LPARAM>(&frame));
    Pump();
  };
  const auto placeOf = [&](const char* name) { return PlaceIn(main, program[name]); };
  const auto fontHeightOf = [&](const char* name) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(program[name], WM_GETFONT, 0, 0)), sizeof font, &font);
    return font.lfHeight;
  };
  const RECT list = placeOf("drawingList"), close = placeOf("closeButton");
  const LONG font = fontHeightOf("closeButton");
  const int newDpi = dpi == 192 ? 144 : 192;
  moveTo(newDpi);
  RECT client{};
  GetClientRect(main, &client);
  EXPECT_EQ(client.right, MulDiv(915, newDpi, 96));
  EXPECT_EQ(client.bottom, MulDiv(340, newDpi, 96));
  EXPECT_EQ(placeOf("closeButton").left, MulDiv(312, newDpi, 96));
  EXPECT_EQ(placeOf("closeButton").bottom, MulDiv(289, newDpi, 96));
  EXPECT_EQ(fontHeightOf("closeButton"), FontHeight(program.platform.Font(MulDiv(13, newDpi, 96))));
  EXPECT_GE(SendMessageW(program["drawingList"], LB_GETITEMHEIGHT, 0, 0), MulDiv(13, newDpi, 96));
  moveTo(dpi);
  const RECT listBack = placeOf("drawingList"), closeBack = placeOf("closeButton");
  EXPECT_TRUE(EqualRect(&list, &listBack));
  EXPECT_TRUE(EqualRect(&close, &closeBack));
  EXPECT_EQ(fontHeightOf("closeButton"), font);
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
  SendMessageW(title, WM_SYSCOMMAND, SC_RESTORE, 0);
  Pump();
  EXPECT_FALSE(IsIconic(title));
  EXPECT_TRUE(IsWindowVisible(main));
  RECT place{};
  GetWindowRect(main, &place);
  EXPECT_EQ(place.left, 192);
}

// The index drawing the in-memory window writes for the same choices.
std::string ExpectedIndex(const Drawings& drawings, const std::vector<std::string>& names) {
  TempDir programDir;
  ui::memory::MemoryPlatform platform;
  platform.SetProgramPath(programDir.path() / "zorvik.exe");
  app::MainWindow form(platform);
  platform.MainWindow()->Show();
  std::vector<fs::path> paths;
  for (const auto& name : names) paths.push_back(drawings.dir.path() / name);
  platform.ChooseFiles(paths);
  using namespace ui::memory;
  platform.Find<MemoryButton>("addButton")->Click();
  platform.Find<MemoryComboBox>("paperList")->SetItemIndex(8);
  platform.Find<MemoryComboBox>("columnsList")->SetItemIndex(1);
  platform.Find<MemoryComboBox>("rowsList")->SetItemIndex(1);
  platform.Find<MemoryButton>("generateButton")->Click();
  const fs::path written = drawings / L"INDEX.JWW";
  std::string bytes = ReadFileBytes(written);
  fs::remove(written);
  platform.Find<MemoryButton>("closeButton")->Click();
  return bytes;
}

TEST(MainWindow, TypicalRunWritesTheIndexDrawingAndAsksBeforeReplacingIt) {
  Drawings drawings({L"a.jww", L"bb.jww", L"c.jww"});
  const std::string expected = ExpectedIndex(drawings, {"a.jww", "bb.jww", "c.jww"});
  ASSERT_FALSE(expected.empty());

  TempDir programDir;
  Program program(programDir);
  FileDialogSeen seen;
  program.Type("folderEdit", drawings.WideFolder());
  program.Add(L"\"a.jww\" \"bb.jww\" \"c.jww\"", &seen);
  EXPECT_EQ(seen.title, L"JWW形式ファイルを選択して下さい");
  EXPECT_EQ(seen.fileName, L"\x3000");
  EXPECT_EQ(fs::path(seen.folder), drawings.dir.path());
  EXPECT_EQ(seen.filters, (std::vector<std::wstring>{L"Jw_cad(*.jww)", L"All Files(*.*)"}));
  EXPECT_EQ(program.Items(), (std::vector<std::wstring>{L"a.jww", L"bb.jww", L"c.jww"}));
  EXPECT_EQ(program.Text("folderEdit"), drawings.WideFolder());

  // A4 landscape, 2 x 2, label above, text type 1, version 7.00, white.
  program.Choose("paperList", 8);
  program.Choose("columnsList", 1);
  program.Choose("rowsList", 1);
  const fs::path picture = StartFolder() / (L"zorvik-window-" + LocaleTag() + L".png");
  SavePng(Capture(program.Main()), picture);
  std::wcout << L"picture of the window: " << picture.wstring() << std::endl;

  program.Click("generateButton");
  const fs::path index = drawings / L"INDEX.JWW";
  const fs::path backup = drawings / L"INDEX.BAK";
  EXPECT_EQ(ReadFileBytes(index), expected);
  EXPECT_EQ(program.platform.ShellOpened, (std::vector<fs::path>{drawings / L"INDEX.JWW"}));
  const std::vector<ReadObject> texts = ReadJww(ReadFileBytes(index)).entities;
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(std::get<jww::Text>(texts[1].record).Text, "^@BMa.jww,144.5");

  // No keeps everything as it was and puts the focus on the name.
  std::ofstream(index, std::ios::app) << "mark";
  const std::string marked = ReadFileBytes(index);
  const std::wstring asked = program.ClickAndAnswer("generateButton", IDNO);
  EXPECT_EQ(asked, L"指定したファイルが既に存在します。上書きしてもよろしいですか？\nファイル：" + index.wstring() +
                       L"\n以前のファイルは INDEX.BAK として残ります。");
  EXPECT_EQ(ReadFileBytes(index), marked);
  EXPECT_FALSE(fs::exists(backup));
  EXPECT_EQ(program.Focus(), program["nameEdit"]);
  EXPECT_EQ(program.platform.ShellOpened.size(), 1u);

  // Yes keeps the old drawing as the backup and writes the same drawing again.
  program.ClickAndAnswer("generateButton", IDYES);
  EXPECT_EQ(ReadFileBytes(backup), marked);
  EXPECT_EQ(ReadFileBytes(index), expected);
  EXPECT_EQ(program.platform.ShellOpened.size(), 2u);
}

// The test's Wine prefix has no program for .jww files: the shell's real
// answer comes back as one box that says the index was written, where, and
// why it did not open.
TEST(MainWindow, AnIndexTheShellCannotOpenIsSaidWrittenInOneBox) {
  Drawings drawings({L"a.jww"});
  TempDir programDir;
  Program program(programDir);
  program.platform.ShellOpenEnabled = true;
  program.Type("folderEdit", drawings.WideFolder());
  program.Add(L"\"a.jww\"");
  const std::wstring said = program.ClickAndAnswer("generateButton", IDOK);
  const fs::path index = drawings / L"INDEX.JWW";
  EXPECT_EQ(said, L"インデックスファイルを書き込みましたが、開けませんでした。\nファイル：" + index.wstring() +
                      L"\n理由：.jww ファイルを開くプログラムが Windows に登録されていません\n"
                      L"Jw_cad をインストールしてから、エクスプローラーでこのファイルを開いて下さい。");
  EXPECT_TRUE(fs::is_regular_file(index));
}

// Ticking 図面を埋め込む puts the drawings themselves into their cells; a
// drawing whose block definition inserts itself keeps its image reference and
// is named in one box after the index drawing is written.
TEST(MainWindow, TheCheckBoxEmbedsTheDrawings) {
  TempDir drawings;
  for (const char* name : {"a.jww", "bb.jww", "loop.jww"}) {
    jww::Document doc;
    jww::ResetDocument(doc);
    jww::SizeDocumentTables(doc);
    doc.Header.Signature = "JwwData.";
    doc.Header.PaperSize = 4;
    for (jww::LayerGroup& group : doc.LayerGroups) group.State = 2, group.Scale = 1;
    for (jww::Layer& layer : doc.Layers) layer.State = 2;
    doc.Lines.push_back({{0, 1, 1}, 0, 0, 100, 50});
    doc.EntityList.push_back({jww::entLine, 0});
    doc.Header.EntityCount = 1;
    if (name == std::string("loop.jww")) {
      jww::BlockDefinition& def = doc.BlockDefs.emplace_back();
      def.Name = "loop";
      def.Number = 1;
      def.Blocks.push_back({{0, 1, 1}, 0, 0, 1, 1, 0, 1});
      def.EntityList.push_back({jww::entBlock, 0});
      def.EntityCount = 1;
      doc.Header.BlockDefCount = 1;
    }
    std::string error;
    ASSERT_TRUE(jww::WriteJwwFile(doc, drawings.path() / name, jww::kVersion700, &error)) << error;
  }

  TempDir programDir;
  Program program(programDir);
  program.Type("folderEdit", drawings.path().wstring() + L"\\");
  program.Add(L"\"a.jww\" \"bb.jww\" \"loop.jww\"");
  program.Choose("columnsList", 2);
  EXPECT_EQ(SendMessageW(program["embedCheck"], BM_GETCHECK, 0, 0), BST_UNCHECKED);
  program.Click("embedCheck");
  EXPECT_EQ(SendMessageW(program["embedCheck"], BM_GETCHECK, 0, 0), BST_CHECKED);

  const std::wstring told = program.ClickAndAnswer("generateButton", IDOK);
  EXPECT_NE(told.find(L"次の図面は埋め込めなかった"), std::wstring::npos) << told;
  EXPECT_NE(told.find(L"loop.jww：ブロック図形「loop」が自分自身を挿入しています"), std::wstring::npos) << told;
  EXPECT_EQ(told.find(L"a.jww："), std::wstring::npos) << told;
  EXPECT_EQ(program.platform.ShellOpened, (std::vector<fs::path>{drawings.path() / L"INDEX.JWW"}));

  const ReadDrawing index = ReadJww(ReadFileBytes(drawings.path() / L"INDEX.JWW"));
  ASSERT_EQ(index.entities.size(), 6u);
  ASSERT_EQ(index.blockDefs.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_TRUE(std::holds_alternative<jww::BlockInsert>(index.entities[2 * k + 1].record)) << k;
    EXPECT_EQ(index.blockDefs[k].Name, k == 0 ? "a.jww" : "bb.jww");
    ASSERT_EQ(index.blockDefs[k].members.size(), 1u);
    EXPECT_EQ(std::get<jww::Line>(index.blockDefs[k].members[0].record).EndX, 100);
  }
  EXPECT_EQ(std::get<jww::Text>(index.entities[5].record).Text.substr(0, 13), "^@BMloop.jww,");
}

// Drawings in a folder whose name Shift-JIS cannot hold (𠮷 is a common
// surname character outside it): added through the dialog, written the same.
TEST(MainWindow, DrawingsInAFolderShiftJisCannotHoldGiveTheSameIndexDrawing) {
  Drawings plain({L"a.jww", L"bb.jww", L"c.jww"});
  const std::string expected = ExpectedIndex(plain, {"a.jww", "bb.jww", "c.jww"});
  TempDir dir;
  const fs::path folder = dir.path() / L"\x56F3\x9762" / L"\xD842\xDFB7\x7530\x90B8";  // 図面\𠮷田邸
  fs::create_directories(folder);
  for (const wchar_t* name : {L"a.jww", L"bb.jww", L"c.jww"}) std::ofstream(folder / name) << "drawing";

  TempDir programDir;
  Program program(programDir);
  program.Type("folderEdit", folder.wstring() + L"\\");
  program.Add(L"\"a.jww\" \"bb.jww\" \"c.jww\"");
  EXPECT_EQ(program.Text("folderEdit"), folder.wstring() + L"\\");
  program.Choose("paperList", 8);
  program.Choose("columnsList", 1);
  program.Choose("rowsList", 1);
  program.Click("generateButton");
  EXPECT_EQ(ReadFileBytes(folder / L"INDEX.JWW"), expected);
  EXPECT_EQ(program.platform.ShellOpened, (std::vector<fs::path>{folder / L"INDEX.JWW"}));
}

// The files of an earlier run, one of them held open by another program
// without sharing, as Jw_cad or a viewer may hold it.
struct Earlier {
  explicit Earlier(const Drawings& drawings) : index(drawings / L"INDEX.JWW"), backup(drawings / L"INDEX.BAK") {
    std::ofstream(index, std::ios::binary) << "old drawing";
    std::ofstream(backup, std::ios::binary) << "old backup";
  }
  void Lock(const fs::path& file) {
    handle = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  }
  ~Earlier() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  fs::path index, backup;
  HANDLE handle = INVALID_HANDLE_VALUE;
};

std::vector<std::wstring> FilesIn(const fs::path& folder) {
  std::vector<std::wstring> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().wstring());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(MainWindow, ALockedDrawingOrBackupKeepsBothAndSaysWhatToDo) {
  for (const bool lockBackup : {false, true}) {
    SCOPED_TRACE(lockBackup ? "INDEX.BAK open" : "INDEX.JWW open");
    Drawings drawings({L"a.jww"});
    Earlier earlier(drawings);
    TempDir programDir;
    Program program(programDir);
    program.Type("folderEdit", drawings.WideFolder());
    program.Add(L"a.jww");
    earlier.Lock(lockBackup ? earlier.backup : earlier.index);

    std::wstring shown;
    {
      // The error box comes from the same click, after the question.
      DialogAnswer answers({[](HWND box) { Press(box, IDYES); },
                            [&](HWND box) {
                              shown = MessageBoxText(box);
                              Press(box, IDOK);
                            }});
      program.Click("generateButton");
      EXPECT_TRUE(answers.AllSeen());
    }
    CloseHandle(earlier.handle);
    earlier.handle = INVALID_HANDLE_VALUE;
    // The message names the file that is held open.
    EXPECT_EQ(shown.rfind(L"以前のインデックスファイルをバックアップにできませんでした。\nファイル：" +
                              (lockBackup ? earlier.backup : earlier.index).wstring() + L"\n理由：",
                          0),
              0u)
        << Utf8(shown);
    EXPECT_NE(shown.find(L"閉じてから、もう一度実行して下さい。\n以前のファイルとバックアップはそのまま残っています。"),
              std::wstring::npos);
    EXPECT_EQ(ReadFileBytes(earlier.index), "old drawing");
    EXPECT_EQ(ReadFileBytes(earlier.backup), "old backup");
    EXPECT_EQ(FilesIn(drawings.dir.path()), (std::vector<std::wstring>{L"INDEX.BAK", L"INDEX.JWW", L"a.jww"}));
    EXPECT_TRUE(program.platform.ShellOpened.empty());
  }
}

// Names that would write elsewhere or name a device are refused before any
// file exists; the longest name Windows' paths allow in the folder writes.
TEST(MainWindow, NamesAreCheckedBeforeAnyFileExists) {
  Drawings drawings({L"a.jww"});
  TempDir programDir;
  Program program(programDir);
  program.Type("folderEdit", drawings.WideFolder());
  program.Add(L"a.jww");
  const struct {
    const wchar_t* name;
    const wchar_t* message;
  } cases[] = {
      {L"..\\up", L"インデックスファイル名に使えない文字"},
      {L"a:b", L"インデックスファイル名に使えない文字"},
      {L"CON", L"インデックスファイル名に Windows の予約名"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    program.Type("nameEdit", c.name);
    std::wstring shown;
    {
      DialogAnswer error([&](HWND box) {
        shown = MessageBoxText(box);
        Press(box, IDOK);
      });
      program.Click("generateButton");
      EXPECT_TRUE(error.Seen());
    }
    EXPECT_EQ(shown.rfind(c.message, 0), 0u);
    EXPECT_EQ(program.Focus(), program["nameEdit"]);
    EXPECT_EQ(FilesIn(drawings.dir.path()), std::vector<std::wstring>{L"a.jww"});
    EXPECT_FALSE(fs::exists(drawings.dir.path().parent_path() / L"up.JWW"));
  }

  // MAX_PATH holds 259 characters and the terminating zero.
  const std::size_t room = 259 - drawings.WideFolder().size() - 4;
  program.Type("nameEdit", std::wstring(room + 1, L'n'));
  {
    DialogAnswer error([](HWND box) { Press(box, IDOK); });
    program.Click("generateButton");
    EXPECT_TRUE(error.Seen());
  }
  EXPECT_EQ(FilesIn(drawings.dir.path()), std::vector<std::wstring>{L"a.jww"});
  program.Type("nameEdit", std::wstring(room, L'n'));
  program.Click("generateButton");
  EXPECT_TRUE(fs::is_regular_file(drawings.dir.path() / (std::wstring(room, L'n') + L".JWW")));
  EXPECT_EQ(program.platform.ShellOpened.size(), 1u);
}

TEST(MainWindow, BlankNameIsRefusedWithABeepAndTheFocusOnIt) {
  Drawings drawings({L"a.jww"});
  TempDir programDir;
  Program program(programDir);
  program.Type("folderEdit", drawings.WideFolder());
  program.Add(L"a.jww");
  program.Type("nameEdit", L"\x3000");  // one full-width blank
  SetFocus(program["drawingList"]);
  const int beeps = program.platform.BeepCount();
  program.Click("generateButton");
  EXPECT_EQ(program.platform.BeepCount(), beeps + 1);
  EXPECT_EQ(program.Focus(), program["nameEdit"]);
  EXPECT_FALSE(fs::exists(drawings / L"\x3000.JWW"));
  EXPECT_TRUE(program.platform.ShellOpened.empty());
}

TEST(MainWindow, ListEditingKeepsTheSelectionMarks) {
  Drawings drawings({L"a.jww", L"b.jww", L"c.jww", L"d.jww", L"e.jww", L"B.JWW", L"bb.jww", L"x.txt",
                     L"\x8868.jww"});  // 表.jww: its first character ends in byte 0x5C
  TempDir programDir;
  Program program(programDir);
  program.Type("folderEdit", drawings.WideFolder());
  program.Add(L"\"a.jww\" \"b.jww\" \"c.jww\" \"d.jww\" \"e.jww\"");
  const HWND list = program["drawingList"];

  // Up: positions 1 and 3 selected, the focus on 3.
  SendMessageW(list, LB_SETSEL, TRUE, 1);
  SendMessageW(list, LB_SETSEL, TRUE, 3);
  SendMessageW(list, LB_SETCARETINDEX, 3, FALSE);
  program.Click("upButton");
  EXPECT_EQ(program.Items(), (std::vector<std::wstring>{L"a.jww", L"b.jww", L"d.jww", L"c.jww", L"e.jww"}));
  EXPECT_EQ(program.SelectedRows(), (std::vector<int>{1, 2}));
  EXPECT_EQ(program.FocusRow(), 2);

  // Down, the mirror image.
  program.Click("downButton");
  EXPECT_EQ(program.Items(), (std::vector<std::wstring>{L"a.jww", L"b.jww", L"c.jww", L"d.jww", L"e.jww"}));
  EXPECT_EQ(program.SelectedRows(), (std::vector<int>{1, 3}));
  EXPECT_EQ(program.FocusRow(), 3);

  // Delete the selected; the others stay.
  program.Click("deleteButton");
  EXPECT_EQ(program.Items(), (std::vector<std::wstring>{L"a.jww", L"c.jww", L"e.jww"}));

  // Another type is skipped; the sort ignores letter case; after it, new
  // names go to their sorted place.
  program.Add(L"\"B.JWW\" \"x.txt\" \"\x8868.jww\"");
  EXPECT_EQ(program.Items(), (std::vector<std::wstring>{L"a.jww", L"c.jww", L"e.jww", L"B.JWW", L"\x8868.jww"}));
  program.Click("sortButton");
  EXPECT_EQ(program.Items(), (std::vector<std::wstring>{L"a.jww", L"B.JWW", L"c.jww", L"e.jww", L"\x8868.jww"}));
  EXPECT_TRUE(program.SelectedRows().empty());
  program.Add(L"bb.jww");
  EXPECT_EQ(program.Items(),
            (std::vector<std::wstring>{L"a.jww", L"B.JWW", L"bb.jww", L"c.jww", L"e.jww", L"\x8868.jww"}));
}

// Sorted as a file manager lists names: numbers by value, full-width digits
// too; marks before letters, letter case ignored, a full-width letter right
// after its half-width twin.
TEST(MainWindow, SortOrdersNumbersByTheirValue) {
  const std::vector<std::wstring> sorted{L"a_b.jww",          L"ab.jww",           L"\xFF21\xFF42.jww",  // Ａｂ.jww
                                         L"AB2.jww",          L"\u56F3\u97622.jww", L"\u56F3\u9762\xFF19.jww",
                                         L"\u56F3\u976210.jww"};  // 図面2, 図面９, 図面10
  Drawings drawings({L"AB2.jww", L"ab.jww", L"\xFF21\xFF42.jww", L"a_b.jww", L"\u56F3\u976210.jww",
                     L"\u56F3\u97622.jww", L"\u56F3\u9762\xFF19.jww"});
  TempDir programDir;
  Program program(programDir);
  program.Type("folderEdit", drawings.WideFolder());

  // The sort button sorts what is there ...
  program.Add(L"\"AB2.jww\" \"\xFF21\xFF42.jww\" \"\u56F3\u976210.jww\"");
  program.Add(L"\"ab.jww\" \"a_b.jww\" \"\u56F3\u97622.jww\" \"\u56F3\u9762\xFF19.jww\"");
  program.Click("sortButton");
  EXPECT_EQ(program.Items(), sorted);

  // ... and names added afterwards go to their place.
  SendMessageW(program["drawingList"], LB_RESETCONTENT, 0, 0);
  for (const wchar_t* name : {L"\"\u56F3\u976210.jww\"", L"\"AB2.jww\"", L"\"ab.jww\"", L"\"\u56F3\u97622.jww\"",
                              L"\"a_b.jww\"", L"\"\xFF21\xFF42.jww\"", L"\"\u56F3\u9762\xFF19.jww\""})
    program.Add(name);
  EXPECT_EQ(program.Items(), sorted);
}

// Drops the files on the window as Explorer does: a WM_DROPFILES message with
// the paths in a DROPFILES block, which the window frees.
void DropFiles(HWND window, const std::vector<std::wstring>& paths) {
  std::wstring list;
  for (const auto& path : paths) list += path + L'\0';
  list += L'\0';
  const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->pt = {100, 100};
  drop->fWide = TRUE;
  std::memcpy(drop + 1, list.data(), list.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
  Pump();
}

// Dropped files are added as chosen ones: the folder follows the first file,
// other types and names Shift-JIS cannot hold (listed in a message) stay out,
// the sorted mode places them; a second folder is taken as the add button
// takes it.
TEST(MainWindow, DroppedDrawingsAreAddedAsChosenOnes) {
  Drawings first({L"c.jww", L"A.JWW", L"b.jww", L"x.txt", L"\xD55C.jww"});  // 한.jww: no Shift-JIS
  Drawings second({L"b.jww"});
  TempDir programDir;
  Program program(programDir);
  EXPECT_TRUE(GetWindowLongPtrW(program.Main(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);

  const std::wstring shown = AnswerTheBox(IDOK, [&] {
    DropFiles(program.Main(), {first / L"c.jww", first / L"x.txt", first / L"A.JWW", first / L"\xD55C.jww"});
  });
  EXPECT_EQ(program.Items(), (std::vector<std::wstring>{L"c.jww", L"A.JWW"}));
  EXPECT_EQ(program.Text("folderEdit"), first.WideFolder());
  EXPECT_EQ(shown.rfind(L"次のファイルは名前に Shift-JIS で表せない文字があるため", 0), 0u);
  EXPECT_NE(shown.find(L"\n  \xD55C.jww\n"), std::wstring::npos);

  program.Click("sortButton");
  DropFiles(program.Main(), {first / L"b.jww"});
  EXPECT_EQ(program.Items(), (std::vector<std::wstring>{L"A.JWW", L"b.jww", L"c.jww"}));

  // Only other files: nothing changes.
  DropFiles(program.Main(), {second / L"x.txt"});
  EXPECT_EQ(program.Items().size(), 3u);
  EXPECT_EQ(program.Text("folderEdit"), first.WideFolder());
}

// Drawings of a second folder: a question; No adds nothing and keeps the
// folder, and so do Enter and Escape; Yes replaces the list and the folder with them. The second folder's
// name is one Shift-JIS cannot hold (Hangul): the question shows it intact.
TEST(MainWindow, DrawingsOfASecondFolderReplaceTheListOnlyOnYes) {
  Drawings first({L"a.jww", L"b.jww"});
  TempDir secondDir;
  const fs::path second = secondDir.path() / L"\uD55C\uAE00";  // 한글
  fs::create_directory(second);
  for (const wchar_t* name : {L"c.jww", L"d.jww"}) std::ofstream(second / name) << "drawing";
  const std::wstring secondFolder = second.wstring() + L"\\";
  TempDir programDir;
  Program program(programDir);
  program.Type("folderEdit", first.WideFolder());
  program.Add(L"\"a.jww\" \"b.jww\"");

  const std::wstring asked = AnswerTheBox(IDNO, [&] { DropFiles(program.Main(), {second / L"c.jww"}); });
  EXPECT_NE(asked.find(L"別のフォルダ"), std::wstring::npos) << Utf8(asked);
  EXPECT_NE(asked.find(L"一覧：" + first.WideFolder() + L"\n追加：" + secondFolder + L"\n"), std::wstring::npos)
      << Utf8(asked);
  EXPECT_EQ(program.Items(), (std::vector<std::wstring>{L"a.jww", L"b.jww"}));
  EXPECT_EQ(program.Text("folderEdit"), first.WideFolder());

  for (const WPARAM key : {VK_RETURN, VK_ESCAPE}) {
    SCOPED_TRACE(key == VK_RETURN ? "Enter" : "Escape");
    int defaultButton = 0;
    DialogAnswer answer([&](HWND box) {
      defaultButton = LOWORD(SendMessageW(box, DM_GETDEFID, 0, 0));
      PostMessageW(GetFocus(), WM_KEYDOWN, key, 0);
    });
    DropFiles(program.Main(), {second / L"c.jww"});
    EXPECT_TRUE(answer.Seen());
    EXPECT_EQ(defaultButton, IDNO);
    EXPECT_EQ(program.Items(), (std::vector<std::wstring>{L"a.jww", L"b.jww"}));
    EXPECT_EQ(program.Text("folderEdit"), first.WideFolder());
  }

  AnswerTheBox(IDYES, [&] { DropFiles(program.Main(), {second / L"c.jww", second / L"d.jww"}); });
  EXPECT_EQ(program.Items(), (std::vector<std::wstring>{L"c.jww", L"d.jww"}));
  EXPECT_EQ(program.Text("folderEdit"), secondFolder);
}

// More drawings than cells: asked before anything is written, in a box of
// three answers whose default writes nothing and puts the focus on the grid;
// leaving out writes those that fit; further sheets write them all, and the
// window says so before it opens the first.
TEST(MainWindow, DrawingsBeyondTheCellsOnFurtherSheetsLeftOutOrNothing) {
  Drawings drawings({L"01.jww", L"02.jww", L"03.jww"});
  TempDir programDir;
  Program program(programDir);
  program.Type("folderEdit", drawings.WideFolder());
  program.Add(L"\"01.jww\" \"02.jww\" \"03.jww\"");
  program.Choose("columnsList", 1);  // 2 x 1
  program.Choose("rowsList", 0);
  const int first = ui::kFirstAnswerId;
  const std::wstring asked = program.ClickAndAnswer("generateButton", IDOK);  // Enter: the default
  EXPECT_EQ(asked.rfind(L"一覧の図面は 3 個ですが、横 2 × 縦 1 のマスは 2 個です。\n"
                        L"次の図面はインデックスファイルに入りません。\n  03.jww\n"
                        L"入らない図面は、同じ設定で続きのファイル 1 個に書き込めます。\n  INDEX-2.JWW\n",
                        0),
            0u)
      << Utf8(asked);
  EXPECT_EQ(program.Focus(), program["columnsList"]);
  EXPECT_EQ(FilesIn(drawings.dir.path()), (std::vector<std::wstring>{L"01.jww", L"02.jww", L"03.jww"}));
  EXPECT_TRUE(program.platform.ShellOpened.empty());

  program.ClickAndAnswer("generateButton", first + 1);
  EXPECT_EQ(ReadJww(ReadFileBytes(drawings / L"INDEX.JWW")).entities.size(), 4u);
  EXPECT_EQ(program.platform.ShellOpened.size(), 1u);
  fs::remove(drawings / L"INDEX.JWW");

  // Further sheets: the question, then the box that says what was written.
  std::wstring said;
  DialogAnswer answers({[&](HWND box) { Press(box, first); },
                        [&](HWND box) {
                          said = MessageBoxText(box);
                          Press(box, IDOK);
                        }});
  program.Click("generateButton");
  EXPECT_TRUE(answers.AllSeen());
  EXPECT_EQ(said.rfind(L"インデックスファイルを 2 個書き込みました。", 0), 0u) << Utf8(said);
  EXPECT_NE(said.find(L"  INDEX.JWW\n  INDEX-2.JWW"), std::wstring::npos) << Utf8(said);
  EXPECT_EQ(ReadJww(ReadFileBytes(drawings / L"INDEX.JWW")).entities.size(), 4u);
  EXPECT_EQ(ReadJww(ReadFileBytes(drawings / L"INDEX-2.JWW")).entities.size(), 2u);
  EXPECT_EQ(program.platform.ShellOpened.back(), drawings / L"INDEX.JWW");
}

// A listed drawing with the index drawing's name is refused before any
// question or file, with the focus on the name.
TEST(MainWindow, AnIndexThatWouldReplaceAListedDrawingIsRefused) {
  Drawings drawings({L"a.jww", L"Index.jww"});
  TempDir programDir;
  Program program(programDir);
  program.Type("folderEdit", drawings.WideFolder());
  program.Add(L"\"a.jww\" \"Index.jww\"");
  program.Choose("columnsList", 1);
  const std::wstring shown = program.ClickAndAnswer("generateButton", IDOK);
  EXPECT_EQ(shown, L"インデックスファイルが一覧の図面と同じ名前になるため、書き込みませんでした。\n"
                   L"ファイル：Index.jww\n別の名前を入力して下さい。");
  EXPECT_EQ(program.Focus(), program["nameEdit"]);
  EXPECT_EQ(ReadFileBytes(drawings / L"Index.jww"), "drawing");
  EXPECT_EQ(FilesIn(drawings.dir.path()), (std::vector<std::wstring>{L"Index.jww", L"a.jww"}));
}

// Messages name the real cause and the real file: no earlier files said to
// remain where there were none, a read-only index drawing named as such, the
// character of a name Shift-JIS cannot hold.
TEST(MainWindow, FailureMessagesNameTheRealCauseAndFile) {
  Drawings drawings({L"a.jww"});
  TempDir programDir;
  Program program(programDir);
  program.Type("folderEdit", drawings.WideFolder());
  program.Add(L"a.jww");
  const auto errorOf = [&] {
    std::wstring shown;
    DialogAnswer answers({[&](HWND box) {
      shown = MessageBoxText(box);
      if (GetDlgItem(box, IDYES)) {  // the overwrite question: Yes, then the error
        Press(box, IDYES);
      } else {
        Press(box, IDOK);
      }
    }, [&](HWND box) {
      shown = MessageBoxText(box);
      Press(box, IDOK);
    }});
    program.Click("generateButton");
    EXPECT_TRUE(answers.Seen());
    return shown;
  };

  program.Type("nameEdit", L"\x7D22\x5F15\xD83C\xDFE0");  // 索引🏠
  EXPECT_EQ(errorOf(), L"インデックスファイル名の「\xD83C\xDFE0」は Shift-JIS で表せないため、図面に書き込めません。\n"
                       L"別の名前を入力して下さい。");
  EXPECT_EQ(program.Focus(), program["nameEdit"]);

  program.Type("nameEdit", L"INDEX");
  program.Type("folderEdit", drawings.WideFolder() + L"missing\\");
  std::wstring shown = errorOf();
  EXPECT_EQ(shown.rfind(L"インデックスファイルを作成できませんでした。", 0), 0u) << Utf8(shown);
  EXPECT_EQ(shown.find(L"残っています"), std::wstring::npos) << Utf8(shown);

  program.Type("folderEdit", drawings.WideFolder());
  const fs::path index = drawings / L"INDEX.JWW";
  std::ofstream(index, std::ios::binary) << "old drawing";
  SetFileAttributesW(index.c_str(), FILE_ATTRIBUTE_READONLY);
  shown = errorOf();
  SetFileAttributesW(index.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(shown.rfind(L"以前のインデックスファイルが読み取り専用のため、置き換えられませんでした。\nファイル：" +
                            index.wstring() + L"\n",
                        0),
            0u)
      << Utf8(shown);
  EXPECT_TRUE(shown.ends_with(L"\n以前のインデックスファイルはそのまま残っています。")) << Utf8(shown);
  EXPECT_EQ(ReadFileBytes(index), "old drawing");
  EXPECT_FALSE(fs::exists(drawings / L"INDEX.BAK"));
  EXPECT_TRUE(program.platform.ShellOpened.empty());
}

// The README's picture of the window, made on request from a folder of
// drawings as a user has it (for example C:\図面\案件A\ in the test prefix):
//   ZORVIK_PICTURE_FOLDER='C:\図面\案件A' tools/wine-run build/win64/tests/gui/gui_tests.exe
//       --gtest_also_run_disabled_tests --gtest_filter='*PictureForTheReadme'
// It reads the folder's names and writes zorvik-window.png in the folder the
// tests start in; nothing is written into the drawings' folder.
TEST(MainWindow, DISABLED_PictureForTheReadme) {
  const wchar_t* folder = _wgetenv(L"ZORVIK_PICTURE_FOLDER");
  ASSERT_NE(folder, nullptr) << "set ZORVIK_PICTURE_FOLDER";
  std::vector<std::wstring> paths;
  for (const auto& entry : fs::directory_iterator(folder)) paths.push_back(entry.path().wstring());
  std::sort(paths.begin(), paths.end());
  TempDir programDir;
  Program program(programDir);
  DropFiles(program.Main(), paths);
  program.Choose("paperList", 6);  // A3横
  program.Choose("columnsList", 2);
  program.Choose("rowsList", 1);
  SendMessageW(program["drawingList"], LB_SETSEL, TRUE, 0);
  program.Focus();
  SetFocus(program["drawingList"]);
  Pump();
  const fs::path picture = StartFolder() / L"zorvik-window.png";
  SavePng(Capture(program.Main()), picture);
  std::cout << "picture of the window: " << Utf8(picture.wstring()) << std::endl;
}

// Presses the keys together, as the keyboard would, then lets them go.
void PressKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (const WORD key : keys) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    inputs.push_back(input);
  }
  for (auto it = keys.end(); it != keys.begin();) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = *--it;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  Pump();
}

TEST(MainWindow, DeleteKeyDeletesTheSelectedDrawingsAndCtrlASelectsThemAll) {
  Drawings drawings({L"a.jww", L"b.jww", L"c.jww", L"d.jww"});
  TempDir programDir;
  Program program(programDir);
  program.Type("folderEdit", drawings.WideFolder());
  program.Add(L"\"a.jww\" \"b.jww\" \"c.jww\" \"d.jww\"");
  const HWND list = program["drawingList"];
  program.Focus();
  SetFocus(list);
  SendMessageW(list, LB_SETSEL, TRUE, 1);
  SendMessageW(list, LB_SETSEL, TRUE, 3);

  PressKeys({VK_DELETE});
  EXPECT_EQ(program.Items(), (std::vector<std::wstring>{L"a.jww", L"c.jww"}));
  PressKeys({VK_CONTROL, 'A'});
  EXPECT_EQ(program.SelectedRows(), (std::vector<int>{0, 1}));
  EXPECT_EQ(program.Items().size(), 2u);  // Ctrl+A's character found no name
  PressKeys({VK_DELETE});
  EXPECT_TRUE(program.Items().empty());

  // Delete outside the list deletes nothing.
  program.Add(L"a.jww");
  SendMessageW(list, LB_SETSEL, TRUE, 0);
  SetFocus(program["nameEdit"]);
  PressKeys({VK_DELETE});
  EXPECT_EQ(program.Items(), std::vector<std::wstring>{L"a.jww"});
}

// Rows keep the characters of neighbouring rows apart; a name wider than the
// list can be scrolled into view, and the scroll bar goes with it.
TEST(MainWindow, ListRowsFitTheFontAndALongNameScrollsSideways) {
  // 長い名前の図面ファイル_第二版_最終確認済み_2026年12月版.jww
  const std::wstring longName =
      L"\x9577\x3044\x540D\x524D\x306E\x56F3\x9762\x30D5\x30A1\x30A4\x30EB_\x7B2C\x4E8C\x7248_\x6700\x7D42\x78BA"
      L"\x8A8D\x6E08\x307F_2026\x5E74\x0031\x0032\x6708\x7248.jww";
  Drawings drawings({L"a.jww", longName.c_str()});
  TempDir programDir;
  Program program(programDir);
  program.Type("folderEdit", drawings.WideFolder());
  const HWND list = program["drawingList"];
  const auto horizontalBarShown = [&] {
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof bar;
    GetScrollBarInfo(list, OBJID_HSCROLL, &bar);
    return (bar.rgstate[0] & STATE_SYSTEM_INVISIBLE) == 0;
  };

  program.Add(L"a.jww");
  const HDC dc = GetDC(list);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SIZE extent{};
  GetTextExtentPoint32W(dc, longName.c_str(), static_cast<int>(longName.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  EXPECT_GE(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), metrics.tmHeight);
  EXPECT_FALSE(horizontalBarShown());

  program.Add(L"\"" + longName + L"\"");
  ASSERT_EQ(program.Items().size(), 2u);
  EXPECT_GE(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), extent.cx);
  EXPECT_TRUE(horizontalBarShown());

  SendMessageW(list, LB_SETSEL, TRUE, 1);
  program.Click("deleteButton");
  EXPECT_FALSE(horizontalBarShown());
}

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
    program.Type("nameEdit", L"\x8868");  // 表: Shift-JIS 95 5C
    program.Choose("formatList", 3);
    program.Choose("paperList", 9);
    program.Choose("columnsList", 4);
    program.Choose("rowsList", 19);
    program.Choose("labelPositionList", 1);
    program.Choose("textTypeList", 9);
    SendMessageW(program["backgroundGroup[1]"], BM_CLICK, 0, 0);
    const HWND main = program.Main();
    SetWindowPos(main, nullptr, -40, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_FALSE(IsWindow(main));
  }

  // The real profile functions read what was stored.
  const std::string ini = folder + "zorvik.ini";
  EXPECT_EQ(Profile(ini, "Form", "F1_X"), "-40");
  EXPECT_EQ(Profile(ini, "Form", "F1_Y"), "300");
  EXPECT_EQ(Profile(ini, "Sets", "NEWF"), "\x95\x5C");
  EXPECT_EQ(Profile(ini, "Sets", "NFLD"), folder);
  EXPECT_EQ(Profile(ini, "Sets", "JVER"), "3");
  EXPECT_EQ(Profile(ini, "Sets", "TATE"), "19");

  Program again(programDir);
  RECT frame{};
  GetWindowRect(again.Main(), &frame);
  EXPECT_EQ(frame.left, -40);
  EXPECT_EQ(frame.top, 300);
  EXPECT_EQ(again.Text("nameEdit"), L"\x8868");
  const std::pair<const char*, int> chosen[] = {{"formatList", 3},    {"paperList", 9},         {"columnsList", 4},
                                                 {"rowsList", 19},      {"labelPositionList", 1}, {"textTypeList", 9}};
  for (const auto& [list, item] : chosen) EXPECT_EQ(again.Chosen(list), item) << list;
  EXPECT_EQ(SendMessageW(again["backgroundGroup[0]"], BM_GETCHECK, 0, 0), BST_CHECKED);

  // The button closes the same way.
  again.Type("nameEdit", L"SECOND");
  const HWND main = again.Main();
  again.Click("closeButton");
  EXPECT_FALSE(IsWindow(main));
  EXPECT_EQ(Profile(ini, "Sets", "NEWF"), "SECOND");
}

// Writing the index stores the settings at once: a program killed afterwards
// starts with them.
TEST(MainWindow, WritingTheIndexStoresTheSettings) {
  Drawings drawings({L"a.jww"});
  TempDir programDir;
  Program program(programDir);
  program.Type("folderEdit", drawings.WideFolder());
  program.Add(L"a.jww");
  program.Type("nameEdit", L"PLAN");
  program.Choose("paperList", 9);
  program.Click("generateButton");
  ASSERT_EQ(program.platform.ShellOpened.size(), 1u);
  const std::string ini = programDir.folder() + "zorvik.ini";
  EXPECT_EQ(Profile(ini, "Sets", "NEWF"), "PLAN");
  EXPECT_EQ(Profile(ini, "Sets", "PAPE"), "9");
}

// A program folder that cannot be written (here one that is not there):
// the settings go to the user's folder and come back from there; where
// neither can take them, closing says so.
TEST(MainWindow, SettingsGoToTheUsersFolderWhereTheProgramsCannotTakeThem) {
  TempDir dir;
  const fs::path programFolder = dir.path() / L"Program Files" / L"Zorvik";
  const fs::path userFolder = dir.path() / L"AppData" / L"Zorvik";
  {
    Program program(programFolder, userFolder);
    program.Type("nameEdit", L"USER");
    program.Click("closeButton");
  }
  EXPECT_EQ(Profile(dir.folder() + "AppData\\Zorvik\\zorvik.ini", "Sets", "NEWF"), "USER");
  EXPECT_FALSE(fs::exists(programFolder));
  {
    Program again(programFolder, userFolder);
    EXPECT_EQ(again.Text("nameEdit"), L"USER");
  }

  std::ofstream(dir.path() / L"a file") << "not a folder";
  Program nowhere(programFolder, dir.path() / L"a file" / L"Zorvik");
  const std::wstring shown = nowhere.ClickAndAnswer("closeButton", IDOK);
  EXPECT_EQ(shown.rfind(L"設定を保存できませんでした。", 0), 0u) << Utf8(shown);
  EXPECT_NE(shown.find((programFolder / L"zorvik.ini").wstring()), std::wstring::npos) << Utf8(shown);
  EXPECT_FALSE(IsWindow(nowhere.Main()));
}

// --- the preview pane ---

// Lets the pane's timer run for about ms milliseconds.
void Wait(int ms) {
  for (int waited = 0; waited < ms; waited += 25) {
    Sleep(25);
    Pump();
  }
}

// The examples' drawings, copied beside the tests by the build.
std::vector<std::wstring> ExampleDrawings() {
  std::vector<std::wstring> paths;
  for (const auto& entry : fs::directory_iterator(StartFolder() / L"examples"))
    if (entry.path().extension() == L".jww" || entry.path().extension() == L".JWW")
      paths.push_back(fs::absolute(entry.path()).wstring());
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The scene the pane paints, made again by the window's own logic on the
// memory platform for a pane of the same size: its cells (from the guide),
// the sheet, and the box round what each cell's drawing draws.
struct PaneScene final : render::SceneSink {
  struct Box {
    double Left = 1e9, Top = 1e9, Right = -1e9, Bottom = -1e9;
    void Add(render::Vec p) {
      Left = std::min(Left, p.x), Right = std::max(Right, p.x);
      Top = std::min(Top, p.y), Bottom = std::max(Bottom, p.y);
    }
    bool Holds(const Box& b) const {
      return b.Left >= Left - 1 && b.Right <= Right + 1 && b.Top >= Top - 1 && b.Bottom <= Bottom + 1;
    }
  };
  Box Sheet;
  std::vector<Box> Cells, Drawings;
  std::vector<render::Group> groups;  // open now, outermost first
  int inGuide = 0;

  std::size_t Blocks() const { return static_cast<std::size_t>(std::count(groups.begin(), groups.end(), render::Group::Block)); }

  // The sheet comes with the head.
  void Begin(const render::Head& head) override {
    const double w = head.Sheet.Width / 2, h = head.Sheet.Height / 2;
    for (const render::Vec corner : {render::Vec{-w, -h}, render::Vec{w, h}}) Sheet.Add(head.Frame(corner));
  }
  render::PenId AddPen(const render::Pen&) override { return 0; }
  void Add(const render::Primitive& p) override {
    if (const auto* start = std::get_if<render::GroupStart>(&p)) {
      if (start->Kind == render::Group::Guide) inGuide = 1;
      if (start->Kind == render::Group::Block && Blocks() == 0) Drawings.emplace_back();
      groups.push_back(start->Kind);
    } else if (std::holds_alternative<render::GroupEnd>(p)) {
      if (groups.back() == render::Group::Guide) inGuide = 0;
      groups.pop_back();
    } else if (const auto* segment = std::get_if<render::Segment>(&p)) {
      if (inGuide) {
        if (inGuide++ % 4 == 1) Cells.emplace_back();
        Cells.back().Add(segment->From);
        Cells.back().Add(segment->To);
      } else if (Blocks() > 0) {
        Drawings.back().Add(segment->From);
        Drawings.back().Add(segment->To);
      }
    }
  }
};

PaneScene SceneOf(Program& program) {
  const HWND paneHandle = program["previewPane"];
  RECT client{};
  GetClientRect(paneHandle, &client);
  ui::memory::MemoryPlatform memory;
  ui::WindowLayout layout;
  layout.ClientWidth = client.right;
  layout.ClientHeight = client.bottom;
  auto window = memory.CreateMainWindow(layout);
  auto pane = memory.CreatePreviewPane(*window, "previewPane", {0, 0, client.right, client.bottom});
  auto list = memory.CreateListBox(*window, "drawingList", {0, 0, 10, 10}, 13);
  const index::IndexSettings settings = program.form->Settings();
  for (const std::string& drawing : settings.Drawings) list->Add(drawing);
  app::Preview preview(*pane, *list, [&] { return settings; });
  EXPECT_TRUE(preview.Settle());
  PaneScene scene;
  static_cast<ui::memory::MemoryPreviewPane&>(*pane).Paint(scene);
  return scene;
}

std::array<std::uint8_t, 3> PixelAt(const Picture& picture, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                          static_cast<std::size_t>(x)) * 3;
  return {picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]};
}

// Pixels of the picture inside the box (shrunk by inset) that are not the
// sheet's white.
int InkIn(const Picture& picture, const PaneScene::Box& box, int inset) {
  int ink = 0;
  for (int y = static_cast<int>(box.Top) + inset; y <= static_cast<int>(box.Bottom) - inset; ++y)
    for (int x = static_cast<int>(box.Left) + inset; x <= static_cast<int>(box.Right) - inset; ++x)
      if (x >= 0 && y >= 0 && x < picture.width && y < picture.height &&
          PixelAt(picture, x, y) != std::array<std::uint8_t, 3>{255, 255, 255})
        ++ink;
  return ink;
}

// The pane shows the examples' drawings, each in its cell, as the scene
// that zorvik-cli writes as SVG has them, and nothing beyond the sheet.
TEST(MainWindow, ThePaneShowsTheExamplesInTheirCellsAsTheirSceneHasThem) {
  TempDir programDir;
  Program program(programDir);
  DropFiles(program.Main(), ExampleDrawings());
  program.Choose("paperList", 6);  // A3横
  program.Choose("columnsList", 2);
  program.Choose("rowsList", 1);
  Wait(600);
  const PaneScene scene = SceneOf(program);
  ASSERT_EQ(scene.Cells.size(), 6u);
  ASSERT_EQ(scene.Drawings.size(), 5u);
  const Picture picture = Capture(program["previewPane"]);
  SavePng(picture, PictureFile(program.Main(), L"preview"));
  for (std::size_t k = 0; k < scene.Drawings.size(); ++k) {
    SCOPED_TRACE(k);
    // In its cell in the scene, and drawn there on the screen.
    EXPECT_TRUE(scene.Cells[k].Holds(scene.Drawings[k]));
    EXPECT_GT(InkIn(picture, scene.Drawings[k], 2), 20);
  }
  // The empty sixth cell shows its guide and nothing else.
  EXPECT_EQ(InkIn(picture, scene.Cells[5], 3), 0);
  // Beyond the sheet, above the status line, only the pane's own colour.
  const COLORREF pane = GetSysColor(COLOR_APPWORKSPACE);
  const std::array<std::uint8_t, 3> around{GetRValue(pane), GetGValue(pane), GetBValue(pane)};
  int strays = 0;
  for (int y = 0; y < static_cast<int>(scene.Sheet.Top) - 1; ++y)
    for (int x = 0; x < picture.width; ++x) strays += PixelAt(picture, x, y) != around;
  for (int y = 0; y < picture.height - Scaled(program.Main(), 60); ++y)
    for (int x = 0; x < static_cast<int>(scene.Sheet.Left) - 1; ++x) strays += PixelAt(picture, x, y) != around;
  EXPECT_EQ(strays, 0);
}

// Changing the grid, the paper or the label position repaints the pane; a
// click on a cell selects its drawing as a click in the list would.
TEST(MainWindow, ThePaneFollowsTheControlsAndAClickSelectsADrawing) {
  TempDir programDir;
  Program program(programDir);
  DropFiles(program.Main(), ExampleDrawings());
  program.Choose("columnsList", 2);
  program.Choose("rowsList", 1);
  Wait(600);
  const HWND pane = program["previewPane"];
  Picture before = Capture(pane);
  for (const auto& [list, item] : {std::pair{"columnsList", 1}, std::pair{"paperList", 7}, std::pair{"labelPositionList", 1}}) {
    SCOPED_TRACE(list);
    program.Choose(list, item);
    Wait(300);
    const Picture after = Capture(pane);
    EXPECT_NE(after.rgb, before.rgb);
    before = after;
  }
  const PaneScene scene = SceneOf(program);
  ASSERT_GE(scene.Cells.size(), 3u);
  const auto click = [&](std::size_t cell, WPARAM keys) {
    const PaneScene::Box& box = scene.Cells[cell];
    const LPARAM at = MAKELPARAM(static_cast<int>((box.Left + box.Right) / 2), static_cast<int>((box.Top + box.Bottom) / 2));
    SendMessageW(pane, WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
    SendMessageW(pane, WM_LBUTTONUP, keys, at);
    Pump();
    return program.SelectedRows();
  };
  EXPECT_EQ(click(1, 0), (std::vector<int>{1}));
  EXPECT_EQ(click(2, MK_CONTROL), (std::vector<int>{1, 2}));
  EXPECT_EQ(click(0, MK_SHIFT), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(SendMessageW(program["drawingList"], LB_GETCARETINDEX, 0, 0), 0);
}

// --- underscores ---

// Where a window's client area lies in a picture of the window.
POINT ClientOrigin(HWND hwnd) {
  RECT frame{};
  GetWindowRect(hwnd, &frame);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  return {origin.x - frame.left, origin.y - frame.top};
}

// The pixels of an area of a picture (in its window's client coordinates)
// that stand apart from the area's commonest colour, its background.
int MarksIn(const Picture& picture, HWND hwnd, RECT area) {
  const POINT origin = ClientOrigin(hwnd);
  OffsetRect(&area, origin.x, origin.y);
  area.left = std::max(area.left, 0L), area.top = std::max(area.top, 0L);
  area.right = std::min(area.right, static_cast<LONG>(picture.width));
  area.bottom = std::min(area.bottom, static_cast<LONG>(picture.height));
  std::map<std::array<std::uint8_t, 3>, int> colours;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) ++colours[PixelAt(picture, x, y)];
  if (colours.empty()) return 0;
  const auto background =
      std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  int marks = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const auto p = PixelAt(picture, x, y);
      int apart = 0;
      for (std::size_t c = 0; c < 3; ++c) apart = std::max(apart, std::abs(p[c] - background[c]));
      marks += apart > 48;
    }
  return marks;
}

// The metrics of the font a control draws in.
TEXTMETRICW MetricsOf(HWND control) {
  const HDC dc = GetDC(control);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return metrics;
}

// A line's area below its base line: from the base line down to the foot of
// the line's row.
RECT BelowTheBaseLine(RECT row, int baseLine) {
  row.top = baseLine;
  return row;
}

// 01_配置図.jww and its twin with a blank for the underscore: what the first
// shows below the base line and the second does not is the underscore.
const std::wstring kUnderscored = L"01_\x914D\x7F6E\x56F3.jww", kBlanked = L"01 \x914D\x7F6E\x56F3.jww";

// An underscore shows in the list, in a box and in the status line at every
// scale, whatever sizes the face's own hinting loses it at (IPAGothic's at
// 12 pixels, the status line at 96 dots per inch, and at 18 and 20, the
// list and the boxes at 144): the pixels below the base line of a name with
// an underscore, less those of its twin with a blank, are the underscore's.
TEST(MainWindow, EveryTextShowsItsUnderscoreInTheListABoxAndTheStatusLine) {
  Drawings drawings({kUnderscored.c_str(), kBlanked.c_str()});
  TempDir programDir;
  Program program(programDir);
  const HWND main = program.Main();
  DropFiles(main, {(drawings / kUnderscored.c_str()).wstring(), (drawings / kBlanked.c_str()).wstring()});
  Wait(600);
  ASSERT_EQ(program.Items(), (std::vector<std::wstring>{kUnderscored, kBlanked}));
  // At least half the advance of an underscore of the 13-pixel font, one
  // row high.
  const int least = Scaled(main, 4);

  const HWND list = program["drawingList"];
  SendMessageW(list, LB_SETSEL, FALSE, -1);
  const Picture listPicture = Capture(list);
  SavePng(listPicture, PictureFile(main, L"underscore-list"));
  const TEXTMETRICW listMetrics = MetricsOf(list);
  int listMarks[2] = {};
  for (int row = 0; row < 2; ++row) {
    RECT item{};
    SendMessageW(list, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&item));
    listMarks[row] = MarksIn(listPicture, list, BelowTheBaseLine(item, item.top + listMetrics.tmAscent));
  }
  EXPECT_GE(listMarks[0] - listMarks[1], least) << "list: " << listMarks[0] << " against " << listMarks[1];

  int boxMarks[2] = {};
  for (int k = 0; k < 2; ++k) {
    DialogAnswer answer([&](HWND box) {
      const HWND message = GetDlgItem(box, 0xFFFF);
      const Picture picture = Capture(message);
      if (k == 0) SavePng(Capture(box), PictureFile(main, L"underscore-box"));
      RECT client{};
      GetClientRect(message, &client);
      boxMarks[k] = MarksIn(picture, message, BelowTheBaseLine(client, MetricsOf(message).tmAscent));
      Press(box, IDOK);
    });
    program.platform.ShowInformation(Utf8(k == 0 ? kUnderscored : kBlanked));
    EXPECT_TRUE(answer.Seen());
  }
  EXPECT_GE(boxMarks[0] - boxMarks[1], least) << "box: " << boxMarks[0] << " against " << boxMarks[1];

  const HWND pane = program["previewPane"];
  const PaneScene scene = SceneOf(program);
  ASSERT_EQ(scene.Cells.size(), 2u);
  RECT client{};
  GetClientRect(pane, &client);
  const TEXTMETRICW statusMetrics = MetricsOf(pane);
  const RECT strip{0, client.bottom - Scaled(main, 18), client.right, client.bottom};
  // The status line's text is centred on the strip's height.
  const int baseLine = static_cast<int>(strip.top + (strip.bottom - strip.top - statusMetrics.tmHeight) / 2 +
                                        statusMetrics.tmAscent);
  int statusMarks[2] = {};
  for (std::size_t k = 0; k < 2; ++k) {
    const PaneScene::Box& cell = scene.Cells[k];
    SendMessageW(pane, WM_MOUSEMOVE, 0,
                 MAKELPARAM(static_cast<int>((cell.Left + cell.Right) / 2), static_cast<int>((cell.Top + cell.Bottom) / 2)));
    Pump();
    const Picture picture = Capture(pane);
    if (k == 0) SavePng(picture, PictureFile(main, L"underscore-status"));
    statusMarks[k] = MarksIn(picture, pane, BelowTheBaseLine(strip, baseLine));
  }
  EXPECT_GE(statusMarks[0] - statusMarks[1], least) << "status line: " << statusMarks[0] << " against "
                                                     << statusMarks[1];
}

// --- the pane against the SVG of the same picture ---

// What the pane draws, handed to the SVG writer: the primitives from the
// pane's pixels back to the sheet's millimetres in the SVG's frame. The
// texts, points and dashed segments met are kept in the pane's pixels.
struct ToTheSvg final : render::SceneSink {
  ToTheSvg(render::SceneSink& svg, const render::Transform& frame) : svg(svg), frame(frame) {}
  void Begin(const render::Head& head) override {
    pane = head;
    const render::Transform& m = head.Frame;
    const double det = m.Determinant();
    const render::Transform inverse{m.d / det, -m.b / det, -m.c / det, m.a / det, (m.c * m.f - m.d * m.e) / det,
                                    (m.b * m.e - m.a * m.f) / det};
    toSheet = frame * inverse;
    scale = std::sqrt(std::abs(toSheet.Determinant()));
    svg.Begin({head.Sheet, head.Background, frame});
  }
  render::PenId AddPen(const render::Pen& pen) override {
    pens.push_back(pen);
    return svg.AddPen(pen);
  }
  void Add(const render::Primitive& p) override {
    render::Primitive mapped = p;
    const auto map = [&](render::Vec& v) { v = toSheet(v); };
    if (auto* segment = std::get_if<render::Segment>(&mapped)) {
      if (segment->Pen < pens.size() && !pens[segment->Pen].Dashes.empty()) dashed.push_back(*segment);
      map(segment->From), map(segment->To);
    } else if (auto* arc = std::get_if<render::EllipseArc>(&mapped)) {
      arc->Shape = toSheet * arc->Shape;
    } else if (auto* dot = std::get_if<render::Dot>(&mapped)) {
      dots.push_back(*dot);
      map(dot->At);
    } else if (auto* label = std::get_if<render::Label>(&mapped)) {
      labels.push_back(*label);
      map(label->Start), map(label->End);
      label->Along = toSheet.Linear(label->Along);
      label->Up = toSheet.Linear(label->Up);
      label->Height *= scale;
    } else if (auto* frame = std::get_if<render::ImageFrame>(&mapped)) {
      for (render::Vec& c : frame->Corners) map(c);
    } else if (auto* fill = std::get_if<render::Fill>(&mapped)) {
      for (render::Vec& c : fill->Corners) map(c);
    }
    svg.Add(mapped);
  }

  render::SceneSink& svg;
  render::Transform frame, toSheet;
  double scale = 1;
  render::Head pane;
  std::vector<render::Pen> pens;
  std::vector<render::Segment> dashed;
  std::vector<render::Dot> dots;
  std::vector<render::Label> labels;
};

// The path Linux gives a file of the Wine prefix.
std::string UnixPath(const fs::path& path) {
  using ToUnix = char*(CDECL*)(const wchar_t*);
  const auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return {};
  char* unix = toUnix(path.c_str());
  if (!unix) return {};
  std::string out = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

// The SVG rasterised by rsvg-convert at width x height pixels, through
// Wine's start of a Linux program; an empty picture when it cannot be had.
Picture Rasterise(const fs::path& svg, int width, int height) {
  const fs::path png = fs::path(svg).replace_extension(L".rsvg.png");
  const std::string from = UnixPath(svg), to = UnixPath(png);
  Picture picture;
  if (from.empty() || to.empty()) return picture;
  std::wstring command = L"start.exe /wait /unix /usr/bin/rsvg-convert -w " + std::to_wstring(width) + L" -h " +
                         std::to_wstring(height) + L" -o \"" + fs::path(to).wstring() + L"\" \"" +
                         fs::path(from).wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                      &process))
    return picture;
  WaitForSingleObject(process.hProcess, 30000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // The Linux program may finish after start does.
  for (int i = 0; i < 200; ++i, Sleep(50)) {
    std::ifstream in(png, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (DecodePng(bytes.str(), picture.width, picture.height, picture.rgb)) return picture;
  }
  return {};
}

// Ink: what is drawn on the sheet, against its white; the light guide of
// the cells and the antialiased fringe of strokes are not ink.
struct Ink {
  Ink(const Picture& picture, int dx, int dy) : picture(picture), dx(dx), dy(dy) {}
  // At the pane's pixel (x, y).
  bool At(int x, int y) const {
    x -= dx, y -= dy;
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return false;
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                            static_cast<std::size_t>(x)) * 3;
    return std::min({picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]}) < 215;
  }
  // Within reach pixels of (x, y), across and down.
  bool Near(int x, int y, int reach) const {
    for (int j = -reach; j <= reach; ++j)
      for (int i = -reach; i <= reach; ++i)
        if (At(x + i, y + j)) return true;
    return false;
  }
  const Picture& picture;
  int dx, dy;
};

// How two pictures agree over some pixels: the share of each one's ink that
// has ink of the other within reach.
struct Agreement {
  int PaneInk = 0, SvgInk = 0, PaneMatched = 0, SvgMatched = 0;
  void Count(const Ink& pane, const Ink& svg, int x, int y, int reach) {
    if (pane.At(x, y)) PaneInk++, PaneMatched += svg.Near(x, y, reach);
    if (svg.At(x, y)) SvgInk++, SvgMatched += pane.Near(x, y, reach);
  }
  double OfPane() const { return PaneInk ? static_cast<double>(PaneMatched) / PaneInk : 1; }
  double OfSvg() const { return SvgInk ? static_cast<double>(SvgMatched) / SvgInk : 1; }
};

// A drawing to compare by: a large text with an underscore, a row of
// points, three dashed lines of other patterns and a solid frame, on A4.
void WriteComparedDrawing(const fs::path& path) {
  jww::Document doc;
  jww::ResetDocument(doc);
  jww::SizeDocumentTables(doc);
  doc.Header.Signature = "JwwData.";
  doc.Header.PaperSize = 4;
  for (jww::LayerGroup& group : doc.LayerGroups) group.State = 2, group.Scale = 1;
  for (jww::Layer& layer : doc.Layers) layer.State = 2;
  const auto pen = [](std::uint8_t style, std::uint16_t color) {
    jww::Attributes a;
    a.PenStyle = style;
    a.PenColor = color;
    a.PenWidth = 1;
    return a;
  };
  const auto entity = [&](std::int32_t kind, std::size_t index) {
    doc.EntityList.push_back({kind, static_cast<std::int32_t>(index)});
  };
  doc.Lines.push_back({pen(1, 1), -140, -100, 140, -100});
  doc.Lines.push_back({pen(1, 1), 140, -100, 140, 100});
  doc.Lines.push_back({pen(1, 1), 140, 100, -140, 100});
  doc.Lines.push_back({pen(1, 1), -140, 100, -140, -100});
  // Dashes of 16, 8 and 48 dots with gaps of 16, 24 and 16: wide enough for
  // the pane at 96 dots per inch (a dot is under half a pixel there).
  doc.LineTypes[0] = {static_cast<std::int32_t>(0xFFFF0000u), 32, 1, 1};
  doc.LineTypes[1] = {static_cast<std::int32_t>(0xFF000000u), 32, 1, 1};
  doc.LineTypes[2] = {static_cast<std::int32_t>(0xFFFFFF00u), 32, 2, 2};
  for (std::uint8_t style = 2; style <= 4; ++style)
    doc.Lines.push_back({pen(style, 1), -130, -25.0 - 15 * style, 130, -25.0 - 15 * style});
  for (std::size_t i = 0; i < doc.Lines.size(); ++i) entity(jww::entLine, i);
  for (int i = 0; i < 6; ++i) {
    doc.Points.push_back({pen(1, 1), -120.0 + 40 * i, -20, 0, 0, 0, 0});
    entity(jww::entPoint, doc.Points.size() - 1);
  }
  // As long as its characters are wide (half a height each): an SVG
  // renderer that ignores textLength draws it as long.
  jww::Text text{pen(1, 1), -120, 30, -45, 30, 1, 15, 30, 0, 0, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e",
                 "AB_12"};
  doc.Texts.push_back(text);
  entity(jww::entText, 0);
  doc.Header.EntityCount = static_cast<std::int32_t>(doc.EntityList.size());
  std::string error;
  ASSERT_TRUE(jww::WriteJwwFile(doc, path, jww::kVersion700, &error)) << error;
}

// Ink of a picture in the band under a label's font base line (the bottom
// of its characters is 0.12 heights lower), between the shares from and to
// of its length: where an underscore is drawn.
int InkUnderTheBaseLine(const Ink& ink, const render::Label& label, double from, double to) {
  const double upLength = std::hypot(label.Up.x, label.Up.y);
  const render::Vec down{-label.Up.x / upLength, -label.Up.y / upLength};
  const render::Vec along{label.End.x - label.Start.x, label.End.y - label.Start.y};
  std::set<std::pair<int, int>> pixels;
  for (double t = from; t <= to; t += 0.01)
    for (double v = -0.12 * label.Height + 1; v <= 0.1 * label.Height; v += 0.25) {
      const int x = static_cast<int>(std::floor(label.Start.x + t * along.x + v * down.x));
      const int y = static_cast<int>(std::floor(label.Start.y + t * along.y + v * down.y));
      if (ink.At(x, y)) pixels.insert({x, y});
    }
  return static_cast<int>(pixels.size());
}

// The pane's picture against the SVG that the same primitives make,
// rasterised at the pane's scale by rsvg-convert: cell by cell their ink
// agrees within two pixels; every text that is drawn as text has its glyphs
// where the SVG has them, the label's underscore too; every point is drawn;
// every dashed line is dashed where the SVG's is.
TEST(MainWindow, ThePaneAgreesWithTheSvgInTextsPointsAndDashes) {
  TempDir drawings;
  for (const wchar_t* name : {L"01_配置図.jww", L"02_平面図.jww"}) WriteComparedDrawing(drawings.path() / name);
  TempDir programDir;
  Program program(programDir);
  DropFiles(program.Main(), {(drawings.path() / L"01_配置図.jww").wstring(), (drawings.path() / L"02_平面図.jww").wstring()});
  program.Choose("paperList", 8);  // A4横
  program.Choose("columnsList", 1);
  program.Choose("rowsList", 0);
  program.Choose("textTypeList", 9);
  Wait(600);
  const HWND paneHandle = program["previewPane"];
  const Picture shown = Capture(paneHandle);
  SavePng(shown, PictureFile(program.Main(), L"preview-compared"));
  const PaneScene scene = SceneOf(program);
  ASSERT_EQ(scene.Cells.size(), 2u);

  // The same primitives as SVG, and its view's corner in the pane's pixels.
  RECT client{};
  GetClientRect(paneHandle, &client);
  ui::memory::MemoryPlatform memory;
  ui::WindowLayout layout;
  auto window = memory.CreateMainWindow(layout);
  auto pane = memory.CreatePreviewPane(*window, "previewPane", {0, 0, client.right, client.bottom});
  auto list = memory.CreateListBox(*window, "drawingList", {0, 0, 10, 10}, 13);
  const index::IndexSettings settings = program.form->Settings();
  for (const std::string& drawing : settings.Drawings) list->Add(drawing);
  app::Preview preview(*pane, *list, [&] { return settings; });
  EXPECT_TRUE(preview.Settle());
  std::string svgText;
  render::Head paneHead;
  std::vector<render::Segment> dashed;
  std::vector<render::Dot> dots;
  std::vector<render::Label> labels;
  render::RenderSceneSvg(
      [&](render::SceneSink& sink, const render::Transform& frame) {
        ToTheSvg toSvg(sink, frame);
        static_cast<ui::memory::MemoryPreviewPane&>(*pane).Paint(toSvg);
        paneHead = toSvg.pane, dashed = toSvg.dashed, dots = toSvg.dots, labels = toSvg.labels;
        return render::SceneReport{};
      },
      [&](std::string_view piece) { svgText += piece; });
  fs::path svgFile = PictureFile(program.Main(), L"preview-compared-svg");
  svgFile.replace_extension(L".svg");
  std::ofstream(svgFile, std::ios::binary) << svgText;
  const double s = std::sqrt(std::abs(paneHead.Frame.Determinant()));
  const double margin = 0.02 * std::max(paneHead.Sheet.Width, paneHead.Sheet.Height);
  const render::Vec corner = paneHead.Frame({-paneHead.Sheet.Width / 2 - margin, paneHead.Sheet.Height / 2 + margin});
  const int svgWidth = static_cast<int>(std::lround(s * (paneHead.Sheet.Width + 2 * margin)));
  const int svgHeight = static_cast<int>(std::lround(s * (paneHead.Sheet.Height + 2 * margin)));
  const Picture rasterised = Rasterise(svgFile, svgWidth, svgHeight);
  ASSERT_EQ(rasterised.width, svgWidth) << "rsvg-convert gave no picture of " << UnixPath(svgFile);
  SavePng(rasterised, PictureFile(program.Main(), L"preview-compared-svg"));
  const Ink paneInk(shown, 0, 0), svgInk(rasterised, static_cast<int>(std::lround(corner.x)),
                                         static_cast<int>(std::lround(corner.y)));

  // Cell by cell, the ink within two pixels of the other's.
  for (std::size_t k = 0; k < scene.Cells.size(); ++k) {
    SCOPED_TRACE("cell " + std::to_string(k));
    const PaneScene::Box& cell = scene.Cells[k];
    Agreement cellAgrees;
    for (int y = static_cast<int>(cell.Top) + 3; y <= static_cast<int>(cell.Bottom) - 3; ++y)
      for (int x = static_cast<int>(cell.Left) + 3; x <= static_cast<int>(cell.Right) - 3; ++x)
        cellAgrees.Count(paneInk, svgInk, x, y, 2);
    std::cout << "cell " << k << ": pane ink " << cellAgrees.PaneInk << " (" << cellAgrees.OfPane()
              << " near the SVG's), SVG ink " << cellAgrees.SvgInk << " (" << cellAgrees.OfSvg() << " near the pane's)\n";
    EXPECT_GT(cellAgrees.SvgInk, 200);
    EXPECT_GE(cellAgrees.OfPane(), 0.9);
    EXPECT_GE(cellAgrees.OfSvg(), 0.9);
  }

  // Texts drawn as text: in the box of each, the SVG's glyphs have the pane's
  // near them and the other way round.
  int texts = 0;
  const render::Label* underscored = nullptr;
  for (const render::Label& label : labels) {
    if (label.Height < 8) continue;
    SCOPED_TRACE(label.Text);
    ++texts;
    if (label.Text == "01_\xE9\x85\x8D\xE7\xBD\xAE\xE5\x9B\xB3.jww") underscored = &label;  // 01_配置図.jww
    const double upLength = std::hypot(label.Up.x, label.Up.y);
    const render::Vec up{label.Up.x / upLength, label.Up.y / upLength};
    Agreement textAgrees;
    std::set<std::pair<int, int>> seen;
    for (double t = 0; t <= 1; t += 0.002)
      for (double v = -0.3 * label.Height; v <= 1.1 * label.Height; v += 0.5) {
        const int x = static_cast<int>(std::floor(label.Start.x + t * (label.End.x - label.Start.x) + v * up.x));
        const int y = static_cast<int>(std::floor(label.Start.y + t * (label.End.y - label.Start.y) + v * up.y));
        if (seen.insert({x, y}).second) textAgrees.Count(paneInk, svgInk, x, y, 2);
      }
    std::cout << "text " << label.Text << " " << label.Height << " px: pane ink " << textAgrees.PaneInk << " ("
              << textAgrees.OfPane() << "), SVG ink " << textAgrees.SvgInk << " (" << textAgrees.OfSvg() << ")\n";
    EXPECT_GT(textAgrees.SvgInk, 20);
    EXPECT_GE(textAgrees.PaneInk, textAgrees.SvgInk / 3);
    EXPECT_GE(textAgrees.OfPane(), 0.85);
    EXPECT_GE(textAgrees.OfSvg(), 0.85);
  }
  EXPECT_GE(texts, 4);  // two labels, a text in each drawing
  ASSERT_NE(underscored, nullptr);
  // "01_配置図.jww" is 6.5 widths of a full-width character: the underscore
  // lies between 1 and 1.5 of them.
  const int paneUnderscore = InkUnderTheBaseLine(paneInk, *underscored, 1.1 / 6.5, 1.4 / 6.5);
  const int svgUnderscore = InkUnderTheBaseLine(svgInk, *underscored, 1.1 / 6.5, 1.4 / 6.5);
  std::cout << "underscore of 01_配置図: " << paneUnderscore << " pixels in the pane, " << svgUnderscore
            << " in the SVG\n";
  EXPECT_GE(paneUnderscore, 2);
  EXPECT_GE(paneUnderscore, svgUnderscore / 2);

  // Points: each drawn, within a pixel of where the SVG has it.
  ASSERT_GE(dots.size(), 12u);
  for (const render::Dot& dot : dots) {
    const int x = static_cast<int>(std::lround(dot.At.x)), y = static_cast<int>(std::lround(dot.At.y));
    EXPECT_TRUE(paneInk.Near(x, y, 1)) << x << "," << y;
    EXPECT_TRUE(svgInk.Near(x, y, 1)) << x << "," << y;
  }

  // Dashes: along each dashed line, the pane has ink where the SVG has,
  // give or take a pixel along it, and gaps where it has gaps.
  ASSERT_GE(dashed.size(), 6u);
  for (const render::Segment& line : dashed) {
    const double length = std::hypot(line.To.x - line.From.x, line.To.y - line.From.y);
    if (length < 40) continue;
    const auto along = [&](const Ink& ink, int step) {
      const double t = step / length;
      const int x = static_cast<int>(std::lround(line.From.x + t * (line.To.x - line.From.x)));
      const int y = static_cast<int>(std::lround(line.From.y + t * (line.To.y - line.From.y)));
      return ink.Near(x, y, 1);
    };
    int agree = 0, paneGaps = 0, svgGaps = 0;
    const int steps = static_cast<int>(length);
    for (int i = 2; i < steps - 2; ++i) {
      const bool here = along(paneInk, i);
      paneGaps += !here;
      svgGaps += !along(svgInk, i);
      agree += here == along(svgInk, i - 1) || here == along(svgInk, i) || here == along(svgInk, i + 1);
    }
    const double share = static_cast<double>(agree) / (steps - 4);
    std::cout << "dashed line of " << length << " px: " << share << " agree; gaps " << paneGaps << " in the pane, "
              << svgGaps << " in the SVG\n";
    EXPECT_GE(share, 0.85);
    // Where the SVG's dashes are pixels apart, the pane's are too (a
    // pattern finer than that is a line in both).
    if (svgGaps > steps / 10) {
      EXPECT_GT(paneGaps, steps / 10);
    }
  }
}

// Sized or maximised, the pane fills the room right of the controls and the
// list takes the height, the controls below it keeping their distance from
// the window's foot; the window is never smaller than its controls. The size
// comes back at the next start, the position with it, and so does being
// maximised.
TEST(MainWindow, SizedOrMaximisedThePaneFillsTheRoomAndTheSizeComesBack) {
  TempDir programDir;
  const auto S = [](HWND main, int pixels) { return Scaled(main, pixels); };
  RECT sized{};
  {
    Program program(programDir);
    const HWND main = program.Main();
    const RECT list = PlaceIn(main, program["drawingList"]), close = PlaceIn(main, program["closeButton"]);
    RECT client{};
    GetClientRect(main, &client);
    const LONG startHeight = client.bottom;
    const auto fills = [&] {
      GetClientRect(main, &client);
      const RECT pane = PlaceIn(main, program["previewPane"]);
      EXPECT_EQ(pane.left, S(main, 499));
      EXPECT_EQ(pane.top, 0);
      EXPECT_EQ(pane.right, client.right);
      EXPECT_EQ(pane.bottom, client.bottom);
      const RECT listNow = PlaceIn(main, program["drawingList"]), closeNow = PlaceIn(main, program["closeButton"]);
      EXPECT_EQ(listNow.left, list.left);
      EXPECT_EQ(listNow.top, list.top);
      EXPECT_EQ(listNow.right, list.right);
      EXPECT_EQ(closeNow.left, close.left);
      // The list grows as much as the controls below it move down.
      EXPECT_NEAR(listNow.bottom - list.bottom, closeNow.top - close.top, 1);
      EXPECT_NEAR(closeNow.top - close.top, std::max(0L, client.bottom - startHeight), 2);
      EXPECT_LE(closeNow.bottom, client.bottom);
    };
    fills();
    RECT frame{};
    GetWindowRect(main, &frame);
    SetWindowPos(main, nullptr, 0, 0, frame.right - frame.left + S(main, 200), frame.bottom - frame.top + S(main, 100),
                 SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    fills();
    GetClientRect(main, &sized);
    EXPECT_EQ(sized.right, S(main, 915 + 200));
    ShowWindow(main, SW_MAXIMIZE);
    Pump();
    fills();
    SavePng(Capture(main), PictureFile(main, L"maximised"));
    ShowWindow(main, SW_RESTORE);
    Pump();
    // No smaller than the controls and a pane of 240: every control shows.
    SetWindowPos(main, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    RECT least{};
    GetClientRect(main, &least);
    EXPECT_GE(least.right, S(main, 499 + 240) - 1);
    EXPECT_GE(least.bottom, S(main, 297) - 1);
    for (const char* control : {"closeButton", "generateButton", "textTypeList", "autoGridButton"}) {
      const RECT r = PlaceIn(main, program[control]);
      EXPECT_LE(r.bottom, least.bottom) << control;
      EXPECT_LE(r.right, least.right) << control;
    }
    SetWindowPos(main, nullptr, 0, 0, frame.right - frame.left + S(main, 200), frame.bottom - frame.top + S(main, 100),
                 SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    // Closed while maximised: the size it goes back to is the one stored.
    ShowWindow(main, SW_MAXIMIZE);
    Pump();
  }
  {
    Program again(programDir);
    EXPECT_TRUE(IsZoomed(again.Main()));
    ShowWindow(again.Main(), SW_RESTORE);
    Pump();
    RECT client{};
    GetClientRect(again.Main(), &client);
    EXPECT_EQ(client.right, sized.right);
    EXPECT_EQ(client.bottom, sized.bottom);
  }
  Program third(programDir);
  EXPECT_FALSE(IsZoomed(third.Main()));
}

// Until the user picks the columns or rows, the grid is the one chosen for
// the listed drawings: nineteen drawings in a fresh window get nineteen
// cells, and 自動 shows it pressed in. A grid picked by hand stays as it is
// when drawings are added.
TEST(MainWindow, TheGridFollowsTheListUntilPickedByHand) {
  std::vector<std::wstring> names;
  std::wstring typed;
  for (int i = 1; i <= 21; ++i) {
    wchar_t name[32];
    swprintf(name, 32, L"%02d_\x914D\x7F6E\x56F3.jww", i);  // 01_配置図.jww
    names.push_back(name);
    if (i <= 19) typed += std::wstring(L"\"") + name + L"\" ";
  }
  Drawings drawings(names);
  TempDir programDir;
  Program program(programDir);
  program.Type("folderEdit", drawings.WideFolder());
  const auto cells = [&] { return (program.Chosen("columnsList") + 1) * (program.Chosen("rowsList") + 1); };
  EXPECT_EQ(SendMessageW(program["autoGridButton"], BM_GETCHECK, 0, 0), BST_CHECKED);
  program.Add(typed);
  Pump();
  EXPECT_GE(cells(), 19);
  EXPECT_LT(cells(), 19 + program.Chosen("columnsList") + 1);  // no row left empty
  EXPECT_EQ(SendMessageW(program["autoGridButton"], BM_GETCHECK, 0, 0), BST_CHECKED);
  Sleep(300);
  Pump();
  SavePng(Capture(program.Main()), PictureFile(program.Main(), L"nineteen"));

  // Picked by hand: 5 x 2 stays when two more come.
  program.Choose("columnsList", 4);
  program.Choose("rowsList", 1);
  Sleep(120);
  Pump();
  EXPECT_EQ(SendMessageW(program["autoGridButton"], BM_GETCHECK, 0, 0), BST_UNCHECKED);
  program.Add(L"\"20_\x914D\x7F6E\x56F3.jww\" \"21_\x914D\x7F6E\x56F3.jww\"");
  Sleep(120);
  Pump();
  EXPECT_EQ(program.Chosen("columnsList"), 4);
  EXPECT_EQ(program.Chosen("rowsList"), 1);

  // 自動 follows again.
  program.Click("autoGridButton");
  Pump();
  EXPECT_EQ(SendMessageW(program["autoGridButton"], BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_GE(cells(), 21);
}

// A stored size past any screen gives the screen's size, however large:
// scaled and framed it never overflows into the smallest window.
TEST(MainWindow, AStoredSizePastTheScreenGivesTheScreensSize) {
  TempDir programDir;
  const auto sizeFor = [&](const char* stored) {
    test::WriteFileBytes(programDir.path() / "zorvik.ini", std::string("[Form]\r\nF1_X=0\r\nF1_Y=0\r\nF1_W=") +
                                                             stored + "\r\nF1_H=" + stored + "\r\n");
    Program program(programDir);
    RECT frame{};
    GetWindowRect(program.Main(), &frame);
    return std::pair(frame.right - frame.left, frame.bottom - frame.top);
  };
  const auto screen = sizeFor("100000");
  EXPECT_GT(screen.first, 1000);
  for (const char* stored : {"2147483647", "1000000000", "65537"}) {
    SCOPED_TRACE(stored);
    EXPECT_EQ(sizeFor(stored), screen);
  }
}

// --- zoom and pan ---

// A drawing on A4 whose frame runs from (-140, -100) to (140, 100) and
// holds one small text, 1.5 high: a line at the sheet's fit in any cell.
void WriteSmallTextDrawing(const fs::path& path) {
  jww::Document doc;
  jww::ResetDocument(doc);
  jww::SizeDocumentTables(doc);
  doc.Header.Signature = "JwwData.";
  doc.Header.PaperSize = 4;
  for (jww::LayerGroup& group : doc.LayerGroups) group.State = 2, group.Scale = 1;
  for (jww::Layer& layer : doc.Layers) layer.State = 2;
  jww::Attributes pen;
  pen.PenStyle = 1;
  pen.PenColor = 1;
  pen.PenWidth = 1;
  doc.Lines = {{pen, -140, -100, 140, -100}, {pen, 140, -100, 140, 100}, {pen, 140, 100, -140, 100},
               {pen, -140, 100, -140, -100}};
  for (std::size_t i = 0; i < doc.Lines.size(); ++i)
    doc.EntityList.push_back({jww::entLine, static_cast<std::int32_t>(i)});
  doc.Texts.push_back({pen, -120, 30, -108, 30, 1, 1.5, 1.5, 0, 0, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e",
                       "ABCDEFGH"});
  doc.EntityList.push_back({jww::entText, 0});
  doc.Header.EntityCount = static_cast<std::int32_t>(doc.EntityList.size());
  std::string error;
  ASSERT_TRUE(jww::WriteJwwFile(doc, path, jww::kVersion700, &error)) << error;
}

// Rows of the picture with ink within reach of (x, y), across and down: one
// or two for a text drawn as a line, its height's worth for a text drawn as
// text.
int InkRowsNear(const Picture& picture, int x, int y, int reach) {
  const Ink ink(picture, 0, 0);
  int rows = 0;
  for (int j = -reach; j <= reach; ++j) {
    bool any = false;
    for (int i = -reach; i <= reach && !any; ++i) any = ink.At(x + i, y + j);
    rows += any;
  }
  return rows;
}

// The wheel zooms about the mouse, a drag pans, a double click on a cell
// zooms to it and a second one fits the sheet again; a text too small to
// read at the fit is drawn as a line there and as text once zoomed in, its
// drawing read again at the finer detail.
TEST(MainWindow, ThePaneZoomsAboutTheMousePansAndFitsAndAZoomedTextReadsAsText) {
  TempDir folder;
  const fs::path drawing = folder.path() / "small_text.jww";
  WriteSmallTextDrawing(drawing);
  TempDir programDir;
  Program program(programDir);
  DropFiles(program.Main(), std::vector<std::wstring>(4, drawing.wstring()));
  app::Preview& preview = program.form->PreviewOf();
  ASSERT_TRUE(preview.Settle());
  const HWND pane = program["previewPane"];
  const PaneScene scene = SceneOf(program);
  ASSERT_EQ(scene.Cells.size(), 4u);
  ASSERT_EQ(scene.Drawings.size(), 4u);
  // The text's middle in the first cell, from the drawing's frame.
  const PaneScene::Box& frame = scene.Drawings[0];
  const int x = static_cast<int>(std::lround(frame.Left + (-114.0 + 140) / 280 * (frame.Right - frame.Left)));
  const int y = static_cast<int>(std::lround(frame.Bottom - (30.75 + 100) / 200 * (frame.Bottom - frame.Top)));
  const int reach = Scaled(program.Main(), 6);
  const Picture fitted = Capture(pane);
  EXPECT_LE(InkRowsNear(fitted, x, y, reach), 2) << "a line at the fit";
  EXPECT_EQ(preview.Zoom(), 1);

  // Ten notches of the wheel over the text: it stays under the mouse, now
  // large enough to read.
  POINT screen{x, y};
  ClientToScreen(pane, &screen);
  SendMessageW(pane, WM_MOUSEWHEEL, MAKEWPARAM(0, 10 * WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
  Pump();
  EXPECT_NEAR(preview.Zoom(), std::pow(1.25, 10), 1e-9);
  EXPECT_EQ(preview.CellAt(x, y), std::optional<std::size_t>{0});
  ASSERT_TRUE(preview.Settle());
  Wait(200);
  const Picture zoomed = Capture(pane);
  SavePng(zoomed, PictureFile(program.Main(), L"preview-zoomed"));
  EXPECT_GE(InkRowsNear(zoomed, x, y, reach), Scaled(program.Main(), 5)) << "text once zoomed in";

  // A drag moves the picture with the mouse, at the same zoom; it is no
  // click: the selection stays as it was.
  const std::vector<int> selected = program.SelectedRows();
  const int dx = Scaled(program.Main(), 40), dy = Scaled(program.Main(), 30);
  SendMessageW(pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageW(pane, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + dx, y + dy));
  SendMessageW(pane, WM_LBUTTONUP, 0, MAKELPARAM(x + dx, y + dy));
  Pump();
  ASSERT_TRUE(preview.Settle());
  Wait(200);  // the pane's own ticks paint what the repaint's slice left
  const Picture panned = Capture(pane);
  EXPECT_NEAR(preview.Zoom(), std::pow(1.25, 10), 1e-9);
  EXPECT_EQ(program.SelectedRows(), selected);
  EXPECT_GE(InkRowsNear(panned, x + dx, y + dy, reach), Scaled(program.Main(), 5)) << "the text moved with the drag";
  EXPECT_LE(InkRowsNear(panned, x, y, reach), 2) << "and left its place";

  // A double click on the last cell: that cell fills the pane, in its
  // middle; another on it fits the whole sheet again.
  SendMessageW(pane, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-20 * WHEEL_DELTA)), MAKELPARAM(screen.x, screen.y));
  Pump();
  EXPECT_EQ(preview.Zoom(), 1);
  const auto middle = [](const PaneScene::Box& box) {
    return std::pair{static_cast<int>((box.Left + box.Right) / 2), static_cast<int>((box.Top + box.Bottom) / 2)};
  };
  const auto [lastX, lastY] = middle(scene.Cells[3]);
  const auto [firstX, firstY] = middle(scene.Cells[0]);
  SendMessageW(pane, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(lastX, lastY));
  Pump();
  RECT client{};
  GetClientRect(pane, &client);
  EXPECT_GT(preview.Zoom(), 1.5);
  EXPECT_EQ(preview.CellAt(client.right / 2, client.bottom / 2), std::optional<std::size_t>{3});
  EXPECT_NE(preview.CellAt(firstX, firstY), std::optional<std::size_t>{0}) << "the first cell is out of the way";
  ASSERT_TRUE(preview.Settle());
  SavePng(Capture(pane), PictureFile(program.Main(), L"preview-cell"));
  SendMessageW(pane, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(client.right / 2, client.bottom / 2));
  Pump();
  EXPECT_EQ(preview.Zoom(), 1);
  ASSERT_TRUE(preview.Settle());
  // Without the status line of the mouse's last place.
  SendMessageW(pane, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(Capture(pane).rgb, fitted.rgb) << "the sheet as at first";
}

}  // namespace
}  // namespace zorvik::test

namespace zorvik::test {
namespace {

// Watches, from inside the message loops of the window's thread, for the
// progress box: whether it came, its bar's position then, and its picture.
struct ProgressWatch {
  explicit ProgressWatch(Program& watched) : program(watched) {
    current = this;
    timer = SetTimer(nullptr, 0, 50, Tick);
  }
  ~ProgressWatch() {
    KillTimer(nullptr, timer);
    current = nullptr;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    ProgressWatch* watch = current;
    const HWND bar = watch && !watch->seen ? watch->program["progressBar"] : nullptr;
    if (!bar || !IsWindowVisible(GetParent(bar))) return;
    watch->seen = true;
    watch->position = SendMessageW(bar, PBM_GETPOS, 0, 0);
    RedrawWindow(GetParent(bar), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    SavePng(Capture(GetParent(bar)), StartFolder() / (L"zorvik-pdf-progress-" + LocaleTag() + L".png"));
  }
  static inline ProgressWatch* current = nullptr;
  Program& program;
  UINT_PTR timer = 0;
  bool seen = false;
  LRESULT position = -1;
};

// The PDF button on a long set: six drawings of 40,000 lines each dropped
// on the window, then the button: a progress box over the window with its
// bar on the way, then one box that says where the PDF went. The box is
// saved as zorvik-pdf-progress-*.png, the PDF as zorvik-set-*.pdf.
TEST(MainWindow, ThePdfButtonWritesTheSetWithAProgressBoxOnALongSet) {
  TempDir drawings;
  std::vector<std::wstring> paths;
  for (int k = 0; k < 6; ++k) {
    jww::Document doc = SizedDocument();
    doc.Header.PaperSize = 2;  // A3
    for (auto& group : doc.LayerGroups) group.State = 2, group.Scale = 1.0;
    for (auto& layer : doc.Layers) layer.State = 2;
    for (int i = 0; i < 40000; ++i) {
      const double x = -200 + (i % 400), y = -140 + (i / 400) * 2.8;
      AddLine(doc, x, y, x + 0.8, y + 2.0 + 0.1 * k);
    }
    const fs::path path = drawings.path() / (L"plan-" + std::to_wstring(k) + L".jww");
    ASSERT_TRUE(jww::WriteJwwFile(doc, path, jww::kVersion700));
    paths.push_back(path.wstring());
  }
  TempDir programDir;
  Program program(programDir);
  DropFiles(program.Main(), paths);
  ASSERT_EQ(program.Items().size(), paths.size());

  ProgressWatch progress(program);
  std::wstring said;
  DialogAnswer answer([&](HWND box) {
    said = MessageBoxText(box);
    Press(box, IDOK);
  });
  program.Click("pdfButton");
  EXPECT_TRUE(answer.Seen());
  EXPECT_TRUE(progress.seen);
  EXPECT_GT(progress.position, 0);
  EXPECT_LT(progress.position, 1000);
  const fs::path pdf = drawings.path() / L"INDEX.pdf";
  EXPECT_EQ(said, L"図面一式の PDF を書き込みました。\nファイル：" + pdf.wstring() + L"\n");
  EXPECT_TRUE(ReadFileBytes(pdf).starts_with("%PDF-"));
  EXPECT_EQ(program["progressBar"], nullptr);  // the box is gone
  EXPECT_TRUE(IsWindowEnabled(program.Main()));
  // For looking at the pages: the PDF beside the pictures.
  fs::copy_file(pdf, StartFolder() / (L"zorvik-set-" + LocaleTag() + L".pdf"), fs::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace zorvik::test
