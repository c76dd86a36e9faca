// What the memory platform promises the window's unit tests: controls that
// keep their state as Windows' do, and the user's part played from queues.
#include <gtest/gtest.h>

#include <array>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "sys/Files.hpp"
#include "ui/memory/MemoryPlatform.hpp"

namespace zorvik::ui::memory {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

struct Fixture {
  MemoryPlatform platform;
  std::unique_ptr<Window> window = platform.CreateMainWindow({});
  // Ten rows visible.
  std::unique_ptr<ListBox> list = platform.CreateListBox(*window, "drawingList", {0, 0, 100, 130}, 13);
  MemoryListBox& Memory() { return *platform.Find<MemoryListBox>("drawingList"); }
};

// The focused item is kept apart from the selection and follows its item
// through additions and deletions, as in a Windows list box.
TEST(MemoryListBox, TheFocusFollowsItsItem) {
  const struct {
    const char* name;
    Names items;
    int focus;  // before the change; -1 for none
    bool sorted;
    std::function<void(ListBox&)> change;
    Names after;
    int focusAfter;
  } cases[] = {
      {"the first item of an empty list", {}, -1, false, [](ListBox& l) { l.Add("a"); }, {"a"}, 0},
      {"added at the end", {"a", "b"}, 1, false, [](ListBox& l) { l.Add("c"); }, {"a", "b", "c"}, 1},
      {"added before the focus in sorted mode", {"b", "c"}, 0, true, [](ListBox& l) { l.Add("A"); },
       {"A", "b", "c"}, 1},
      {"deleted before the focus", {"a", "b", "c"}, 2, false, [](ListBox& l) { l.Delete(0); }, {"b", "c"}, 1},
      {"the focused item deleted", {"a", "b", "c"}, 1, false, [](ListBox& l) { l.Delete(1); }, {"a", "c"}, 1},
      {"the focused last item deleted", {"a", "b", "c"}, 2, false, [](ListBox& l) { l.Delete(2); }, {"a", "b"}, 1},
      {"the only item deleted", {"a"}, 0, false, [](ListBox& l) { l.Delete(0); }, {}, -1},
      {"cleared", {"a", "b"}, 1, false, [](ListBox& l) { l.Clear(); }, {}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    for (const std::string& item : c.items) f.list->Add(item);
    if (c.focus >= 0) f.list->SetItemIndex(c.focus);
    f.list->SetSorted(c.sorted);
    c.change(*f.list);
    EXPECT_EQ(f.Memory().Items(), c.after);
    EXPECT_EQ(f.list->ItemIndex(), c.focusAfter);
  }
}

// Sorting: ASCII letters without case, then Shift-JIS bytes, texts equal
// without case by their bytes (upper case first): the same order on every
// system. Switching it on sorts, clears the selection and keeps the focus's
// position number.
TEST(MemoryListBox, SortedModeOrdersAndClearsTheSelection) {
  Fixture f;
  const std::string kanji = "\x90\x7D.jww", kana = "\x83\x41.jww";  // 図 and ア
  for (const std::string& item : {kanji, std::string("b.jww"), kana, std::string("a.jww"), std::string("A.JWW")})
    f.list->Add(item);
  f.list->SetSelected(1, true);
  f.list->SetSelected(3, true);
  f.list->SetItemIndex(3);
  f.list->SetSorted(true);
  EXPECT_EQ(f.Memory().Items(), (Names{"A.JWW", "a.jww", "b.jww", kana, kanji}));
  EXPECT_TRUE(f.Memory().SelectedIndexes().empty());
  EXPECT_EQ(f.list->ItemIndex(), 3);
  EXPECT_EQ(f.list->Add("B.JWW"), 2) << "before b.jww";

  f.list->SetSelected(0, true);
  f.list->SetItem(0, "0.jww");
  EXPECT_FALSE(f.list->Selected(0)) << "a replaced text loses its mark";
  try {
    f.list->Item(6);
    ADD_FAILURE() << "item 6 of 6";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "drawingList: item 6 out of range (6 items)");
  }
}

TEST(MemoryListBox, TheFocusScrollsIntoView) {
  Fixture f;
  for (int i = 0; i < 30; ++i) f.list->Add(std::to_string(i));
  const struct {
    int focus, top;
  } steps[] = {{5, 0}, {9, 0}, {10, 1}, {25, 16}, {16, 16}, {15, 15}, {0, 0}};
  for (const auto& s : steps) {
    f.list->SetItemIndex(s.focus);
    EXPECT_EQ(f.list->TopIndex(), s.top) << "focus " << s.focus;
  }
  f.list->SetItemIndex(29);
  for (int i = 0; i < 25; ++i) f.list->Delete(0);
  EXPECT_EQ(f.list->TopIndex(), 0) << "five items fit";
}

// An edit holds a path whatever characters it has; its text is the path's
// Shift-JIS form, or empty when it has none.
TEST(MemoryEdit, KeepsAPathShiftJisCannotHold) {
  MemoryPlatform platform;
  auto window = platform.CreateMainWindow({});
  auto edit = platform.CreateEdit(*window, "folderEdit", {}, {});
  const fs::path hangul = sys::PathFromUtf8("\xED\x95\x9C\xEA\xB8\x80");  // 한글
  edit->SetPathText(hangul);
  EXPECT_EQ(edit->PathText(), hangul);
  EXPECT_EQ(edit->Text(), "");
  const fs::path japanese = sys::NativePath("\x90\x7D\x96\xCA");  // 図面
  edit->SetPathText(japanese);
  EXPECT_EQ(edit->Text(), "\x90\x7D\x96\xCA");
  edit->SetText("\x95\xBD");  // 平: the text decides again
  EXPECT_EQ(edit->PathText(), sys::NativePath("\x95\xBD"));
}

// The user's part: answers and chosen files in the order queued; without
// one a question is No and a dialog cancelled; a failing box raises. Every
// box is recorded, and a handler's error lands in an error box.
TEST(MemoryPlatform, PlaysTheUserFromQueuesAndRecordsEveryBox) {
  using Answer = MemoryPlatform::Answer;
  MemoryPlatform platform;
  platform.AnswerNextQuestion(Answer::Yes);
  platform.AnswerNextQuestion(Answer::No);
  platform.AnswerNextQuestion(Answer::Fail);
  using ui::DefaultAnswer;
  EXPECT_TRUE(platform.AskYesNo("one", DefaultAnswer::Yes));
  EXPECT_FALSE(platform.AskYesNo("two", DefaultAnswer::No));
  EXPECT_THROW(platform.AskYesNo("three", DefaultAnswer::Yes), std::runtime_error);
  EXPECT_FALSE(platform.AskYesNo("four", DefaultAnswer::Yes)) << "nothing queued";
  EXPECT_EQ(platform.Questions(), (Names{"one", "two", "three", "four"}));
  EXPECT_EQ(platform.QuestionDefaults(),
            (std::vector{DefaultAnswer::Yes, DefaultAnswer::No, DefaultAnswer::Yes, DefaultAnswer::Yes}));
  // Three answers: the one queued, the safe one without.
  const std::array<std::string, 3> answers = {"a", "b", "c"};
  platform.ChooseNextAnswer(0);
  platform.ChooseNextAnswer(MemoryPlatform::kBoxFails);
  EXPECT_EQ(platform.AskThreeWay("five", answers, 2), 0);
  EXPECT_THROW(platform.AskThreeWay("six", answers, 2), std::runtime_error);
  EXPECT_EQ(platform.AskThreeWay("seven", answers, 1), 1) << "nothing queued";
  ASSERT_EQ(platform.ThreeWayQuestions().size(), 3u);
  EXPECT_EQ(platform.ThreeWayQuestions()[2].Question, "seven");
  EXPECT_EQ(platform.ThreeWayQuestions()[2].Safe, 1);
  platform.ShowInformation("done");
  EXPECT_EQ(platform.Information(), Names{"done"});

  auto window = platform.CreateMainWindow({});
  auto dialog = platform.CreateOpenDialog(*window);
  const std::vector<fs::path> files = {"b.jww", "a.jww"};
  platform.ChooseFiles(files);
  platform.ChooseFiles({});
  dialog->Options.Title = "first";
  EXPECT_TRUE(dialog->Execute());
  EXPECT_EQ(dialog->Files(), files);
  dialog->Options.Title = "second";
  EXPECT_FALSE(dialog->Execute()) << "an empty list cancels";
  EXPECT_TRUE(dialog->Files().empty());
  EXPECT_FALSE(dialog->Execute()) << "nothing queued";
  ASSERT_EQ(platform.DialogsShown().size(), 3u);
  EXPECT_EQ(platform.DialogsShown()[1].Title, "second");

  auto button = platform.CreateButton(*window, "generateButton", {}, "");
  int runs = 0;
  button->OnClick = [&] {
    ++runs;
    throw std::runtime_error("cannot write INDEX.JWW: disk full");
  };
  button->Click();
  button->OnClick = [] { throw 7; };
  button->Click();
  button->OnClick = nullptr;
  button->Click();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(platform.Errors(), (Names{"cannot write INDEX.JWW: disk full", "unknown error"}));

  button->SetFocus();
  EXPECT_EQ(platform.FocusedControl(), "generateButton");
  EXPECT_EQ(platform.Find<MemoryButton>("generateButton"), button.get());
  EXPECT_EQ(platform.Find<MemoryEdit>("generateButton"), nullptr) << "another kind";
  button.reset();
  EXPECT_EQ(platform.Find<MemoryButton>("generateButton"), nullptr) << "gone with the control";
}

// The window shows once and closes once, each running its handler.
TEST(MemoryWindow, ShowsAndClosesOnce) {
  MemoryPlatform platform;
  WindowLayout layout;
  layout.Left = 10;
  layout.Top = 20;
  auto window = platform.CreateMainWindow(layout);
  auto& memory = *platform.MainWindow();
  int shows = 0, closes = 0;
  window->OnShow = [&] { ++shows; };
  window->OnClose = [&] { ++closes; };
  memory.Show();
  memory.Show();
  window->Close();
  window->Close();
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(window->Left(), 10);
  EXPECT_EQ(window->Top(), 20);
  window.reset();
  EXPECT_EQ(platform.MainWindow(), nullptr);
}

// A drop-down list and a radio group choose nothing for an index outside
// their items, as Windows' do.
TEST(MemoryChoices, AnIndexOutsideTheItemsChoosesNothing) {
  MemoryPlatform platform;
  auto window = platform.CreateMainWindow({});
  auto combo = platform.CreateComboBox(*window, "paperList", {}, {"A4", "A3"}, 13);
  auto radio = platform.CreateRadioGroup(*window, "backgroundGroup", {}, "", {"w", "b", "g"}, 3);
  for (const int index : {-1, 0, 1, 2, 3}) {
    combo->SetItemIndex(index);
    radio->SetItemIndex(index);
    EXPECT_EQ(combo->ItemIndex(), index >= 0 && index < 2 ? index : -1) << index;
    EXPECT_EQ(radio->ItemIndex(), index >= 0 && index < 3 ? index : -1) << index;
  }
}

}  // namespace
}  // namespace zorvik::ui::memory
