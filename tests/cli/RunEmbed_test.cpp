// zorvik-cli --embed on the example drawings, checked through the test
// reader: one block definition per drawing holding exactly its entities,
// inserted in its cell at the scale that fits the drawing's sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "cli/Picture.hpp"
#include "cli/QuietHost.hpp"
#include "cli/Run.hpp"
#include "jww/Driver.hpp"
#include "support/Documents.hpp"
#include "support/JwwReader.hpp"
#include "support/TempDir.hpp"
#include "text/Encoding.hpp"

namespace zorvik::cli {
namespace {
namespace fs = std::filesystem;

std::string Utf8(const fs::path& path) {
  const std::u8string u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
}

// The examples in cell order, copied into dir.
std::vector<fs::path> CopyExamples(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(ZORVIK_EXAMPLES_DIR)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".jww" && ext != ".JWW") continue;
    // Working on copies keeps the index, which is written beside the drawings, out of the examples
    // folder.
    fs::copy_file(entry.path(), dir / entry.path().filename());
    files.push_back(dir / entry.path().filename());
  }
  // A directory is listed in no particular order. Sorting fixes which drawing gets which cell, so
  // the tests can work out the cell from the position in this list.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> Args(std::vector<std::string> options, const std::vector<fs::path>& files) {
  for (const fs::path& file : files) options.push_back(Utf8(file));
  return options;
}

// Names inside a drawing are Shift-JIS, so expected names are converted before comparing. A name
// without a Shift-JIS form makes value() throw and fails the test.
std::string Sjis(const fs::path& name) { return text::Utf8ToSjis(Utf8(name)).value(); }

TEST(Embed, ExamplesBecomeBlocksAtTheirCellsScale) {
  test::TempDir dir;
  const std::vector<fs::path> files = CopyExamples(dir.path());
  ASSERT_EQ(files.size(), 5u);
  QuietHost host;
  ASSERT_EQ(RunCli(Args({"--yes", "--embed", "--paper", "A3L", "--grid", "3x2"}, files), host), 0) << host.err;
  EXPECT_EQ(host.err, "");
  const test::ReadDrawing index = test::ReadJww(test::ReadFileBytes(dir.path() / "INDEX.JWW"));

  std::map<std::string, const test::ReadBlockDef*> byName;
  std::map<std::int32_t, const test::ReadBlockDef*> byNumber;
  for (const test::ReadBlockDef& def : index.blockDefs) {
    byName[def.Name] = &def;
    EXPECT_TRUE(byNumber.emplace(def.Number, &def).second) << "block number " << def.Number << " given twice";
  }

  // A3 landscape in 3 x 2 cells of 140 x 148.5; the image area is 2 in from
  // the sides and the bottom and 2 below the label (2 high, 2 from the top).
  const double areaWidth = 140 - 4, areaHeight = 148.5 - 2 - (2 + 2 + 2);
  const double scale = std::min(areaWidth / 297, areaHeight / 210);  // the examples are A4 landscape
  ASSERT_EQ(index.entities.size(), 2 * files.size());
  for (std::size_t k = 0; k < files.size(); ++k) {
    const std::string name = Sjis(files[k].filename());
    SCOPED_TRACE(Utf8(files[k].filename()));
    const test::ReadDrawing source = test::ReadJww(test::ReadFileBytes(files[k]));

    const auto& label = std::get<jww::Text>(index.entities[2 * k].record);
    EXPECT_EQ(label.Text, name);
    const auto* insert = std::get_if<jww::BlockInsert>(&index.entities[2 * k + 1].record);
    ASSERT_NE(insert, nullptr) << "the cell holds no block";
    const test::ReadBlockDef* def = byNumber.at(insert->BlockNumber);
    EXPECT_EQ(def->Name, name);

    // The drawing's entities, in its order, attributes and all; the examples
    // use no hidden layer, so only what is drawn in the auxiliary colour (the
    // elevation's ground) stays out. They lie on their A4 sheets, but for the
    // arch of the section, which rises above the top edge: it is cut there
    // into two arcs.
    std::vector<const test::ReadObject*> printed;
    for (const test::ReadObject& entity : source.entities) {
      if (!std::visit([](const auto& record) { return record.Attr.PenColor != 9; }, entity.record)) continue;
      printed.push_back(&entity);
      const auto* arc = std::get_if<jww::Arc>(&entity.record);
      if (arc && arc->CenterY + arc->Radius > 105) printed.push_back(&entity);
    }
    ASSERT_EQ(def->members.size(), printed.size());
    for (std::size_t i = 0; i < printed.size(); ++i) {
      EXPECT_EQ(def->members[i].className, printed[i]->className) << "entity " << i;
      EXPECT_EQ(def->members[i].size, printed[i]->size) << "entity " << i;
      EXPECT_EQ(def->members[i].record.index(), printed[i]->record.index()) << "entity " << i;
    }
    if (const auto* first = std::get_if<jww::Line>(&def->members[0].record)) {
      const auto& original = std::get<jww::Line>(printed[0]->record);
      EXPECT_EQ(first->StartX, original.StartX);
      EXPECT_EQ(first->Attr.PenColor, original.Attr.PenColor);
    }

    const double column = static_cast<double>(k % 3), row = static_cast<double>(k / 3);
    EXPECT_NEAR(insert->ScaleX, scale, 1e-12);
    EXPECT_NEAR(insert->ScaleY, scale, 1e-12);
    EXPECT_NEAR(insert->X, -210 + column * 140 + 2 + areaWidth / 2, 1e-9);
    EXPECT_NEAR(insert->Y, 148.5 - (row + 1) * 148.5 + 2 + areaHeight / 2, 1e-9);

    // The drawing's own definitions came along, renumbered: its insertions
    // point at its own definition of the same name.
    for (std::size_t j = 0; j < source.blockDefs.size(); ++j) {
      const test::ReadBlockDef* copy = byName.at(source.blockDefs[j].Name);
      EXPECT_EQ(copy->members.size(), source.blockDefs[j].members.size());
      for (const test::ReadObject& member : def->members) {
        if (const auto* inner = std::get_if<jww::BlockInsert>(&member.record)) {
          EXPECT_EQ(byNumber.at(inner->BlockNumber)->Name, source.blockDefs[0].Name);
        }
      }
    }
  }
  EXPECT_EQ(index.blockDefs.size(), files.size() + 2) << "each drawing's, and the table and the tree";
}

TEST(Embed, AnUnreadableDrawingKeepsItsImageReference) {
  test::TempDir dir;
  std::vector<fs::path> files = CopyExamples(dir.path());
  // Two good drawings with the broken one between them show that the run goes on after a failure.
  files.resize(2);
  // Eight bytes of signature and then a single byte, so reading stops at the version, which starts
  // at byte 8.
  test::WriteFileBytes(dir.path() / "broken.jww", "JwwData.\x01");
  files.insert(files.begin() + 1, dir.path() / "broken.jww");
  QuietHost host;
  // Status 1 reports the warning, yet the index is written and its path printed.
  EXPECT_EQ(RunCli(Args({"--yes", "--embed", "--grid", "2x2"}, files), host), 1);
  EXPECT_NE(host.err.find("warning: cannot embed broken.jww (byte 8, Version:"), std::string::npos) << host.err;
  EXPECT_EQ(host.out, Utf8(dir.path() / "INDEX.JWW") + "\n");

  const test::ReadDrawing index = test::ReadJww(test::ReadFileBytes(dir.path() / "INDEX.JWW"));
  ASSERT_EQ(index.entities.size(), 6u);
  EXPECT_TRUE(std::holds_alternative<jww::BlockInsert>(index.entities[1].record));
  // Entity 3 is the content of the second cell, 2 * 1 + 1. The 15 characters are the 4 of the
  // prefix, the 10 of the file name and the comma.
  EXPECT_EQ(std::get<jww::Text>(index.entities[3].record).Text.substr(0, 15), "^@BMbroken.jww,");
  EXPECT_TRUE(std::holds_alternative<jww::BlockInsert>(index.entities[5].record));
}

// A drawing of our own on A4 (sheet -148.5..148.5 x -105..105), every layer
// shown.
jww::Document SmallDrawing() {
  jww::Document doc = test::SizedDocument();
  // State 2 for groups and layers alike keeps them shown, so a test hides just what it means to
  // hide.
  for (jww::LayerGroup& group : doc.LayerGroups) group.State = 2, group.Scale = 1;
  for (jww::Layer& layer : doc.Layers) layer.State = 2;
  doc.Header.PaperSize = 4;
  return doc;
}

void Write(jww::Document& doc, const fs::path& path) {
  std::string error;
  // ASSERT_TRUE needs a function returning void and leaves just this helper; the calling test goes
  // on, with the failure recorded.
  ASSERT_TRUE(jww::WriteJwwFile(doc, path, jww::kVersion700, &error)) << error;
}

// The defaults give a line that prints: an ordinary style and colour in group 0. Tests change one
// of these to make it drop out.
jww::Line LineOf(double x1, double y1, double x2, double y2, std::uint8_t style = 1, std::uint16_t group = 0) {
  jww::Line line;
  line.Attr.PenStyle = style;
  line.Attr.PenColor = 1;
  line.Attr.LayerGroup = group;
  line.StartX = x1, line.StartY = y1, line.EndX = x2, line.EndY = y2;
  return line;
}

TEST(Embed, OnlyWhatThePrintedSheetShows) {
  test::TempDir dir;
  jww::Document doc = SmallDrawing();
  doc.LayerGroups.at(5).State = 0;
  // The line rises 1 in 10, so at the sheet's edge, x = 148.5, it has reached y = 4.85.
  test::AddEntity(doc, LineOf(100, 0, 200, 10));       // cut at the right edge
  // Its x range spans the whole sheet, but its lowest y is 200 and the sheet ends at 105, so a
  // test on x alone would keep it.
  test::AddEntity(doc, LineOf(-705, 200, 377, 526));   // outside
  test::AddEntity(doc, LineOf(0, 0, 10, 10, 1, 5));    // hidden layer group
  test::AddEntity(doc, LineOf(0, 0, 10, 10, 9));       // auxiliary line type
  Write(doc, dir.path() / "plan.jww");

  QuietHost host;
  ASSERT_EQ(RunCli({"--yes", "--embed", Utf8(dir.path() / "plan.jww")}, host), 0) << host.err;
  const test::ReadDrawing index = test::ReadJww(test::ReadFileBytes(dir.path() / "INDEX.JWW"));
  ASSERT_EQ(index.blockDefs.size(), 1u);
  const auto& members = index.blockDefs[0].members;
  ASSERT_EQ(members.size(), 1u);
  const auto& line = std::get<jww::Line>(members[0].record);
  // The end inside the sheet must come through unchanged; the cut end is calculated, so it is
  // compared with a small tolerance.
  EXPECT_EQ(line.StartX, 100);
  EXPECT_DOUBLE_EQ(line.EndX, 148.5);
  EXPECT_DOUBLE_EQ(line.EndY, 4.85);
}

TEST(Embed, UnsafeBlockDefinitionsKeepTheImageReference) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::int32_t, std::int32_t>> inserts;  // definition n inserts definition m
    std::int32_t definitions;
    const char* cause;
  };
  std::vector<std::pair<std::int32_t, std::int32_t>> chain;
  // Links 1 to 2, 2 to 3 and so on up to 39 to 40: no cycle, but deeper than the 32 levels
  // allowed.
  for (std::int32_t n = 1; n < 40; ++n) chain.push_back({n, n + 1});
  const Case cases[] = {
      {"inserts itself", {{1, 1}}, 1, "block definition 'b1' inserts itself"},
      {"A -> B -> A", {{1, 2}, {2, 1}}, 2, "block definitions 'b1' -> 'b2' -> 'b1' insert each other"},
      {"40 deep", chain, 40, "block definitions nested more than 32 deep ('b1' and on)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    jww::Document doc = SmallDrawing();
    doc.BlockDefs.reserve(static_cast<std::size_t>(c.definitions));
    for (std::int32_t n = 1; n <= c.definitions; ++n) {
      // Numbers and names run together from b1, so the expected warnings can name the definitions
      // along the path.
      jww::BlockDefinition& def = test::AddBlockDef(doc, "b" + std::to_string(n));
      def.Number = n;
      test::AddMember(def, LineOf(0, 0, 1, 1));
    }
    for (const auto& [from, to] : c.inserts) {
      jww::BlockInsert insert;
      insert.Attr.PenStyle = insert.Attr.PenColor = 1;
      insert.ScaleX = insert.ScaleY = 1;
      insert.BlockNumber = to;
      // Definition numbers start at 1 and the list at 0, hence from - 1.
      test::AddMember(doc.BlockDefs.at(static_cast<std::size_t>(from - 1)), insert);
    }
    // The drawing itself holds just a line and inserts none of the definitions, so the refusal has
    // to come from checking the definitions themselves.
    test::AddEntity(doc, LineOf(0, 0, 10, 10));
    Write(doc, dir.path() / "bad.jww");
    std::vector<fs::path> files = CopyExamples(dir.path());
    files.resize(1);
    files.push_back(dir.path() / "bad.jww");

    QuietHost host;
    EXPECT_EQ(RunCli(Args({"--yes", "--embed", "--grid", "2x1"}, files), host), 1);
    EXPECT_NE(host.err.find(std::string("warning: cannot embed bad.jww (") + c.cause + ")"), std::string::npos)
        << host.err;
    const test::ReadDrawing index = test::ReadJww(test::ReadFileBytes(dir.path() / "INDEX.JWW"));
    ASSERT_EQ(index.entities.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<jww::BlockInsert>(index.entities[1].record));
    EXPECT_EQ(std::get<jww::Text>(index.entities[3].record).Text.substr(0, 12), "^@BMbad.jww,");
    // No definition of the refused drawing may be left behind, neither b1 and the rest nor a block
    // named bad.jww. This relies on the remaining example's own names not starting with b.
    for (const test::ReadBlockDef& def : index.blockDefs) EXPECT_NE(def.Name.substr(0, 1), "b") << def.Name;
  }
}

TEST(Embed, ProgressOnlyOnATerminal) {
  // The same run twice, differing only in what the host says of its error stream. The first and
  // the last drawing must both be announced on a terminal, and neither elsewhere, where the text
  // would clutter a log.
  for (bool terminal : {false, true}) {
    test::TempDir dir;
    const std::vector<fs::path> files = CopyExamples(dir.path());
    QuietHost host;
    host.terminal = terminal;
    EXPECT_EQ(RunCli(Args({"--yes", "--embed", "--grid", "3x2"}, files), host), 0);
    EXPECT_EQ(host.err.find("drawing 1 of 5") != std::string::npos, terminal) << host.err;
    EXPECT_EQ(host.err.find("drawing 5 of 5") != std::string::npos, terminal) << host.err;
  }
}

// A picture of an index is refused once the drawings it has read could not
// fit in it, in words that name its size: nothing in these drawings inserts
// a block that inserts blocks.
TEST(IndexPicture, TooLargeIsRefusedForItsSize) {
  test::TempDir dir;
  // 6,000 lines inserted 10 times: 60,000 lines, some 2.4 MB of picture each.
  for (const char* name : {"a.jww", "b.jww"}) ASSERT_EQ(test::WriteFan(dir.path() / name, 6'000, 10), "");
  index::IndexSettings settings;
  settings.Folder = dir.path();
  settings.Drawings = {"a.jww", "b.jww"};
  settings.Grid = {2, 1};
  render::SvgOptions options;
  options.MaxBytes = std::size_t{1} << 20;
  QuietHost host;
  const fs::path picture = dir.path() / "index.svg";
  try {
    WriteIndexPicture(settings, options, "the index", Utf8(picture), host);
    FAIL() << "drawn";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("the picture would be larger than 1 MiB"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("multiply"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(picture));
}

}  // namespace
}  // namespace zorvik::cli
