// The one step that writes an index drawing, and the checks before it.
#include "index/IndexDrawing.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/FaultyFiles.hpp"
#include "support/JwwReader.hpp"
#include "support/TempDir.hpp"

namespace zorvik::index {
namespace {
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

IndexSettings SettingsIn(const test::TempDir& dir, Names drawings) {
  IndexSettings settings;
  settings.Folder = dir.path();
  settings.Drawings = std::move(drawings);
  settings.Paper = *PaperNamed("A4L");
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
  EXPECT_EQ(LeftOutDrawings(settings), (Names{"c.jww", "d.jww"}));
}

TEST(ReplacedDrawing, TheIndexNamedAsAListedDrawingInAnyLetterCase) {
  IndexSettings settings;
  settings.Drawings = {"plan.jww", "Site.JWW"};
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
  EXPECT_TRUE(SameFolder(dir.path() / "a", dir.path() / "b" / ".." / "a"));
  EXPECT_FALSE(SameFolder(dir.path() / "a", dir.path() / "b"));
  EXPECT_FALSE(SameFolder(dir.path() / "a", dir.path() / "missing"));
}

// The case an outcome holds, failing the test when it holds another.
template <class Case>
Case As(WriteOutcome outcome) {
  Case* c = std::get_if<Case>(&outcome);
  if (!c) throw std::runtime_error("the outcome is case " + std::to_string(outcome.index()));
  return std::move(*c);
}

TEST(WriteIndex, WritesAndReportsTheLeftOut) {
  test::TempDir dir;
  IndexSettings settings = SettingsIn(dir, {"a.jww", "b.jww", "c.jww", "d.jww", "e.jww"});
  const WriteOutcome outcome = WriteIndex(settings, {});
  const Written written = As<Written>(outcome);
  EXPECT_EQ(written.Path, dir.path() / "INDEX.JWW");
  EXPECT_EQ(written.LeftOut, Names{"e.jww"});
  EXPECT_EQ(written.Document.Texts.size(), 8u);
  EXPECT_EQ(written.Build.Sheet.Width, 297.0);
  EXPECT_EQ(written.Build.Sheet.Bottom, -105.0);
  const test::ReadDrawing read = test::ReadJww(test::ReadFileBytes(written.Path));
  EXPECT_EQ(read.version, 700);
  EXPECT_EQ(read.entities.size(), 8u);
}

TEST(WriteIndex, AnExistingIndexIsReplacedOnlyOnYes) {
  test::TempDir dir;
  const IndexSettings settings = SettingsIn(dir, {"a.jww"});
  test::WriteFileBytes(dir.path() / "INDEX.JWW", "old");

  int asked = 0;
  WriteHooks no;
  no.ConfirmReplace = [&] { return ++asked, false; };
  EXPECT_EQ(As<Declined>(WriteIndex(settings, no)).Answered, Question::Replace);
  EXPECT_EQ(As<Declined>(WriteIndex(settings, {})).Answered, Question::Replace) << "nobody to ask: No";
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "INDEX.JWW"), "old");
  EXPECT_FALSE(fs::exists(dir.path() / "INDEX.BAK"));

  WriteHooks yes;
  yes.ConfirmReplace = [&] { return ++asked, true; };
  As<Written>(WriteIndex(settings, yes));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "INDEX.BAK"), "old");

  WriteHooks broken;
  broken.ConfirmReplace = []() -> bool { throw std::runtime_error("no terminal"); };
  EXPECT_EQ(As<CannotAsk>(WriteIndex(settings, broken)).Reason, "no terminal");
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
  hooks.ConfirmLeaveOut = [&](const Names& names) { return leftOut.push_back(names), false; };
  EXPECT_EQ(As<Declined>(WriteIndex(settings, hooks)).Answered, Question::LeaveOut);
  EXPECT_EQ(leftOut, std::vector<Names>{(Names{"e.jww", "f.jww"})});
  EXPECT_EQ(replaceAsked, 0);
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "INDEX.JWW"), "old");

  hooks.ConfirmLeaveOut = [&](const Names& names) { return leftOut.push_back(names), true; };
  EXPECT_EQ(As<Written>(WriteIndex(settings, hooks)).LeftOut, (Names{"e.jww", "f.jww"}));
  EXPECT_EQ(replaceAsked, 1);
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "INDEX.BAK"), "old");

  // As many drawings as cells: nothing to ask.
  leftOut.clear();
  As<Written>(WriteIndex(SettingsIn(dir, {"a.jww", "b.jww", "c.jww", "d.jww"}), hooks));
  EXPECT_TRUE(leftOut.empty());
}

// What a failure leaves behind is what was there before: the message says
// so only for files that existed.
TEST(WriteIndex, ReportsTheEarlierFilesAFailureLeaves) {
  test::TempDir dir;
  const IndexSettings settings = SettingsIn(dir, {"a.jww"});
  struct Case {
    bool index, backup;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}, Case{false, true}}) {
    SCOPED_TRACE(std::to_string(c.index) + std::to_string(c.backup));
    fs::remove(dir.path() / "INDEX.JWW");
    fs::remove(dir.path() / "INDEX.BAK");
    if (c.index) test::WriteFileBytes(dir.path() / "INDEX.JWW", "old");
    if (c.backup) test::WriteFileBytes(dir.path() / "INDEX.BAK", "older");
    test::FaultyFiles full(test::FaultyFiles::Fault::Write);
    WriteHooks yes;
    yes.ConfirmReplace = [] { return true; };
    yes.Files = &full;
    const FileFailed failed = As<FileFailed>(WriteIndex(settings, yes));
    EXPECT_EQ(failed.Error.step, sys::FileError::Step::Write);
    EXPECT_EQ(failed.HadIndex, c.index);
    EXPECT_EQ(failed.HadBackup, c.backup);
  }
}

TEST(WriteIndex, RefusesToReplaceAListedDrawing) {
  test::TempDir dir;
  test::WriteFileBytes(dir.path() / "plan.jww", "the drawing");
  IndexSettings settings = SettingsIn(dir, {"plan.jww"});
  settings.Name = "PLAN";
  WriteHooks yes;
  yes.ConfirmReplace = [] { return true; };
  const NameRefused refused = As<NameRefused>(WriteIndex(settings, yes));
  EXPECT_EQ(std::get<ReplacesDrawing>(refused.Why).Drawing, "plan.jww");
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "plan.jww"), "the drawing");
  EXPECT_FALSE(fs::exists(dir.path() / "PLAN.BAK"));
}

TEST(WriteIndex, FailuresBeforeAndWhileWriting) {
  test::TempDir dir;
  IndexSettings settings = SettingsIn(dir, {"a.jww"});
  settings.Name = "a:b";
  EXPECT_EQ(std::get<NameProblem>(As<NameRefused>(WriteIndex(settings, {})).Why), NameProblem::BadCharacter);
  settings.Name = "索引\xF0\x9F\x8F\xA0";  // 索引🏠
  EXPECT_EQ(std::get<NotShiftJis>(As<NameRefused>(WriteIndex(settings, {})).Why).Character, "\xF0\x9F\x8F\xA0");
  settings.Name = "\xE3\x80\x80";  // a full-width blank
  EXPECT_EQ(std::get<NameProblem>(As<NameRefused>(WriteIndex(settings, {})).Why), NameProblem::Blank);

  settings.Name = "INDEX";
  settings.Version = 500;  // no such version
  const DocumentRefused refused = As<DocumentRefused>(WriteIndex(settings, {}));
  EXPECT_FALSE(refused.Reason.empty());
  EXPECT_EQ(refused.Path, dir.path() / "INDEX.JWW");

  settings.Version = jww::kVersion700;
  settings.Folder = dir.path() / "missing";
  EXPECT_EQ(As<FileFailed>(WriteIndex(settings, {})).Error.step, sys::FileError::Step::Create);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace zorvik::index
