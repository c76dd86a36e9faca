// The drawing set as one PDF from the window's button: where it goes, the
// question and the backup, the progress box and its cancel button, and what
// the window says.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowFixture.hpp"
#include "app/Messages.hpp"
#include "support/FaultyFiles.hpp"

namespace zorvik::test {
namespace {

namespace fs = std::filesystem;
using Answer = ui::memory::MemoryPlatform::Answer;

// Each test begins with the window shown and three drawings listed, added through the dialog and
// button as a user would, so the list and its folder are set by the window's own code.
class PdfTest : public FormTest {
 protected:
  PdfTest() {
    Show();
    std::vector<fs::path> drawings;
    for (const char* name : {"detail-A.jww", "elevation.jww", "SECTION.JWW"}) {
      // Copies, because the PDF and its backup are written beside the drawings; the examples
      // folder stays untouched.
      fs::copy_file(fs::path(ZORVIK_EXAMPLES_DIR) / name, dir.path() / name);
      drawings.push_back(dir.path() / name);
    }
    platform->ChooseFiles(drawings);
    Control<ui::Button>("addButton").Click();
    // Index 0 means one column or row, so index 1 in both lists gives 2 x 2 = 4 cells, enough for
    // the three drawings.
    Control<ui::ComboBox>("columnsList").SetItemIndex(1);
    Control<ui::ComboBox>("rowsList").SetItemIndex(1);
  }

  // INDEX is what the name box shows when there is no settings file.
  fs::path Pdf() const { return dir.path() / "INDEX.pdf"; }
  // Sorted because a directory iterator promises no order. The comparison is by bytes, so capitals
  // come first: "SECTION.JWW" stands before "detail-A.jww".
  std::vector<std::string> FilesInDir() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  void Click() { Control<ui::Button>("pdfButton").Click(); }
};

TEST_F(PdfTest, WritesNamePdfInTheDrawingsFolderAndSaysWhere) {
  Click();
  // The streamed part is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(platform->Errors().empty()) << platform->Errors().front();
  EXPECT_TRUE(platform->Questions().empty());
  ASSERT_EQ(platform->Information().size(), 1u);
  EXPECT_EQ(platform->Information()[0], app::PdfWrittenMessage(Pdf(), {}));
  EXPECT_TRUE(ReadFileBytes(Pdf()).starts_with("%PDF-"));
  // The index drawing itself is not written.
  EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"INDEX.pdf", "SECTION.JWW", "detail-A.jww", "elevation.jww"}));
  // The progress went to its end in a box that is closed again.
  ASSERT_EQ(platform->Progresses().size(), 1u);
  const auto& progress = platform->Progresses()[0];
  EXPECT_EQ(progress.Message, app::PdfProgressMessage());
  EXPECT_EQ(progress.Done, progress.Total);
  EXPECT_GE(progress.Steps, 3u);
  EXPECT_FALSE(progress.Open);
}

TEST_F(PdfTest, AnExistingPdfIsReplacedOnlyOnYesAndKeptAsTheBackup) {
  WriteFileBytes(Pdf(), "the old PDF");
  // Set before the click, since the question is asked and answered while the click runs.
  platform->AnswerNextQuestion(Answer::No);
  Click();
  ASSERT_EQ(platform->Questions().size(), 1u);
  EXPECT_EQ(platform->Questions()[0], app::OverwriteQuestion({Pdf()}, {dir.path() / "INDEX.pdf.BAK"}));
  EXPECT_EQ(platform->QuestionDefaults()[0], ui::DefaultAnswer::Yes);
  EXPECT_EQ(ReadFileBytes(Pdf()), "the old PDF");
  // No box was opened: the question comes before any work on the PDF.
  EXPECT_TRUE(platform->Progresses().empty());

  platform->AnswerNextQuestion(Answer::Yes);
  Click();
  EXPECT_TRUE(ReadFileBytes(Pdf()).starts_with("%PDF-"));
  EXPECT_EQ(ReadFileBytes(dir.path() / "INDEX.pdf.BAK"), "the old PDF");
}

TEST_F(PdfTest, CancelledOrFailedItLeavesNothingAndTheOldPdfAsItWas) {
  WriteFileBytes(Pdf(), "the old PDF");
  // Taken once the old PDF is there, so comparing with it later shows a leftover partial file or
  // backup as well as a missing file.
  const std::vector<std::string> before = FilesInDir();
  platform->AnswerNextQuestion(Answer::Yes);
  platform->CancelProgressAt(2);
  Click();
  EXPECT_EQ(FilesInDir(), before);
  EXPECT_EQ(ReadFileBytes(Pdf()), "the old PDF");
  // A cancelled run ends silently, with neither a success message nor an error.
  EXPECT_TRUE(platform->Information().empty());
  EXPECT_TRUE(platform->Errors().empty());
  ASSERT_EQ(platform->Progresses().size(), 1u);
  EXPECT_EQ(platform->Progresses()[0].Steps, 2u);
  EXPECT_FALSE(platform->Progresses()[0].Open);

  FaultyFiles full(FaultyFiles::Fault::Write, 1000);
  platform->UseFileSystem(full);
  // The old PDF is still in place after the cancelled run, so the question comes again and needs
  // its own answer.
  platform->AnswerNextQuestion(Answer::Yes);
  Click();
  EXPECT_EQ(FilesInDir(), before);
  EXPECT_EQ(ReadFileBytes(Pdf()), "the old PDF");
  ASSERT_EQ(platform->Errors().size(), 1u);
  EXPECT_NE(platform->Errors()[0].find("PDF を書き込めませんでした"), std::string::npos) << platform->Errors()[0];
  EXPECT_NE(platform->Errors()[0].find("以前の PDF はそのまま残っています"), std::string::npos);
}

TEST_F(PdfTest, ADrawingThatCannotBeReadIsNamedWithItsCause) {
  // The list goes by extension, not content, so this file is accepted and fails only when the PDF
  // is made.
  WriteFileBytes(dir.path() / "broken.jww", "not a drawing");
  platform->ChooseFiles({dir.path() / "broken.jww"});
  Control<ui::Button>("addButton").Click();
  Click();
  ASSERT_EQ(platform->Information().size(), 1u);
  // One unreadable drawing does not stop the others: it is named in the closing information, and
  // the PDF is still written.
  EXPECT_NE(platform->Information()[0].find("broken.jww："), std::string::npos) << platform->Information()[0];
  EXPECT_TRUE(fs::exists(Pdf()));
}

TEST_F(PdfTest, NoDrawingsNoPdf) {
  Control<ui::ListBox>("drawingList").Clear();
  Click();
  EXPECT_EQ(platform->Beeps(), 1);
  EXPECT_FALSE(fs::exists(Pdf()));
  EXPECT_TRUE(platform->Progresses().empty());
}

}  // namespace
}  // namespace zorvik::test
