// Drawings put into the cells of an index drawing: each drawing's sheet fitted
// into the image area the cell grid gave its cell.
#include "index/Embed.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <map>

#include "index/IndexDrawing.hpp"
#include "jww/Driver.hpp"
#include "jww/Writer.hpp"
#include "support/Documents.hpp"
#include "support/JwwReader.hpp"
#include "support/TempDir.hpp"

namespace zorvik::index {
namespace {

TEST(Embed, SheetFitsTheAreaCentredWithItsAspect) {
  struct Case {
    const char* name;
    Area sheet, area;
    double scale, x, y;
  };
  const Case cases[] = {
      {"wide sheet: the width decides", {-150, -50, 300, 100}, {0, 0, 30, 30}, 0.1, 15, 15},
      {"tall sheet: the height decides", {-50, -100, 100, 200}, {10, 20, 100, 40}, 0.2, 60, 40},
      {"sheet off the origin", {0, 0, 100, 100}, {0, 0, 10, 10}, 0.1, 0, 0},
  };
  for (const Case& c : cases) {
    const jww::BlockInsert insert = FitSheet(c.sheet, c.area);
    EXPECT_DOUBLE_EQ(insert.ScaleX, c.scale) << c.name;
    EXPECT_DOUBLE_EQ(insert.ScaleY, c.scale) << c.name;
    EXPECT_DOUBLE_EQ(insert.X, c.x) << c.name;
    EXPECT_DOUBLE_EQ(insert.Y, c.y) << c.name;
  }
  const Area a3 = SheetArea(3);
  EXPECT_EQ(a3.Left, -210);
  EXPECT_EQ(a3.Bottom, -148.5);
  EXPECT_EQ(a3.Width, 420);
  EXPECT_EQ(a3.Height, 297);
}

TEST(Embed, NestedDefinitionsPointAtTheirOwnUnderNewNumbers) {
  // Two drawings on A4, every layer shown: a.jww with one definition, b.jww
  // with "outer" (number 1) inserting "inner" (number 2). In the index a's
  // definitions come first, so b's take other numbers, and its old 2 is a's.
  test::TempDir dir;
  const auto write = [&](const char* name, const std::vector<const char*>& defs) {
    jww::Document doc = test::SizedDocument();
    for (jww::LayerGroup& group : doc.LayerGroups) group.State = 2;
    for (jww::Layer& layer : doc.Layers) layer.State = 2;
    doc.Header.PaperSize = 4;
    jww::BlockInsert insert;
    insert.Attr.PenStyle = insert.Attr.PenColor = 1;
    insert.ScaleX = insert.ScaleY = 1;
    for (std::size_t n = 1; n <= defs.size(); ++n) {
      jww::BlockDefinition& def = test::AddBlockDef(doc, defs[n - 1]);
      def.Number = static_cast<std::int32_t>(n);
      if (n < defs.size()) {
        insert.BlockNumber = def.Number + 1;
        test::AddMember(def, insert);
      } else {
        jww::Line line;
        line.Attr.PenStyle = line.Attr.PenColor = 1;
        line.EndX = 10;
        test::AddMember(def, line);
      }
    }
    insert.BlockNumber = 1;
    test::AddEntity(doc, insert);
    std::string error;
    ASSERT_TRUE(jww::WriteJwwFile(doc, dir.path() / name, jww::kVersion700, &error)) << error;
  };
  write("a.jww", {"part"});
  write("b.jww", {"outer", "inner"});

  IndexSettings settings;
  settings.Folder = dir.path();
  settings.Drawings = {"a.jww", "b.jww"};
  settings.Grid.Columns = 2;
  settings.Embed = true;
  const WriteOutcome outcome = WriteIndex(settings, {});
  const auto* written = std::get_if<Written>(&outcome);
  ASSERT_NE(written, nullptr);
  ASSERT_EQ(written->Sheets.size(), 1u);
  const IndexBuild& build = written->Sheets[0].Build;
  ASSERT_TRUE(build.NotEmbedded.empty()) << build.NotEmbedded[0].Cause.index();

  const test::ReadDrawing index = test::ReadJww(test::ReadFileBytes(written->Sheets[0].Path));
  std::map<std::int32_t, std::string> names;
  for (const test::ReadBlockDef& def : index.blockDefs) names[def.Number] = def.Name;
  const auto inserted = [&](const char* name) {
    for (const test::ReadBlockDef& def : index.blockDefs)
      if (def.Name == name) return names[std::get<jww::BlockInsert>(def.members.at(0).record).BlockNumber];
    return std::string("no definition ") + name;
  };
  EXPECT_EQ(inserted("b.jww"), "outer");
  EXPECT_EQ(inserted("outer"), "inner");
}

void WriteFan(const std::filesystem::path& path, int lines, int inserts, int broken = 0) {
  ASSERT_EQ(test::WriteFan(path, lines, inserts, broken), "");
}

TEST(Embed, TheWholeIndexKeepsWithinWhatZorvikReadsAndDraws) {
  test::TempDir dir;
  // 1,000 inserts of 6,000 lines stand for 6,001,001 entities: one such
  // drawing fits the budget of ten million, a second does not, a small
  // third still does.
  WriteFan(dir.path() / "a.jww", 6'000, 1'000);
  WriteFan(dir.path() / "b.jww", 6'000, 1'000);
  WriteFan(dir.path() / "c.jww", 10, 10, 2);
  jww::Document index = test::SizedDocument();
  std::vector<Cell> cells;
  for (const char* name : {"a.jww", "b.jww", "c.jww"}) cells.push_back({name, {}, {}, {0, 0, 100, 100}});
  const Embedded embedded = EmbedDrawings(index, cells, dir.path(), {});
  ASSERT_EQ(embedded.KeptReference.size(), 1u);
  EXPECT_EQ(embedded.KeptReference[0].Drawing, "b.jww");
  const auto* entities = std::get_if<IndexTooManyEntities>(&embedded.KeptReference[0].Cause);
  ASSERT_TRUE(entities);
  EXPECT_EQ(entities->Limit, 10'000'000u);
  // The lines that are not numbers go alone, and are counted.
  ASSERT_EQ(embedded.Partly.size(), 1u);
  EXPECT_EQ(embedded.Partly[0].Drawing, "c.jww");
  EXPECT_EQ(embedded.Partly[0].LeftOut, 2u);

  // The bytes: each of a and b takes some 300 KB in the file; with room for
  // the index's own megabyte and 400 KB, b no longer fits, and c does.
  jww::Document small = test::SizedDocument();
  WriteFan(dir.path() / "a.jww", 6'000, 1);
  WriteFan(dir.path() / "b.jww", 6'000, 1);
  const Embedded bytes = EmbedDrawings(small, cells, dir.path(), {}, jww::kVersion700, (1u << 20) + 400'000);
  ASSERT_EQ(bytes.KeptReference.size(), 1u);
  EXPECT_EQ(bytes.KeptReference[0].Drawing, "b.jww");
  const auto* tooLarge = std::get_if<IndexTooLarge>(&bytes.KeptReference[0].Cause);
  ASSERT_TRUE(tooLarge);
  EXPECT_EQ(tooLarge->Limit, (1u << 20) + 400'000);
  // The file written is no larger than the estimate allowed for.
  jww::MemorySink sink;
  jww::WriteJwwStream(small, sink, jww::kVersion700);
  EXPECT_GT(sink.bytes.size(), 300'000u);
  EXPECT_LE(sink.bytes.size(), (1u << 20) + 400'000);
}

// The drawings are read ahead of the cell the index takes: what the index
// holds, and what the hooks hear, is still in cell order, the budget decided
// drawing after drawing. Twelve cells: drawings that fit, one missing, one
// that is no drawing, one past the byte limit.
TEST(Embed, CellsTakenInOrderWhileTheNextAreRead) {
  test::TempDir dir;
  for (int k = 0; k < 9; ++k) WriteFan(dir.path() / ("d" + std::to_string(k) + ".jww"), 10 + k, 1);
  WriteFan(dir.path() / "big.jww", 60'000, 1);
  test::WriteFileBytes(dir.path() / "junk.jww", "not a drawing");
  const std::vector<std::string> order = {"d0.jww", "d1.jww",   "missing.jww", "d2.jww", "d3.jww", "junk.jww",
                                          "d4.jww", "big.jww",  "d5.jww",      "d6.jww", "d7.jww", "d8.jww"};
  std::vector<Cell> cells;
  for (const std::string& name : order) cells.push_back({name, {}, {}, {0, 0, 100, 100}});
  std::vector<std::string> heard;
  const EmbedHooks hooks{
      .Progress = [&](std::size_t n, std::size_t total) { heard.push_back(std::to_string(n) + "/" + std::to_string(total)); },
      .Failed = [&](const NotEmbedded& why) { heard.push_back("failed " + why.Drawing); },
      .Taken = {}};
  jww::Document index = test::SizedDocument();
  const Embedded embedded = EmbedDrawings(index, cells, dir.path(), hooks, jww::kVersion700, (1u << 20) + 400'000);
  const std::vector<std::string> expected = {"1/12", "2/12", "3/12", "failed missing.jww", "4/12", "5/12", "6/12",
                                             "failed junk.jww", "7/12", "8/12", "failed big.jww", "9/12", "10/12",
                                             "11/12", "12/12"};
  EXPECT_EQ(heard, expected);
  ASSERT_EQ(embedded.KeptReference.size(), 3u);
  EXPECT_NE(std::get_if<IndexTooLarge>(&embedded.KeptReference[2].Cause), nullptr);
  // Each drawing's own definition, then its cell's, in cell order.
  std::vector<std::string> defined;
  for (const jww::BlockDefinition& def : index.BlockDefs)
    if (def.Name != "fan") defined.push_back(def.Name);
  EXPECT_EQ(defined, (std::vector<std::string>{"d0.jww", "d1.jww", "d2.jww", "d3.jww", "d4.jww", "d5.jww", "d6.jww",
                                               "d7.jww", "d8.jww"}));
  for (std::size_t j = 0; j + 1 < index.BlockDefs.size(); j += 2) {
    EXPECT_EQ(index.BlockDefs[j].Name, "fan");
    EXPECT_EQ(index.BlockDefs[j].EntityCount, 10 + static_cast<std::int32_t>(j / 2)) << "the drawing's own lines";
  }

  // A hook that raises ends the embedding there, with the drawings read
  // ahead of it dropped.
  jww::Document again = test::SizedDocument();
  std::size_t progressed = 0;
  const EmbedHooks raising{.Progress = [&](std::size_t n, std::size_t) {
    progressed = n;
    if (n == 5) throw std::runtime_error("stop at 5");
  }, .Failed = {}, .Taken = {}};
  EXPECT_THROW(EmbedDrawings(again, cells, dir.path(), raising), std::runtime_error);
  EXPECT_EQ(progressed, 5u);
}

}  // namespace
}  // namespace zorvik::index
