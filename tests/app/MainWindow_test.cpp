// The main window: its controls, what showing and closing it do.
#include <string>
#include <vector>

#include "WindowFixture.hpp"
#include "sys/Files.hpp"

namespace zorvik::test {
namespace {

using namespace ui::memory;
using Names = std::vector<std::string>;

// EXPECT_EQ compares inside a googletest template, where lookup would not reach an operator
// declared in this unnamed namespace. That is why the tests below write EXPECT_TRUE(a == b) for
// bounds. A failure then reports only false, not the two rectangles.
bool operator==(const ui::Bounds& a, const ui::Bounds& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
}

TEST_F(FormTest, TheWindowAndItsTexts) {
  // Nothing has called Show() here, so these are the values the window is built with, before any
  // settings are applied.
  const ui::WindowLayout& window = platform->MainWindow()->Layout();
  EXPECT_EQ(window.Caption, "Zorvik Ver.1.01");
  // The controls' area and a pane that shows a landscape A sheet about 400
  // pixels wide; no smaller than the controls and a pane of 240.
  EXPECT_EQ(window.ClientWidth, 915);
  EXPECT_EQ(window.ClientHeight, 340);
  // The pane starts at x = 499, so the smallest client width is 739. The default width of 915
  // leaves the pane 916 - 500 = 416 pixels.
  EXPECT_EQ(window.MinClientWidth, 499 + 240);
  EXPECT_EQ(window.MinClientHeight, 329);  // down to the PDF button
  EXPECT_EQ(window.Left, 192);
  EXPECT_EQ(window.Top, 109);
  EXPECT_EQ(window.Font.Name, Sjis("ＭＳ ゴシック"));
  EXPECT_EQ(window.Font.Height, 13);

  // Captions are kept as UTF-8 and go through Sjis() only when compared, because the controls hold
  // Shift-JIS bytes.
  struct Row {
    const char* name;
    ui::Bounds bounds;
    const char* caption;  // UTF-8
  };
  const Row labels[] = {
      {"fileListLabel", {6, 6, 104, 13}, "ファイル名一覧："},
      {"folderHint",
       {8, 208, 480, 12},
       "※パス表記無しで記述しますので、ファイルは全て同一フォルダのものを選択して下さい"},
      {"nameLabel", {312, 8, 156, 13}, "インデックスファイル名："},
      {"extensionLabel", {456, 32, 28, 13}, ".JWW"},
      {"formatLabel", {312, 56, 99, 13}, "JWWバージョン："},
      {"paperLabel", {312, 104, 78, 13}, "用紙サイズ："},
      {"columnsLabel", {8, 236, 26, 13}, "横："},
      {"rowsLabel", {104, 236, 52, 13}, "×　縦："},
      {"labelPositionLabel", {240, 236, 104, 13}, "図面ファイル名："},
  };
  for (const auto& r : labels) {
    // The same checks run for every row, so the trace is what tells which control failed.
    SCOPED_TRACE(r.name);
    auto* label = platform->Find<MemoryLabel>(r.name);
    // ASSERT_NE leaves the whole test on a null pointer, before the lines below dereference it.
    // The remaining rows and the buttons are then not checked.
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->Place() == r.bounds);
    EXPECT_EQ(label->Caption(), Sjis(r.caption));
    // The name is wrapped in std::string so that == compares characters. Two const char pointers
    // would compare addresses.
    EXPECT_EQ(label->FontHeight(), std::string(r.name) == "folderHint" ? 12 : 13);
  }
  const Row buttons[] = {
      {"addButton", {232, 48, 65, 25}, "追加"},
      {"deleteButton", {232, 80, 65, 25}, "削除"},
      {"upButton", {232, 112, 65, 25}, "↑"},
      {"downButton", {232, 144, 65, 25}, "↓"},
      {"sortButton", {232, 176, 65, 25}, "ソート"},
      {"generateButton", {8, 264, 177, 25}, "設定保存してJWW起動"},
      {"closeButton", {312, 264, 177, 25}, "終　　　了"},
  };
  for (const auto& r : buttons) {
    SCOPED_TRACE(r.name);
    auto* button = platform->Find<MemoryButton>(r.name);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->Place() == r.bounds);
    EXPECT_EQ(button->Caption(), Sjis(r.caption));
  }
  // The check box sits in the free space between the bottom row's buttons,
  // off until the user or the settings file turns it on.
  auto* embed = platform->Find<ui::memory::MemoryCheckBox>("embedCheck");
  ASSERT_NE(embed, nullptr);
  // The button on the left ends at 8 + 177 = 185 and the one on the right starts at 312; the box
  // covers 192 to 305. The parentheses round ui::Bounds{...} keep its commas from splitting the
  // macro's argument.
  EXPECT_TRUE(embed->Place() == (ui::Bounds{192, 268, 113, 17}));
  EXPECT_EQ(embed->Caption(), Sjis("図面を埋め込む"));
  EXPECT_FALSE(embed->Checked());

  auto* edit1 = platform->Find<MemoryEdit>("nameEdit");
  auto* edit2 = platform->Find<MemoryEdit>("folderEdit");
  EXPECT_TRUE(edit1->Place() == (ui::Bounds{336, 28, 113, 21}));
  EXPECT_TRUE(!edit1->Options().ReadOnly && edit1->Options().MaxLength == 255 && !edit1->Options().ImeOff);
  EXPECT_TRUE(edit2->Place() == (ui::Bounds{8, 24, 289, 21}));
  EXPECT_TRUE(edit2->Options().ReadOnly && edit2->Options().MaxLength == 255 && edit2->Options().ImeOff);
  EXPECT_TRUE(List().Place() == (ui::Bounds{8, 48, 217, 153}));
  EXPECT_EQ(List().ItemHeight(), 13);
  EXPECT_FALSE(List().Sorted());

  auto* group = platform->Find<MemoryRadioGroup>("backgroundGroup");
  EXPECT_TRUE(group->Place() == (ui::Bounds{312, 152, 177, 49}));
  EXPECT_EQ(group->Caption(), Sjis("背景色"));
  EXPECT_EQ(group->Items(), (Names{Sjis("白色"), Sjis("黒色"), Sjis("深緑")}));
  EXPECT_EQ(group->Columns(), 3);
}

TEST_F(FormTest, TheDropDownLists) {
  // Each size is followed by its two orientations, 26 items in all: A0横 is 0, A0縦 is 1, A3横 is 6.
  Names papers;
  for (const char* p : {"A0", "A1", "A2", "A3", "A4", "A5", "B0", "B1", "B2", "B3", "B4", "B5", "B6"})
    for (const char* o : {"横", "縦"}) papers.push_back(Sjis(std::string(p) + o));
  // Item i stands for the number i + 1, with full-width digits up to nine and ASCII digits from 10
  // to 20. Both the column and row lists use it, so index 1 means 2.
  Names counts;
  for (const char* d : {"１", "２", "３", "４", "５", "６", "７", "８", "９"}) counts.push_back(Sjis(d));
  for (int n = 10; n <= 20; ++n) counts.push_back(std::to_string(n));
  Names textTypes;
  // n stays below 9, so only the full-width digits are taken from counts: n = 3 gives 文字種４.
  for (int n = 0; n < 9; ++n) textTypes.push_back(Sjis("文字種") + counts[static_cast<std::size_t>(n)]);
  textTypes.push_back(Sjis("文字種10"));

  struct Row {
    const char* name;
    ui::Bounds bounds;
    Names items;
    // -1 means no item is chosen. The format and paper lists start that way and get their defaults
    // on Show(), as the next test checks.
    int chosen;  // before the window is shown
  };
  const Row rows[] = {
      {"formatList", {336, 76, 113, 21}, {"2.20", "2.23", "2.25", "2.30", "3.00", "3.51", "4.20", "6.00", "7.00"}, -1},
      {"paperList", {336, 124, 113, 21}, papers, -1},
      {"columnsList", {40, 232, 57, 21}, counts, 0},
      {"rowsList", {168, 232, 57, 21}, counts, 0},
      {"labelPositionList", {344, 232, 57, 21}, {Sjis("上"), Sjis("下")}, 0},
      {"textTypeList", {408, 232, 81, 21}, textTypes, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    auto* box = platform->Find<MemoryComboBox>(r.name);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->Place() == r.bounds);
    EXPECT_EQ(box->Items(), r.items);
    EXPECT_EQ(box->ItemHeight(), 13);
    EXPECT_EQ(box->ItemIndex(), r.chosen);
  }
}

TEST_F(FormTest, ShowingWithoutSettingsGivesTheDefaults) {
  // A program file whose name ends in 0x5C as the second byte of 表.
  platform->SetProgramPath(dir.path() / sys::NativePath(Sjis("表.exe")));
  Show();

  EXPECT_EQ(platform->MainWindow()->Left(), 192);
  EXPECT_EQ(platform->MainWindow()->Top(), 109);
  EXPECT_EQ(Control<ui::Edit>("nameEdit").Text(), "INDEX");
  // A bytewise search for the last backslash would stop inside 表 and give a wrong folder, so the
  // name must be cut by whole characters.
  EXPECT_EQ(Control<ui::Edit>("folderEdit").Text(), dir.folder());
  // The chosen item is compared by its text; 7.00 is the last of nine formats, index 8.
  EXPECT_EQ(Control<ui::ComboBox>("formatList").Item(Control<ui::ComboBox>("formatList").ItemIndex()), "7.00");
  EXPECT_EQ(Control<ui::ComboBox>("paperList").Item(Control<ui::ComboBox>("paperList").ItemIndex()), Sjis("A0横"));
  for (auto* box :
       {&Control<ui::ComboBox>("columnsList"), &Control<ui::ComboBox>("rowsList"), &Control<ui::ComboBox>("labelPositionList"), &Control<ui::ComboBox>("textTypeList")})
    EXPECT_EQ(box->ItemIndex(), 0);
  EXPECT_EQ(Control<ui::RadioGroup>("backgroundGroup").ItemIndex(), 0);
  EXPECT_EQ(Control<ui::ListBox>("drawingList").Count(), 0);

  EXPECT_FALSE(std::filesystem::exists(IniPath()));  // showing writes nothing
}

TEST_F(FormTest, ClosingStoresTheSettingsByEitherWay) {
  Show();
  Control<ui::Edit>("nameEdit").SetText("BYBUTTON");
  Control<ui::Button>("closeButton").Click();
  EXPECT_TRUE(platform->MainWindow()->Closed());
  const std::string byButton = ReadFileBytes(IniPath());
  // Without this the second run would load the first run's settings, and the old file could pass
  // for one written by Close().
  std::filesystem::remove(IniPath());

  Restart();
  // The same name is typed in both runs, so the two files can be compared byte for byte.
  Control<ui::Edit>("nameEdit").SetText("BYBUTTON");
  platform->MainWindow()->Close();  // the close box
  EXPECT_EQ(ReadFileBytes(IniPath()), byButton);
  // Equality alone would also hold if both files lacked the typed name.
  EXPECT_NE(byButton.find("NEWF=BYBUTTON\r\n"), std::string::npos);
}

}  // namespace
}  // namespace zorvik::test
