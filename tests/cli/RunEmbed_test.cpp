// zorvik-cli --embed on the example drawings, checked through the test
// reader: one block definition per drawing holding exactly its entities,
// inserted in its cell at the scale that fits the drawing's sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "cli/Run.hpp"
#include "support/JwwReader.hpp"
#include "support/TempDir.hpp"
#include "text/Encoding.hpp"

namespace zorvik::cli {
namespace {
namespace fs = std::filesystem;

class QuietHost : public Host {
 public:
  void Out(std::string_view text) override { out += text; }
  void Err(std::string_view text) override { err += text; }
  bool Interactive() override { return false; }
  bool ErrorIsTerminal() override { return terminal; }
  std::optional<std::string> ReadLine() override { return std::nullopt; }
  std::optional<std::string> OpenWithAssociatedProgram(const std::filesystem::path&) override {
    return std::nullopt;
  }
  std::string out, err;
  bool terminal = false;
};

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
    fs::copy_file(entry.path(), dir / entry.path().filename());
    files.push_back(dir / entry.path().filename());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> Args(std::vector<std::string> options, const std::vector<fs::path>& files) {
  for (const fs::path& file : files) options.push_back(Utf8(file));
  return options;
}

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

    // Exactly the drawing's entities, in its order, attributes and all.
    ASSERT_EQ(def->members.size(), source.entities.size());
    for (std::size_t i = 0; i < source.entities.size(); ++i) {
      EXPECT_EQ(def->members[i].className, source.entities[i].className) << "entity " << i;
      EXPECT_EQ(def->members[i].size, source.entities[i].size) << "entity " << i;
      EXPECT_EQ(def->members[i].record.index(), source.entities[i].record.index()) << "entity " << i;
    }
    if (const auto* first = std::get_if<jww::Line>(&def->members[0].record)) {
      const auto& original = std::get<jww::Line>(source.entities[0].record);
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
  files.resize(2);
  test::WriteFileBytes(dir.path() / "broken.jww", "JwwData.\x01");
  files.insert(files.begin() + 1, dir.path() / "broken.jww");
  QuietHost host;
  EXPECT_EQ(RunCli(Args({"--yes", "--embed", "--grid", "2x2"}, files), host), 1);
  EXPECT_NE(host.err.find("warning: cannot embed broken.jww (byte 8, Version:"), std::string::npos) << host.err;
  EXPECT_EQ(host.out, Utf8(dir.path() / "INDEX.JWW") + "\n");

  const test::ReadDrawing index = test::ReadJww(test::ReadFileBytes(dir.path() / "INDEX.JWW"));
  ASSERT_EQ(index.entities.size(), 6u);
  EXPECT_TRUE(std::holds_alternative<jww::BlockInsert>(index.entities[1].record));
  EXPECT_EQ(std::get<jww::Text>(index.entities[3].record).Text.substr(0, 15), "^@BMbroken.jww,");
  EXPECT_TRUE(std::holds_alternative<jww::BlockInsert>(index.entities[5].record));
}

TEST(Embed, ProgressOnlyOnATerminal) {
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

}  // namespace
}  // namespace zorvik::cli
