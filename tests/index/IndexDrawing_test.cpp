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

// Settings for one sheet of 2 x 2 cells, so a fifth drawing is the first without a cell. Name and
// version keep their defaults, and the tests count on those being INDEX and 7.00. The listed
// drawings need not exist, as the index here only refers to them by name.
IndexSettings SettingsIn(const test::TempDir& dir, Names drawings) {
  IndexSettings settings;
  settings.Folder = dir.path();
  settings.Drawings = std::move(drawings);
  settings.Paper = *PaperNamed("A4L");
  settings.Grid = {2, 2};
  return settings;
}

// 2 x 1 makes two cells: two drawings just fill them, and of four the last two are left out, in
// list order.
TEST(LeftOutDrawings, ThoseBeyondTheCells) {
  IndexSettings settings;
  settings.Grid = {2, 1};
  settings.Drawings = {"a.jww", "b.jww"};
  EXPECT_EQ(LeftOutDrawings(settings), Names{});
  settings.Drawings = {"a.jww", "b.jww", "c.jww", "d.jww"};
  EXPECT_EQ(LeftOutDrawings(settings), (Names{"c.jww", "d.jww"}));
}

// The index name with its extension is compared as a whole: "pla" is no match for plan.jww, and
// "site.jww" would become site.jww.JWW. The answer is spelled as in the list, not as in the index
// name.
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

// The paths are compared by the folder they lead to, not by their text, so b/../a is a. A folder
// that is missing gives false rather than an exception.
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
  // An ASSERT macro cannot be used in a function that returns a value, so this throws, which
  // GoogleTest reports as a failure of the running test.
  if (!c) throw std::runtime_error("the outcome is case " + std::to_string(outcome.index()));
  // The outcome was taken by value, so moving out of it leaves a caller's own outcome whole.
  return std::move(*c);
}

TEST(WriteIndex, WritesAndReportsTheLeftOut) {
  test::TempDir dir;
  IndexSettings settings = SettingsIn(dir, {"a.jww", "b.jww", "c.jww", "d.jww", "e.jww"});
  // Without a hook to ask, the fifth drawing is left out and reported. A missing hook for
  // replacing a file means No instead, as the next test shows.
  const WriteOutcome outcome = WriteIndex(settings, {});
  const Written written = As<Written>(outcome);
  ASSERT_EQ(written.Sheets.size(), 1u);
  EXPECT_EQ(written.Sheets[0].Path, dir.path() / "INDEX.JWW");
  EXPECT_EQ(written.LeftOut, Names{"e.jww"});
  EXPECT_EQ(written.Sheets[0].Build.Sheet.Width, 297.0);
  // The sheet is centred on the origin, so its bottom is half of 210 below it.
  EXPECT_EQ(written.Sheets[0].Build.Sheet.Bottom, -105.0);
  const test::ReadDrawing read = test::ReadJww(test::ReadFileBytes(written.Sheets[0].Path));
  EXPECT_EQ(read.version, 700);
  // Four cells with two texts each, the label and the reference.
  EXPECT_EQ(read.entities.size(), 8u);
}

TEST(WriteIndex, AnExistingIndexIsReplacedOnlyOnYes) {
  test::TempDir dir;
  const IndexSettings settings = SettingsIn(dir, {"a.jww"});
  test::WriteFileBytes(dir.path() / "INDEX.JWW", "old");

  int asked = 0;
  WriteHooks no;
  // The comma counts the question, then gives the answer.
  no.ConfirmReplace = [&] { return ++asked, false; };
  EXPECT_EQ(As<Declined>(WriteIndex(settings, no)).Answered, Question::Replace);
  EXPECT_EQ(As<Declined>(WriteIndex(settings, {})).Answered, Question::Replace) << "nobody to ask: No";
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "INDEX.JWW"), "old");
  EXPECT_FALSE(fs::exists(dir.path() / "INDEX.BAK"));

  WriteHooks yes;
  yes.ConfirmReplace = [&] { return ++asked, true; };
  // The result is not needed, but As throws unless the index was written, so the call is itself a
  // check.
  As<Written>(WriteIndex(settings, yes));
  // Once for the No and once for the Yes; the run without a hook had nothing to count.
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "INDEX.BAK"), "old");

  // The index just written is there now, so the question comes up again. An exception from the
  // hook comes back as an outcome holding its message and does not leave WriteIndex.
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
  // The hook would have said yes, so a count of zero shows that the No to leaving drawings out
  // ended the run before the existing index was asked about.
  EXPECT_EQ(replaceAsked, 0);
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "INDEX.JWW"), "old");

  hooks.ConfirmLeaveOut = [&](const Names& names) { return leftOut.push_back(names), true; };
  EXPECT_EQ(As<Written>(WriteIndex(settings, hooks)).LeftOut, (Names{"e.jww", "f.jww"}));
  EXPECT_EQ(replaceAsked, 1);
  // The backup holds the first content because the declined run wrote nothing; had it written, its
  // own index would be here.
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "INDEX.BAK"), "old");

  // As many drawings as cells: nothing to ask.
  leftOut.clear();
  // Four drawings for four cells. The index from the run before is still there, so the replace
  // hook has to stay set for this to be written.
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
  // An index and a backup can each be there without the other, so all four pairs are tried and the
  // two flags must not be derived from one another.
  for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}, Case{false, true}}) {
    SCOPED_TRACE(std::to_string(c.index) + std::to_string(c.backup));
    // Each round starts from an empty place, or files of the round before would set the flags.
    // Removing a file that is not there is no error.
    fs::remove(dir.path() / "INDEX.JWW");
    fs::remove(dir.path() / "INDEX.BAK");
    if (c.index) test::WriteFileBytes(dir.path() / "INDEX.JWW", "old");
    if (c.backup) test::WriteFileBytes(dir.path() / "INDEX.BAK", "older");
    test::FaultyFiles full(test::FaultyFiles::Fault::Write);
    WriteHooks yes;
    yes.ConfirmReplace = [] { return true; };
    // The hooks hold only a pointer, so the file steps must outlive the call.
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
  // PLAN gives PLAN.JWW, which is plan.jww where letter case does not count in file names. The
  // match is made against the list, so it is refused on other file systems too.
  settings.Name = "PLAN";
  WriteHooks yes;
  // The Yes is there to show that no answer overrides this refusal.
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
  // The first two characters pass; the refusal names the one that does not, as its whole four
  // UTF-8 bytes and not a single byte.
  EXPECT_EQ(std::get<NotShiftJis>(As<NameRefused>(WriteIndex(settings, {})).Why).Character, "\xF0\x9F\x8F\xA0");
  settings.Name = "\xE3\x80\x80";  // a full-width blank
  // This blank does exist in Shift-JIS, so it is refused for being blank and not for its encoding.
  EXPECT_EQ(std::get<NameProblem>(As<NameRefused>(WriteIndex(settings, {})).Why), NameProblem::Blank);

  settings.Name = "INDEX";
  settings.Version = 500;  // no such version
  const DocumentRefused refused = As<DocumentRefused>(WriteIndex(settings, {}));
  EXPECT_FALSE(refused.Reason.empty());
  EXPECT_EQ(refused.Path, dir.path() / "INDEX.JWW");

  // The version is put right again, so that the missing folder is the only thing left to fail.
  settings.Version = jww::kVersion700;
  settings.Folder = dir.path() / "missing";
  EXPECT_EQ(As<FileFailed>(WriteIndex(settings, {})).Error.step, sys::FileError::Step::Create);
  // No run above left a file behind, not even a temporary one, and the missing folder was not
  // created.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The labels of a sheet on disk, read back with the test reader, in cell order.
Names LabelsOn(const fs::path& sheet) {
  const test::ReadDrawing drawing = test::ReadJww(test::ReadFileBytes(sheet));
  Names labels;
  // Entities come in cell order, label before reference. A text starting with "^@" is a reference
  // and is skipped, which leaves one name for each cell filled.
  for (const test::ReadObject& object : drawing.entities)
    if (const auto* text = std::get_if<jww::Text>(&object.record); text && !text->Text.starts_with("^@"))
      labels.push_back(text->Text);
  return labels;
}

// Both ends are included, and a range from 1 to 0 gives an empty list, which the case of no
// drawings uses.
Names Numbered(std::size_t from, std::size_t to) {
  Names names;
  for (std::size_t k = from; k <= to; ++k) names.push_back("d" + std::to_string(k) + ".jww");
  return names;
}

TEST(SheetSettings, AGridsWorthASheetInListOrder) {
  IndexSettings settings;
  settings.Grid = {4, 3};
  const struct {
    // Twelve cells a sheet, rounded up: 13 drawings need 2 sheets and 30 need 3. No drawings still
    // make one sheet.
    std::size_t drawings, sheets;
  } counts[] = {{0, 1}, {1, 1}, {12, 1}, {13, 2}, {24, 2}, {30, 3}};
  for (const auto& c : counts) {
    settings.Drawings = Numbered(1, c.drawings);
    EXPECT_EQ(SheetCount(settings), c.sheets) << c.drawings << " drawings";
  }
  settings.Drawings = Numbered(1, 30);
  // Sheets are counted from 1, and the first keeps the plain name with no number.
  EXPECT_EQ(SheetSettings(settings, 1).Name, "INDEX");
  EXPECT_EQ(SheetSettings(settings, 1).Drawings, Numbered(1, 12));
  EXPECT_EQ(SheetSettings(settings, 3).Name, "INDEX-3");
  // Two full sheets take 24 drawings, so the third starts at 25 and holds the six that remain.
  EXPECT_EQ(SheetSettings(settings, 3).Drawings, Numbered(25, 30));
  EXPECT_EQ(SheetSettings(settings, 3).Grid, (Grid{4, 3}));
}

// A grid with a side below 1 has no cells: every drawing is left out, on one
// sheet that keeps them all.
TEST(SheetSettings, AGridWithoutCells) {
  // The last grid is the trap: -1 times -1 is 1, so the sides must be checked before they are
  // multiplied.
  for (const Grid grid : {Grid{0, 3}, Grid{3, 0}, Grid{-1, -1}}) {
    SCOPED_TRACE(std::to_string(grid.Columns) + "x" + std::to_string(grid.Rows));
    EXPECT_FALSE(grid.HasCells());
    EXPECT_EQ(grid.Cells(), 0u);
    IndexSettings settings;
    settings.Grid = grid;
    settings.Drawings = Numbered(1, 5);
    EXPECT_EQ(LeftOutDrawings(settings), Numbered(1, 5));
    // With zero cells a sheet there is nothing to divide by, so the count is fixed at one.
    EXPECT_EQ(SheetCount(settings), 1u);
    EXPECT_EQ(SheetSettings(settings, 1).Drawings, Numbered(1, 5));
  }
  EXPECT_EQ((Grid{20, 20}).Cells(), 400u);
  EXPECT_EQ((Grid{1, 1}).Cells(), 1u);
}

// 30 drawings on a 4x3 grid: three sheets whose cells hold the drawings in
// order, each with its own backup of what was there.
TEST(WriteIndex, FurtherSheetsOnThatAnswer) {
  test::TempDir dir;
  IndexSettings settings = SettingsIn(dir, Numbered(1, 30));
  settings.Grid = {4, 3};
  // Only the second sheet has an earlier file, so only it may leave a backup.
  test::WriteFileBytes(dir.path() / "INDEX-2.JWW", "old second");

  std::vector<Names> leftOut;
  std::vector<std::vector<fs::path>> asked;
  WriteHooks hooks;
  hooks.ConfirmReplace = [] { return true; };
  hooks.ChooseBeyond = [&](const Names& names, const std::vector<fs::path>& further) {
    leftOut.push_back(names);
    asked.push_back(further);
    return Beyond::FurtherSheets;
  };
  const Written written = As<Written>(WriteIndex(settings, hooks));
  EXPECT_EQ(leftOut, std::vector<Names>{Numbered(13, 30)});
  // The hook hears the paths of the sheets after the first, whether or not a file is there yet.
  EXPECT_EQ(asked, (std::vector<std::vector<fs::path>>{{dir.path() / "INDEX-2.JWW", dir.path() / "INDEX-3.JWW"}}));
  EXPECT_TRUE(written.LeftOut.empty());
  ASSERT_EQ(written.Sheets.size(), 3u);
  EXPECT_EQ(written.Sheets[0].Path, dir.path() / "INDEX.JWW");
  EXPECT_EQ(written.Sheets[2].Path, dir.path() / "INDEX-3.JWW");
  EXPECT_EQ(LabelsOn(dir.path() / "INDEX.JWW"), Numbered(1, 12));
  EXPECT_EQ(LabelsOn(dir.path() / "INDEX-2.JWW"), Numbered(13, 24));
  EXPECT_EQ(LabelsOn(dir.path() / "INDEX-3.JWW"), Numbered(25, 30));
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "INDEX-2.BAK"), "old second");
  EXPECT_FALSE(fs::exists(dir.path() / "INDEX-3.BAK"));
  EXPECT_TRUE(written.OlderSheets.empty());

  // A second run with fewer drawings leaves the third sheet as it was, and
  // says so.
  const std::string third = test::ReadFileBytes(dir.path() / "INDEX-3.JWW");
  // One more than a sheet holds: two sheets are written, and INDEX-3.JWW is left from the run
  // before.
  settings.Drawings = Numbered(1, 13);
  const Written again = As<Written>(WriteIndex(settings, hooks));
  EXPECT_EQ(again.Sheets.size(), 2u);
  EXPECT_EQ(again.OlderSheets, std::vector<fs::path>{dir.path() / "INDEX-3.JWW"});
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "INDEX-3.JWW"), third);
  // Leaving drawings out says so too.
  hooks.ChooseBeyond = [](const Names&, const std::vector<fs::path>&) { return Beyond::LeaveOut; };
  const Written one = As<Written>(WriteIndex(settings, hooks));
  EXPECT_EQ(one.LeftOut, Numbered(13, 13));
  EXPECT_EQ(one.Sheets.size(), 1u);
  // Only the first sheet was written this time, so both further ones count as older.
  EXPECT_EQ(one.OlderSheets, (std::vector<fs::path>{dir.path() / "INDEX-2.JWW", dir.path() / "INDEX-3.JWW"}));
}

TEST(WriteIndex, WriteNothingOrARefusedSheetTouchesNothing) {
  test::TempDir dir;
  IndexSettings settings = SettingsIn(dir, Numbered(1, 9));
  WriteHooks hooks;
  hooks.ChooseBeyond = [](const Names&, const std::vector<fs::path>&) { return Beyond::WriteNothing; };
  // Choosing to write nothing is reported like a No to leaving drawings out.
  EXPECT_EQ(As<Declined>(WriteIndex(settings, hooks)).Answered, Question::LeaveOut);
  EXPECT_TRUE(fs::is_empty(dir.path()));

  // The third sheet would be a listed drawing: refused before the first is
  // written.
  settings.Drawings.back() = "index-3.jww";
  hooks.ChooseBeyond = [](const Names&, const std::vector<fs::path>&) { return Beyond::FurtherSheets; };
  const NameRefused refused = As<NameRefused>(WriteIndex(settings, hooks));
  EXPECT_EQ(refused.Sheet, 3u);
  EXPECT_EQ(std::get<ReplacesDrawing>(refused.Why).Drawing, "index-3.jww");
  EXPECT_TRUE(fs::is_empty(dir.path()));
  // A name that fits alone but not with "-3" after it.
  settings.Drawings = Numbered(1, 9);
  // 251 characters and ".JWW" make 255, the usual limit for a file name; a sheet number's two more
  // characters make 257.
  settings.Name = std::string(251, 'N');
  EXPECT_EQ(std::get<NameProblem>(As<NameRefused>(WriteIndex(settings, hooks)).Why), NameProblem::TooLong);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The file steps of the system, the second sheet's replace failing.
class SecondReplaceFails : public sys::FileSystem {
 public:
  // Each sheet takes one call, even where no file stood before, so the second call belongs to
  // INDEX-2.JWW. The other calls do the real work.
  void Replace(const fs::path& target, const fs::path& replacement, const fs::path& backup) override {
    if (++replaces_ == 2) throw sys::FileError(sys::FileError::Step::Replace, target, "the test's fault");
    FileSystem::Replace(target, replacement, backup);
  }

 private:
  // Counts over the object's whole life, so each run that is to fail needs a new one.
  int replaces_ = 0;
};

TEST(WriteIndex, AFailureStopsAtItsSheet) {
  test::TempDir dir;
  const IndexSettings settings = SettingsIn(dir, Numbered(1, 9));
  SecondReplaceFails files;
  WriteHooks hooks;
  hooks.ChooseBeyond = [](const Names&, const std::vector<fs::path>&) { return Beyond::FurtherSheets; };
  hooks.Files = &files;
  const FileFailed failed = As<FileFailed>(WriteIndex(settings, hooks));
  EXPECT_EQ(failed.Error.file, dir.path() / "INDEX-2.JWW");
  // Sheets finished before the failure are kept and reported, not undone.
  EXPECT_EQ(failed.SheetsWritten, std::vector<fs::path>{dir.path() / "INDEX.JWW"});
  EXPECT_EQ(LabelsOn(dir.path() / "INDEX.JWW"), Numbered(1, 4));
  EXPECT_FALSE(fs::exists(dir.path() / "INDEX-2.JWW"));
  // The third sheet is not tried once the second has failed.
  EXPECT_FALSE(fs::exists(dir.path() / "INDEX-3.JWW"));
}

}  // namespace
}  // namespace zorvik::index
