// The drawing list: adding from the file dialog, deleting, moving, sorting.
#include <string>
#include <vector>

#include "WindowFixture.hpp"
#include "sys/Files.hpp"

namespace zorvik::test {
namespace {

// A folder in the system's form, ending in its separator: "C:\\dw\\" on Windows, "C:/dw/" elsewhere.
std::string Folder(const std::string& drive, const std::string& name) {
  // preferred_separator is a wchar_t on Windows, and the cast lets it be joined to a narrow
  // string.
  const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
  return drive + separator + name + separator;
}

using Names = std::vector<std::string>;
using Answer = ui::memory::MemoryPlatform::Answer;

// There are two ways to fill the list. Add() goes through the file dialog and the window's checks
// and sets the folder box, while Fill() puts names straight into the list box and leaves the
// folder alone, which is enough for deleting, moving and sorting.
class ListTest : public FormTest {
 protected:
  ListTest() { Show(); }

  void Add(const Names& paths) {
    std::vector<std::filesystem::path> chosen;
    // The paths are given in Shift-JIS and converted as the dialog would deliver them. The files
    // do not exist: adding looks at the names only.
    for (const std::string& path : paths) chosen.push_back(sys::NativePath(path));
    platform->ChooseFiles(chosen);
    Control<ui::Button>("addButton").Click();
  }
  // Items, selection and focus in one go.
  void Fill(const Names& names, const std::vector<int>& selected, int focus) {
    for (const auto& n : names) List().Add(n);
    // Selection and focus are separate states of the list box. Delete acts on the selected items,
    // Up and Down on the focused one, so tests can set them to different rows.
    for (int i : selected) List().SetSelected(i, true);
    List().SetItemIndex(focus);
  }
};

struct AddCase {
  const char* name;
  Names chosen;
  Names listed;
};

// A taller window gives the list its height; the controls below it keep
// their distance from the window's foot.
TEST_F(ListTest, TheListGrowsWithTheWindowsHeight) {
  auto& window = *platform->MainWindow();
  const ui::Bounds list = List().Place();
  const ui::Bounds generate = Control<ui::memory::MemoryButton>("generateButton").Place();
  const ui::Bounds columns = Control<ui::memory::MemoryComboBox>("columnsList").Place();
  window.Resize(window.Width(), window.Height() + 300);
  EXPECT_EQ(List().Place().Height, list.Height + 300);
  EXPECT_EQ(List().Place().Top, list.Top);
  EXPECT_EQ(Control<ui::memory::MemoryButton>("generateButton").Place().Top, generate.Top + 300);
  EXPECT_EQ(Control<ui::memory::MemoryComboBox>("columnsList").Place().Top, columns.Top + 300);
  EXPECT_EQ(Control<ui::memory::MemoryComboBox>("columnsList").Place().Left, columns.Left);
  // No shorter than the default, whatever the window's height.
  window.Resize(window.Width(), 100);
  EXPECT_EQ(List().Place().Height, list.Height);
  EXPECT_EQ(Control<ui::memory::MemoryButton>("generateButton").Place().Top, generate.Top);
}

TEST_F(ListTest, AddKeepsOnlyJwwDrawingsByTheirExtension) {
  // 0x5C is also the backslash. A search byte by byte would take it for a separator and cut the
  // name down to ".jww".
  const std::string table = Sjis("表.jww");  // its first character ends in the byte 0x5C
  const AddCase cases[] = {
      {"letter case of the extension", {Folder("C:", "dw") + "a.jww", Folder("C:", "dw") + "B.JWW", Folder("C:", "dw") + "c.txt"}, {"a.jww", "B.JWW"}},
      {"not the last extension", {Folder("C:", "dw") + "x.jww.bak"}, {}},
      {"no extension", {Folder("C:", "dw") + "jww"}, {}},
      {"0x5C as a second byte", {Folder("C:", "dw") + table}, {table}},
      {"the same drawing twice", {Folder("C:", "dw") + "a.jww", Folder("C:", "dw") + "a.jww"}, {"a.jww", "a.jww"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An emptied list makes each case independent, because Add() appends to what is there. The
    // same drawing may be listed twice, so leftovers would not be merged.
    List().Clear();
    Add(c.chosen);
    EXPECT_EQ(Items(), c.listed);
    // The cases share one folder, so the box shows it even after a choice from which nothing was
    // listed.
    EXPECT_EQ(Control<ui::Edit>("folderEdit").Text(), Folder("C:", "dw"));
  }
}

// 𠮷 and Hangul have no Shift-JIS form: the index drawing could not name
// such a drawing.
TEST_F(ListTest, NamesShiftJisCannotHoldAreLeftOutInOneMessage) {
  const std::filesystem::path folder = dir.path() / std::filesystem::path(u8"𠮷田邸");
  // Four files for three outcomes: a.jww is added, the two drawings with unsuitable names are
  // reported, and the .txt file is passed over in silence, because it is no drawing whatever its
  // name.
  platform->ChooseFiles({folder / std::filesystem::path(u8"도면.jww"), folder / "a.jww",
                         folder / std::filesystem::path(u8"𠮷.JWW"), folder / std::filesystem::path(u8"𠮷.txt")});
  Control<ui::Button>("addButton").Click();
  EXPECT_EQ(Items(), Names{"a.jww"});
  // Appending an empty path adds the closing separator. The box is read as a path since this
  // folder has no Shift-JIS form either.
  EXPECT_EQ(Control<ui::Edit>("folderEdit").PathText(), folder / "");
  ASSERT_EQ(platform->Errors().size(), 1u);
  EXPECT_EQ(platform->Errors()[0],
            "次のファイルは名前に Shift-JIS で表せない文字があるため、一覧に追加しませんでした。\n"
            "  도면.jww\n  𠮷.JWW\n"
            "図面に名前を書き込めるよう、ファイル名を変更してから追加して下さい。");
  EXPECT_EQ(platform->Beeps(), 0);
}

// A name that would read as a command, a bound image or a field of the
// image reference is left out, each with its reason.
TEST_F(ListTest, NamesThatWouldChangeWhatTheCellSaysAreLeftOut) {
  platform->ChooseFiles({dir.path() / "^@BMk.jww", dir.path() / "a.jww", dir.path() / "%temp%g.jww",
                         dir.path() / "evil.bmp,100,50.jww"});
  Control<ui::Button>("addButton").Click();
  EXPECT_EQ(Items(), Names{"a.jww"});
  ASSERT_EQ(platform->Errors().size(), 1u);
  EXPECT_EQ(platform->Errors()[0],
            "次のファイルは、名前がインデックスファイルの中で別の意味に読まれるため、一覧に追加しませんでした。\n"
            "  ^@BMk.jww：名前が「^@」で始まるため、見出しが Jw_cad への命令として読まれます\n"
            "  %temp%g.jww：名前が「%temp%」で始まるため、画像の参照が図面に埋め込まれた画像として読まれます\n"
            "  evil.bmp,100,50.jww：名前の「,」が画像の参照の区切りとして読まれます\n"
            "ファイル名を変更してから追加して下さい。");
}

TEST_F(ListTest, TheDialogStartsInTheShownFolder) {
  Control<ui::Edit>("folderEdit").SetText(Folder("C:", "dw"));
  // Queued before the click, as the dialog opens and closes within Click().
  platform->CancelNextDialog();
  Control<ui::Button>("addButton").Click();

  ASSERT_EQ(platform->DialogsShown().size(), 1u);
  const ui::OpenDialogOptions& shown = platform->DialogsShown()[0];
  EXPECT_EQ(shown.Title, Sjis("JWW形式ファイルを選択して下さい"));
  EXPECT_EQ(shown.InitialDir, sys::NativePath(Folder("C:", "dw")));
  EXPECT_EQ(shown.FileName, Sjis("　"));
  EXPECT_EQ(shown.Filter, "Jw_cad(*.jww)|*.jww|All Files(*.*)|*.*");
  EXPECT_EQ(shown.FilterIndex, 1);
  EXPECT_TRUE(shown.AllowMultiSelect && shown.PathMustExist && shown.FileMustExist && shown.HideReadOnly &&
              shown.EnableSizing);
  // Cancelled: nothing changed.
  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(Control<ui::Edit>("folderEdit").Text(), Folder("C:", "dw"));
}

// The index names its drawings without a folder, so the list holds one
// folder's: drawings of another replace the list on Yes, and are not added
// on No, which Enter and Escape answer; the folder goes with the list.
TEST_F(ListTest, DrawingsOfASecondFolderReplaceTheListOnlyOnYes) {
  Add({Folder("C:", "one") + "a.jww", Folder("C:", "one") + "b.jww"});

  platform->AnswerNextQuestion(Answer::No);
  Add({Folder("D:", "two") + "c.jww"});
  ASSERT_EQ(platform->Questions().size(), 1u);
  const std::string question = platform->Questions()[0];
  EXPECT_NE(question.find("別のフォルダ"), std::string::npos) << question;
  EXPECT_EQ(platform->QuestionDefaults(), std::vector{ui::DefaultAnswer::No});
  EXPECT_NE(question.find("一覧：" + Folder("C:", "one") + "\n追加：" + Folder("D:", "two")), std::string::npos)
      << question;
  EXPECT_EQ(Items(), (Names{"a.jww", "b.jww"}));
  EXPECT_EQ(Control<ui::Edit>("folderEdit").Text(), Folder("C:", "one"));

  Add({Folder("E:", "three") + "readme.txt"});  // nothing to add: nothing asked, nothing changes
  EXPECT_EQ(platform->Questions().size(), 1u);
  EXPECT_EQ(Control<ui::Edit>("folderEdit").Text(), Folder("C:", "one"));

  Add({Folder("C:", "one") + "d.jww"});  // the same folder: added without a question
  EXPECT_EQ(platform->Questions().size(), 1u);
  EXPECT_EQ(Items(), (Names{"a.jww", "b.jww", "d.jww"}));

  platform->AnswerNextQuestion(Answer::Yes);
  Add({Folder("D:", "two") + "c.jww", Folder("D:", "two") + "e.jww"});
  EXPECT_EQ(platform->Questions().size(), 2u);
  EXPECT_EQ(Items(), (Names{"c.jww", "e.jww"}));
  EXPECT_EQ(Control<ui::Edit>("folderEdit").Text(), Folder("D:", "two"));
}

// The question names the folders as they are, also one whose name Shift-JIS
// cannot hold (Hangul and an emoji), as the error box would.
TEST_F(ListTest, TheQuestionNamesAFolderThatShiftJisCannotHold) {
  Add({Folder("C:", "one") + "a.jww"});
  const std::string other = "D:" + Folder("", "\xED\x95\x9C\xEA\xB8\x80\xF0\x9F\x99\x82");  // 한글🙂
  platform->ChooseFiles({sys::PathFromUtf8(other + "c.jww")});
  Control<ui::Button>("addButton").Click();
  ASSERT_EQ(platform->Questions().size(), 1u);
  EXPECT_NE(platform->Questions()[0].find("\n追加：" + other + "\n"), std::string::npos) << platform->Questions()[0];
}

// An empty list takes any folder without a question.
TEST_F(ListTest, AnEmptiedListTakesAnotherFolderWithoutAsking) {
  Add({Folder("C:", "one") + "a.jww"});
  List().SetSelected(0, true);
  Control<ui::Button>("deleteButton").Click();
  Add({Folder("D:", "two") + "b.jww"});
  EXPECT_TRUE(platform->Questions().empty());
  EXPECT_EQ(Items(), (Names{"b.jww"}));
  EXPECT_EQ(Control<ui::Edit>("folderEdit").Text(), Folder("D:", "two"));
}

TEST_F(ListTest, DeleteRemovesTheSelectedItems) {
  // The first item has the focus but nothing is selected, so the click below must remove nothing.
  Fill({"a", "b", "c", "d"}, {}, 0);
  Control<ui::Button>("deleteButton").Click();
  EXPECT_EQ(Items(), (Names{"a", "b", "c", "d"}));

  List().SetSelected(1, true);
  // Two items that are not neighbours: taking out "b" moves "d" from index 3 to 2, so a deletion
  // that kept using the old indexes would miss it.
  List().SetSelected(3, true);
  Control<ui::Button>("deleteButton").Click();
  EXPECT_EQ(Items(), (Names{"a", "c"}));

  List().SetSelected(0, true);
  List().SetSelected(1, true);
  Control<ui::Button>("deleteButton").Click();
  EXPECT_TRUE(Items().empty());
  Control<ui::Button>("deleteButton").Click();  // on an empty list
  EXPECT_TRUE(Items().empty());
}

TEST_F(ListTest, UpExchangesWithTheItemAboveAndSelectsIt) {
  // Item 1 is selected without having the focus, to show that only the focused p3 moves and the
  // other selection stays in place.
  Fill({"p0", "p1", "p2", "p3", "p4"}, {1, 3}, 3);
  Control<ui::Button>("upButton").Click();
  EXPECT_EQ(Items(), (Names{"p0", "p1", "p3", "p2", "p4"}));
  // p3 keeps its selection at its new index 2. p2, now at index 3, must not inherit the one p3 had
  // there.
  EXPECT_EQ(List().SelectedIndexes(), (std::vector<int>{1, 2}));
  EXPECT_EQ(List().ItemIndex(), 2);
}

TEST_F(ListTest, DownExchangesWithTheItemBelowAndSelectsIt) {
  // The mirror image of the move up: p1 goes from 1 to 2, and the selection of p3 at index 3 is
  // left alone.
  Fill({"p0", "p1", "p2", "p3", "p4"}, {1, 3}, 1);
  Control<ui::Button>("downButton").Click();
  EXPECT_EQ(Items(), (Names{"p0", "p2", "p1", "p3", "p4"}));
  EXPECT_EQ(List().SelectedIndexes(), (std::vector<int>{2, 3}));
  EXPECT_EQ(List().ItemIndex(), 2);
}

TEST_F(ListTest, MovesStopAtTheEnds) {
  struct Case {
    const char* name;
    Names items;
    int focus;
    bool up;
  };
  const Case cases[] = {
      {"up on the first", {"a", "b", "c"}, 0, true},
      {"down on the last", {"a", "b", "c"}, 2, false},
      {"up on a single item", {"a"}, 0, true},
      {"down on a single item", {"a"}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    List().Clear();
    Fill(c.items, {}, c.focus);
    Control<ui::Button>(c.up ? "upButton" : "downButton").Click();
    EXPECT_EQ(Items(), c.items);
    // A move that cannot be made must not select the focused item either, although a successful
    // one does.
    EXPECT_TRUE(List().SelectedIndexes().empty());
    EXPECT_EQ(List().ItemIndex(), c.focus);
  }
}

TEST_F(ListTest, SortOrdersWithoutLetterCaseAndClearsTheSelection) {
  Fill({"c.JWW", "b.jww", "A.jww", "a.jww"}, {0, 2}, 1);
  Control<ui::Button>("sortButton").Click();
  // "A.jww" and "a.jww" are equal without letter case and keep the order they had before.
  EXPECT_EQ(Items(), (Names{"A.jww", "a.jww", "b.jww", "c.JWW"}));
  EXPECT_TRUE(List().SelectedIndexes().empty());
  // The focus stays on the row, not on the item: index 1 was "b.jww" and is now "a.jww".
  EXPECT_EQ(List().ItemIndex(), 1);
  EXPECT_TRUE(List().Sorted());
}

TEST_F(ListTest, AfterASortAddsGoToTheirPlaceAndMovedItemsStay) {
  Add({Folder("C:", "dw") + "c.jww", Folder("C:", "dw") + "b.jww"});
  Control<ui::Button>("sortButton").Click();
  // After a sort an added name goes to its place in the order, so "a.jww" lands before "b.jww" and
  // not at the end.
  Add({Folder("C:", "dw") + "a.jww"});
  EXPECT_EQ(Items(), (Names{"a.jww", "b.jww", "c.jww"}));

  List().SetItemIndex(0);
  Control<ui::Button>("downButton").Click();
  EXPECT_EQ(Items(), (Names{"b.jww", "a.jww", "c.jww"}));
  Add({Folder("C:", "dw") + "d.jww"});
  // Adding "d.jww" must not sort the list anew, or "a.jww" would jump back in front of "b.jww" and
  // the move by hand would be lost.
  EXPECT_EQ(Items(), (Names{"b.jww", "a.jww", "c.jww", "d.jww"}));

  Control<ui::Button>("sortButton").Click();  // every press sorts again
  EXPECT_EQ(Items(), (Names{"a.jww", "b.jww", "c.jww", "d.jww"}));
}

}  // namespace
}  // namespace zorvik::test
