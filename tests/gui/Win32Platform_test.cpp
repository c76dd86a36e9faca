// The Windows back end on its own, under a small form of the tests' own:
// what the window's form does not reach by itself (an escaping error, a
// name Shift-JIS cannot hold, a stored position off every monitor).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "gui/GuiDriver.hpp"
#include "support/TempDir.hpp"
#include "gui/TestPlatform.hpp"

namespace zorvik::test {
namespace {

using ui::Bounds;

struct SmallForm {
  explicit SmallForm(ui::Win32Platform& platform, int left = 192, int top = 109) {
    ui::WindowLayout layout;
    layout.Caption = "Small";
    layout.ClientWidth = 300;
    layout.ClientHeight = 200;
    layout.Left = left;
    layout.Top = top;
    layout.Font = {"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", 13};  // ＭＳ ゴシック
    window = platform.CreateMainWindow(layout);
    list = platform.CreateListBox(*window, "List", Bounds{8, 8, 120, 120}, 13);
    button = platform.CreateButton(*window, "Go", Bounds{140, 8, 65, 25}, "Go");
    dialog = platform.CreateOpenDialog(*window);
  }
  std::unique_ptr<ui::Window> window;
  std::unique_ptr<ui::ListBox> list;
  std::unique_ptr<ui::Button> button;
  std::unique_ptr<ui::OpenDialog> dialog;
};

TEST(Win32Platform, AnErrorEscapingAClickIsShownAndTheWindowStaysUsable) {
  TestPlatform platform;
  SmallForm form(platform);
  platform.ShowMainWindow();
  int clicks = 0;
  form.button->OnClick = [&] {
    if (++clicks == 1) throw std::runtime_error("cannot write INDEX.JWW: disk full");
  };
  std::wstring shown;
  {
    DialogAnswer answer([&](HWND box) {
      shown = MessageBoxText(box);
      Press(box, IDOK);
    });
    ClickButton(platform.Handle("Go"));
    EXPECT_TRUE(answer.Seen());
  }
  EXPECT_EQ(shown, L"cannot write INDEX.JWW: disk full");
  ASSERT_TRUE(IsWindow(platform.MainHandle()));
  ClickButton(platform.Handle("Go"));
  EXPECT_EQ(clicks, 2);
}

// A folder with a drawing whose name Shift-JIS can hold, one whose name it
// cannot (Hangul), and a text file.
struct DialogFolder {
  DialogFolder() {
    for (const wchar_t* name : {L"a.jww", L"\xD55C.jww", L"c.txt"}) std::ofstream(dir.path() / name) << "x";
  }
  TempDir dir;
};

TEST(Win32Platform, FileDialogGivesEveryChosenFileAsItIs) {
  TestPlatform platform;
  SmallForm form(platform);
  platform.ShowMainWindow();
  DialogFolder folder;
  form.dialog->Options.AllowMultiSelect = true;
  form.dialog->Options.FileMustExist = true;
  form.dialog->Options.InitialDir = folder.dir.path();

  struct Row {
    const char* name;
    std::wstring typed;
    std::vector<std::filesystem::path> files;
  };
  const std::filesystem::path dir = folder.dir.path();
  const Row rows[] = {
      {"one file", L"a.jww", {dir / L"a.jww"}},
      {"several, in the order given", L"\"c.txt\" \"a.jww\"", {dir / L"c.txt", dir / L"a.jww"}},
      {"a Hangul name too", L"\"\xD55C.jww\" \"a.jww\"", {dir / L"\xD55C.jww", dir / L"a.jww"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    DialogAnswer answer(ChooseFiles(row.typed));
    EXPECT_TRUE(form.dialog->Execute());
    EXPECT_TRUE(answer.Seen());
    EXPECT_EQ(form.dialog->Files(), row.files);
  }

  DialogAnswer cancel([](HWND dialog) { Press(dialog, IDCANCEL); });
  EXPECT_FALSE(form.dialog->Execute());
  EXPECT_TRUE(form.dialog->Files().empty());
}

TEST(Win32Platform, QuestionBoxShowsTheQuestionAndTellsYesFromNo) {
  TestPlatform platform;
  SmallForm form(platform);
  platform.ShowMainWindow();
  for (const int button : {IDYES, IDNO}) {
    std::wstring shown;
    DialogAnswer answer([&](HWND box) {
      shown = MessageBoxText(box);
      Press(box, button);
    });
    EXPECT_EQ(platform.AskYesNo("上書きしますか？", ui::DefaultAnswer::Yes), button == IDYES);
    EXPECT_EQ(shown, L"上書きしますか？");
  }
}

// The monitor of the test display starts at 0, 0; its size is whatever the
// display has.
TEST(Win32Platform, APositionOffEveryMonitorFallsBackToTheDefault) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  struct Row {
    const char* name;
    int left, top;
    int expectLeft, expectTop;
  };
  const Row rows[] = {
      {"on screen", 300, 200, 300, 200},
      {"partly off to the left", -250, 50, -250, 50},
      {"partly above", 10, -100, 10, -100},
      {"wholly to the right", screenWidth + 50, 100, 192, 109},
      {"wholly above", 100, -5000, 192, 109},
      {"far negative", -3000, -3000, 192, 109},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TestPlatform platform;
    SmallForm form(platform);
    form.window->OnShow = [&] { form.window->SetPosition(row.left, row.top); };
    platform.ShowMainWindow();
    EXPECT_EQ(form.window->Left(), row.expectLeft);
    EXPECT_EQ(form.window->Top(), row.expectTop);
  }
}

BOOL CALLBACK LastFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM face) {
  if (font->lfFaceName[0] != L'@') *reinterpret_cast<std::wstring*>(face) = font->lfFaceName;
  return TRUE;
}

// The wanted face when it is installed, else a Japanese face with Latin
// letters; never a face that is not there.
TEST(Win32Platform, FontFaceIsTheWantedOneWhenInstalledElseAnInstalledJapaneseOne) {
  std::wstring installed;
  const HDC dc = GetDC(nullptr);
  LOGFONTW all{};
  all.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(dc, &all, LastFace, reinterpret_cast<LPARAM>(&installed), 0);
  ReleaseDC(nullptr, dc);
  ASSERT_FALSE(installed.empty());
  EXPECT_EQ(ui::ChooseFontFace(installed).Name, installed);

  const ui::FontFace substitute = ui::ChooseFontFace(L"No Such Face");
  EXPECT_EQ(substitute.CharSet, SHIFTJIS_CHARSET);
  // Debian's IPA fonts, under the English or the Japanese family name.
  EXPECT_TRUE(substitute.Name == L"IPAGothic" || substitute.Name == L"IPA\x30B4\x30B7\x30C3\x30AF");
}

// The ink of "_" drawn in a font, black on white.
int UnderscoreInk(HFONT font) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ oldFont = SelectObject(dc, font);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader, 64, -64, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  const RECT all{0, 0, 64, 64};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, 4, 4, L"_", 1);
  GdiFlush();
  int ink = 0;
  for (int i = 0; i < 64 * 64; ++i) ink += (static_cast<const std::uint32_t*>(bits)[i] & 0xFFFFFF) != 0xFFFFFF;
  SelectObject(dc, oldBitmap);
  SelectObject(dc, oldFont);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return ink;
}

// The controls' font of every height draws its underscore: at the height
// asked where the face draws one there, else at the nearest height within
// a fifth (IPAGothic's hinting loses it at 10 to 12, 16 to 20 and 27 to 29
// pixels, and below 13 none at all), from the 11 pixels of a label's font
// made smaller to fit on.
TEST(Win32Platform, TheFontOfEveryHeightDrawsAnUnderscore) {
  TestPlatform platform;
  SmallForm form(platform);
  const ui::FontFace& face = platform.Face();
  for (int height = 11; height <= 40; ++height) {
    SCOPED_TRACE(height);
    const HFONT font = platform.Font(height);
    LOGFONTW made{};
    GetObjectW(font, sizeof made, &made);
    EXPECT_GT(UnderscoreInk(font), 0);
    EXPECT_LE(std::abs(-made.lfHeight - height), std::max(1, height / 5));
    const HFONT asked = CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, face.CharSet, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.Name.c_str());
    if (UnderscoreInk(asked) > 0) {
      EXPECT_EQ(made.lfHeight, -height);
    }
    DeleteObject(asked);
  }
}

TEST(Win32Platform, ProgramPathNamesThisExecutable) {
  ui::Win32Platform platform;
  const std::filesystem::path path = platform.ProgramPath();
  EXPECT_EQ(path.extension(), ".exe");
  EXPECT_TRUE(path.is_absolute());
}

}  // namespace
}  // namespace zorvik::test
