// The grid chosen for the drawings, and the drawings' sheets it is chosen for.
#include "index/ChosenGrid.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "index/Embed.hpp"
#include "support/Documents.hpp"
#include "support/TempDir.hpp"

namespace zorvik::index {

// Failures name the grid as columns x rows.
void PrintTo(const Grid& grid, std::ostream* out) { *out << grid.Columns << "x" << grid.Rows; }

namespace {
namespace fs = std::filesystem;

// A1, the sheet of a drawing without a paper choice, and the same turned on
// its side.
const Area kLandscape = SheetArea(1);
const Area kPortrait{-kLandscape.Height / 2, -kLandscape.Width / 2, kLandscape.Height, kLandscape.Width};

IndexSettings On(const char* paper) {
  IndexSettings settings;
  settings.Paper = *PaperNamed(paper);
  return settings;
}

TEST(ChooseGrid, TheGridInWhichTheDrawingsComeOutLargest) {
  const struct {
    const char* paper;
    std::size_t drawings;
    bool portrait;  // the drawings' sheets
    Grid grid;
  } cases[] = {
      // One drawing has the whole sheet.
      {"A0L", 1, false, {1, 1}},
      {"A0P", 1, true, {1, 1}},
      // Two landscape drawings stand side by side on landscape paper, one
      // above the other on portrait paper; 1x3 would fit them as large, with
      // an empty cell.
      {"A0L", 2, false, {2, 1}},
      {"A0P", 2, false, {1, 2}},
      {"A0P", 2, true, {2, 1}},
      // Five take the six cells six take.
      {"A0L", 5, false, {3, 2}},
      {"A0L", 6, false, {3, 2}},
      {"A0P", 5, false, {2, 3}},
      {"A0P", 6, true, {3, 2}},
      // Eleven and twelve: the cells follow the drawings' shape.
      {"A0L", 11, false, {4, 3}},
      {"A0L", 12, false, {4, 3}},
      {"A0L", 11, true, {6, 2}},
      {"A0P", 11, false, {3, 4}},
      {"A0P", 12, true, {4, 3}},
      {"A4L", 11, true, {6, 2}},
      {"A0L", 30, false, {6, 5}},
      {"A0L", 30, true, {8, 4}},
      {"A0P", 30, false, {4, 8}},
      // The largest grid, full; and for more drawings than it holds.
      {"A0L", 400, false, {20, 20}},
      {"A0P", 400, true, {20, 20}},
      {"A0L", 401, false, {20, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.paper) + ", " + std::to_string(c.drawings) + (c.portrait ? " portrait" : " landscape"));
    const Grid grid = ChooseGrid(On(c.paper), std::vector<Area>(c.drawings, c.portrait ? kPortrait : kLandscape));
    EXPECT_EQ(grid.Columns, c.grid.Columns);
    EXPECT_EQ(grid.Rows, c.grid.Rows);
  }
  EXPECT_EQ(ChooseGrid(On("A0L"), {}), (Grid{1, 1})) << "no drawing";
}

// Drawings of different shapes: the grid in which the one that comes out
// smallest is largest. On A0 portrait a landscape and a portrait drawing
// side by side come out at 0.50 and 0.70 of their size, one above the other
// at 0.98 and 0.70.
TEST(ChooseGrid, TheSmallestDrawingDecides) {
  EXPECT_EQ(ChooseGrid(On("A0P"), {kLandscape, kPortrait}), (Grid{1, 2}));
  // Three in a row on A0 landscape would give two portrait drawings 0.66 and
  // a landscape one 0.47, more in all than the 0.49, 0.49 and 0.69 of a 2x2
  // grid, but less to the one that decides.
  EXPECT_EQ(ChooseGrid(On("A0L"), {kPortrait, kPortrait, kLandscape}), (Grid{2, 2}));
  // A small sheet among large ones comes out larger than they do.
  std::vector<Area> sheets(11, kLandscape);
  sheets[0] = SheetArea(4);
  EXPECT_EQ(ChooseGrid(On("A0L"), sheets), (Grid{4, 3}));
}

// A large sheet and a small one of the other shape: the small one comes out
// largest in any grid, and the grid that suits it is not the one chosen. On
// A0 portrait an A1 landscape and an A4 portrait drawing come out at 0.99
// and 1.97 of their size one above the other, at 0.50 and 1.98 side by side;
// on A0 landscape two A1 landscape drawings and an A4 portrait one at 0.69
// and 1.39 in 2x2, at 0.47 and 1.87 in a row.
TEST(ChooseGrid, TheSmallestScaleDecidesNotTheLargest) {
  const Area a4 = SheetArea(4);
  const Area a4Portrait{-a4.Height / 2, -a4.Width / 2, a4.Height, a4.Width};
  EXPECT_EQ(ChooseGrid(On("A0P"), {kLandscape, a4Portrait}), (Grid{1, 2}));
  EXPECT_EQ(ChooseGrid(On("A0L"), {kLandscape, kLandscape, a4Portrait}), (Grid{2, 2}));
}

// Grids whose cells are as large, the drawings' sheets alike but for one
// small one: the cells' image areas differ by rounding alone from column to
// column and row to row, and the one that decides is then a tie, wherever the
// small drawing stands. On A5 landscape the height of five rows decides for
// five columns and for six: 5x5 leaves no cell empty, 6x5 five.
TEST(ChooseGrid, ScalesEqualUpToRoundingAreATieInEveryOrder) {
  for (std::size_t at = 0; at < 25; ++at) {
    SCOPED_TRACE("the A2 drawing at " + std::to_string(at));
    std::vector<Area> sheets(25, kLandscape);
    sheets[at] = SheetArea(2);
    EXPECT_EQ(ChooseGrid(On("A5L"), sheets), (Grid{5, 5}));
  }
}

void WriteDrawing(const fs::path& path, std::int32_t paperCode) {
  jww::Document doc = test::SizedDocument();
  doc.Header.PaperSize = paperCode;
  std::string error;
  ASSERT_TRUE(jww::WriteJwwFile(doc, path, jww::kVersion700, &error)) << error;
}

// The sheets come from the headers alone; anything that is not a drawing's
// header counts as a drawing without a paper choice.
TEST(DrawingSheets, TheHeadersPaperOrA1) {
  test::TempDir dir;
  WriteDrawing(dir.path() / "a3.jww", 3);
  WriteDrawing(dir.path() / "a0.jww", 0);
  std::ofstream(dir.path() / "text.jww") << "not a drawing";
  // A memo longer than any drawing's: the paper code lies beyond what is read.
  {
    std::ofstream long_memo(dir.path() / "memo.jww", std::ios::binary);
    long_memo << "JwwData.";
    const std::uint32_t version = 700, length = 70000;
    long_memo.write(reinterpret_cast<const char*>(&version), 4);
    long_memo.write("\xFF\xFF\xFF", 3);
    long_memo.write(reinterpret_cast<const char*>(&length), 4);
    long_memo << std::string(length, 'x');
    const std::int32_t code = 3;
    long_memo.write(reinterpret_cast<const char*>(&code), 4);
  }
  fs::create_directory(dir.path() / "folder.jww");
  const std::vector<Area> sheets =
      DrawingSheets(dir.path(), {"a3.jww", "a0.jww", "text.jww", "memo.jww", "folder.jww", "missing.jww"});
  ASSERT_EQ(sheets.size(), 6u);
  const double widths[] = {420, 1189, 841, 841, 841, 841};
  for (std::size_t k = 0; k < sheets.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(sheets[k].Width, widths[k]);
  }
}

// Each file is read once while its size and time of writing stay; a file
// rewritten is read again, and one that is not there is tried each time.
TEST(SheetMemory, ReadsAFileAgainOnlyWhenItChanged) {
  test::TempDir dir;
  WriteDrawing(dir.path() / "a.jww", 3);
  WriteDrawing(dir.path() / "b.jww", 0);
  SheetMemory memory;
  const std::vector<std::string> names = {"a.jww", "b.jww", "a.jww", "missing.jww"};
  EXPECT_EQ(memory.Sheets(dir.path(), names).at(0).Width, 420);
  EXPECT_EQ(memory.Reads(), 3u);
  const std::vector<Area> again = memory.Sheets(dir.path(), names);
  EXPECT_EQ(memory.Reads(), 4u);  // the missing one alone
  EXPECT_EQ(again.at(1).Width, 1189);
  EXPECT_EQ(again.at(3).Width, 841);
  fs::remove(dir.path() / "a.jww");
  std::ofstream(dir.path() / "a.jww") << "not a drawing any more";
  const std::vector<Area> changed = memory.Sheets(dir.path(), names);
  EXPECT_EQ(changed.at(0).Width, 841);
  EXPECT_EQ(changed.at(2).Width, 841);
  EXPECT_EQ(memory.Reads(), 6u);
}

TEST(ChooseGridFor, ReadsTheDrawingsSheets) {
  test::TempDir dir;
  IndexSettings settings = On("A0L");
  settings.Folder = dir.path();
  for (int k = 0; k < 3; ++k) {
    settings.Drawings.push_back("d" + std::to_string(k) + ".jww");
    WriteDrawing(dir.path() / settings.Drawings.back(), 4);
  }
  EXPECT_EQ(ChooseGridFor(settings), ChooseGrid(settings, std::vector<Area>(3, SheetArea(4))));
  // Beyond the largest grid nothing is read: these drawings are not there.
  settings.Drawings.assign(401, "missing.jww");
  EXPECT_EQ(ChooseGridFor(settings), (Grid{20, 20}));
}

}  // namespace
}  // namespace zorvik::index
