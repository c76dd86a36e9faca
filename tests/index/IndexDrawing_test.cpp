// The one step that writes an index drawing, and the checks before it.
#include "index/IndexDrawing.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/JwwReader.hpp"
#include "support/TempDir.hpp"

namespace zorvik::index {
namespace {
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The grid has four cells, so a fifth drawing is left out. Name and Version keep their defaults,
// which lead to INDEX.JWW at version 700.
IndexSettings SettingsIn(const test::TempDir& dir, Names drawings) {
  IndexSettings settings;
  settings.Folder = dir.path();
  settings.Drawings = std::move(drawings);
  settings.Paper = 8;  // A4 landscape
  settings.Columns = 2;
  settings.Rows = 2;
  return settings;
}

TEST(LeftOutDrawings, ThoseBeyondTheCells) {
  IndexSettings settings;
  settings.Columns = 2;
  settings.Rows = 1;
  settings.Drawings = {"a.jww", "b.jww"};
  EXPECT_EQ(LeftOutDrawings(settings), Names{});
  settings.Drawings = {"a.jww", "b.jww", "c.jww", "d.jww"};
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments. A
  // list of one name needs none.
  EXPECT_EQ(LeftOutDrawings(settings), (Names{"c.jww", "d.jww"}));
}

TEST(ReplacedDrawing, TheIndexNamedAsAListedDrawingInAnyLetterCase) {
  IndexSettings settings;
  settings.Drawings = {"plan.jww", "Site.JWW"};
  // The name is matched with its extension added: "plan" finds plan.jww, while "site.jww" would
  // become site.jww.JWW and finds nothing. The result has the spelling of the list, so "SITE"
  // gives Site.JWW.
  const struct {
    const char* name;
    std::optional<std::string> replaced;
  } cases[] = {{"INDEX", std::nullopt}, {"plan", "plan.jww"}, {"SITE", "Site.JWW"},
               {"site.jww", std::nullopt}, {"pla", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings.Name = c.name;
    EXPECT_EQ(ReplacedDrawing(settings), c.replaced);
  }
}

TEST(SameFolder, TheSameFolderByAnotherWay) {
  test::TempDir dir;
  fs::create_directory(dir.path() / "a");
  fs::create_directory(dir.path() / "b");
  EXPECT_TRUE(SameFolder(dir.path() / "a", dir.path() / "a"));
  // The folders are compared, not the path texts. A missing folder, as in the last check, gives
  // false and no exception.
  EXPECT_TRUE(SameFolder(dir.path() / "a", dir.path() / "b" / ".." / "a"));
  EXPECT_FALSE(SameFolder(dir.path() / "a", dir.path() / "b"));
  EXPECT_FALSE(SameFolder(dir.path() / "a", dir.path() / "missing"));
}

TEST(WriteIndex, WritesAndReportsTheLeftOut) {
  test::TempDir dir;
  IndexSettings settings = SettingsIn(dir, {"a.jww", "b.jww", "c.jww", "d.jww", "e.jww"});
  // Without a ConfirmLeaveOut hook the writing goes on, and the fifth drawing is just reported.
  // The four placed drawings have two texts each, which makes 8.
  const WriteResult result = WriteIndex(settings, {});
  ASSERT_EQ(result.Result, Outcome::Written);
  EXPECT_EQ(result.Cause, Failure::None);
  EXPECT_EQ(result.Path, dir.path() / "INDEX.JWW");
  EXPECT_EQ(result.LeftOut, Names{"e.jww"});
  EXPECT_EQ(result.Document.Texts.size(), 8u);
  const test::ReadDrawing read = test::ReadJww(test::ReadFileBytes(result.Path));
  EXPECT_EQ(read.version, 700);
  EXPECT_EQ(read.entities.size(), 8u);
}

TEST(WriteIndex, AnExistingIndexIsReplacedOnlyOnYes) {
  test::TempDir dir;
  const IndexSettings settings = SettingsIn(dir, {"a.jww"});
  test::WriteFileBytes(dir.path() / "INDEX.JWW", "old");

  int asked = 0;
  WriteHooks no;
  // The comma operator counts the question first and then returns the answer.
  no.ConfirmReplace = [&] { return ++asked, false; };
  EXPECT_EQ(WriteIndex(settings, no).Result, Outcome::Declined);
  // A missing ConfirmReplace counts as No, unlike a missing ConfirmLeaveOut, which does not stop
  // the writing.
  EXPECT_EQ(WriteIndex(settings, {}).Result, Outcome::Declined) << "nobody to ask: No";
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "INDEX.JWW"), "old");
  EXPECT_FALSE(fs::exists(dir.path() / "INDEX.BAK"));

  WriteHooks yes;
  yes.ConfirmReplace = [&] { return ++asked, true; };
  EXPECT_EQ(WriteIndex(settings, yes).Result, Outcome::Written);
  // One question from the No run and one from the Yes run; the run with empty hooks had nothing to
  // count.
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "INDEX.BAK"), "old");

  WriteHooks broken;
  // The Yes run left an index, so the question comes up again. A body that just throws would
  // deduce void, hence the written return type. The exception does not leave WriteIndex: it
  // becomes CannotAsk, with its text as the reason.
  broken.ConfirmReplace = []() -> bool { throw std::runtime_error("no terminal"); };
  const WriteResult failed = WriteIndex(settings, broken);
  EXPECT_EQ(failed.Result, Outcome::Failed);
  EXPECT_EQ(failed.Cause, Failure::CannotAsk);
  EXPECT_EQ(failed.Reason, "no terminal");
}

// Left-out drawings are asked about before anything else is asked or
// written; No leaves every file as it was.
TEST(WriteIndex, LeavesDrawingsOutOnlyOnYes) {
  test::TempDir dir;
  const IndexSettings settings = SettingsIn(dir, {"a.jww", "b.jww", "c.jww", "d.jww", "e.jww", "f.jww"});
  test::WriteFileBytes(dir.path() / "INDEX.JWW", "old");

  std::vector<Names> leftOut;
  int replaceAsked = 0;
  WriteHooks hooks;
  hooks.ConfirmReplace = [&] { return ++replaceAsked, true; };
  // The names of each call are kept, so the test sees both what was asked and how often.
  hooks.ConfirmLeaveOut = [&](const Names& names) { return leftOut.push_back(names), false; };
  WriteResult result = WriteIndex(settings, hooks);
  EXPECT_EQ(result.Result, Outcome::Declined);
  EXPECT_EQ(result.Declined, Question::LeaveOut);
  EXPECT_EQ(leftOut, std::vector<Names>{(Names{"e.jww", "f.jww"})});
  // Zero shows the order of the questions: a No to leaving out ends the run before the replace
  // question, although an index exists.
  EXPECT_EQ(replaceAsked, 0);
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "INDEX.JWW"), "old");

  hooks.ConfirmLeaveOut = [&](const Names& names) { return leftOut.push_back(names), true; };
  result = WriteIndex(settings, hooks);
  EXPECT_EQ(result.Result, Outcome::Written);
  EXPECT_EQ(result.LeftOut, (Names{"e.jww", "f.jww"}));
  EXPECT_EQ(replaceAsked, 1);
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "INDEX.BAK"), "old");

  // As many drawings as cells: nothing to ask.
  leftOut.clear();
  // The index from the run before is still there, so the replace question is asked and answered
  // Yes; the leave-out question alone falls away.
  result = WriteIndex(SettingsIn(dir, {"a.jww", "b.jww", "c.jww", "d.jww"}), hooks);
  EXPECT_EQ(result.Result, Outcome::Written);
  EXPECT_TRUE(leftOut.empty());
}

// What a failure leaves behind is what was there before: the message says
// so only for files that existed.
TEST(WriteIndex, ReportsTheEarlierFilesAFailureLeaves) {
  test::TempDir dir;
  IndexSettings settings = SettingsIn(dir, {"a.jww"});
  settings.Version = 500;  // refused by the writer, after the files are looked at
  struct Case {
    bool index, backup;
  };
  // The last case, a backup without an index, shows that the two flags are found independently of
  // each other.
  for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}, Case{false, true}}) {
    SCOPED_TRACE(std::to_string(c.index) + std::to_string(c.backup));
    // fs::remove returns false for a file that is not there, so the first round needs no check,
    // and each round starts with neither file.
    fs::remove(dir.path() / "INDEX.JWW");
    fs::remove(dir.path() / "INDEX.BAK");
    if (c.index) test::WriteFileBytes(dir.path() / "INDEX.JWW", "old");
    if (c.backup) test::WriteFileBytes(dir.path() / "INDEX.BAK", "older");
    WriteHooks yes;
    // Without this Yes, the rounds with an existing index would end as Declined and not get as far
    // as the refused version.
    yes.ConfirmReplace = [] { return true; };
    const WriteResult result = WriteIndex(settings, yes);
    EXPECT_EQ(result.Cause, Failure::DocumentRefused);
    EXPECT_EQ(result.HadIndex, c.index);
    EXPECT_EQ(result.HadBackup, c.backup);
  }
}

TEST(WriteIndex, RefusesToReplaceAListedDrawing) {
  test::TempDir dir;
  test::WriteFileBytes(dir.path() / "plan.jww", "the drawing");
  IndexSettings settings = SettingsIn(dir, {"plan.jww"});
  // PLAN matches plan.jww by ignoring letter case, whether or not the file system does. The
  // refusal holds although the hook answers Yes, and it comes before any backup is made.
  settings.Name = "PLAN";
  WriteHooks yes;
  yes.ConfirmReplace = [] { return true; };
  const WriteResult result = WriteIndex(settings, yes);
  EXPECT_EQ(result.Result, Outcome::Failed);
  EXPECT_EQ(result.Cause, Failure::ReplacesDrawing);
  EXPECT_EQ(result.Drawing, "plan.jww");
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "plan.jww"), "the drawing");
  EXPECT_FALSE(fs::exists(dir.path() / "PLAN.BAK"));
}

TEST(WriteIndex, FailuresBeforeAndWhileWriting) {
  test::TempDir dir;
  IndexSettings settings = SettingsIn(dir, {"a.jww"});
  settings.Name = "a:b";
  WriteResult result = WriteIndex(settings, {});
  EXPECT_EQ(result.Cause, Failure::NameRefused);
  EXPECT_EQ(result.Name, NameProblem::BadCharacter);

  settings.Name = "INDEX";
  settings.Version = 500;  // no such version
  // No index exists in this folder, so empty hooks do not decline and the run gets as far as the
  // writer.
  result = WriteIndex(settings, {});
  EXPECT_EQ(result.Cause, Failure::DocumentRefused);
  EXPECT_FALSE(result.Reason.empty());

  // A valid version again, so that the missing folder is the one cause left for the next failure.
  settings.Version = jww::kVersion700;
  settings.Folder = dir.path() / "missing";
  result = WriteIndex(settings, {});
  EXPECT_EQ(result.Result, Outcome::Failed);
  // Fatal on purpose: File is dereferenced on the next line and is to be read only for this cause.
  ASSERT_EQ(result.Cause, Failure::File);
  EXPECT_EQ(result.File->step, sys::FileError::Step::Create);
  // None of the three failures may leave a file behind, neither an index nor a partly written one.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace zorvik::index
