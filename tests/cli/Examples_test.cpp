// The example drawings in examples/ are whole JWW files with the entities
// their note promises.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/JwwReader.hpp"
#include "support/TempDir.hpp"

namespace zorvik::cli {
namespace {

// Solids, dimensions, insertions and definitions are summed over the whole folder, so one example
// holding a kind is enough. Lines, arcs and texts start again at zero for each file.
TEST(Examples, AreWholeDrawingsOfLinesArcsAndTexts) {
  int files = 0, solids = 0, dimensions = 0, inserts = 0, definitions = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ZORVIK_EXAMPLES_DIR)) {
    const auto ext = entry.path().extension().string();
    // The comparison is exact: a file ending in .Jww would be passed over and not counted.
    if (ext != ".jww" && ext != ".JWW") continue;
    SCOPED_TRACE(entry.path().string());
    ++files;
    const test::ReadDrawing drawing = test::ReadJww(test::ReadFileBytes(entry.path()));
    EXPECT_EQ(drawing.version, 700);
    int lines = 0, arcs = 0, texts = 0;
    for (const auto& object : drawing.entities) {
      // holds_alternative gives a bool that adds 0 or 1, and a variant holds one kind at a time,
      // so an object raises at most one counter.
      lines += std::holds_alternative<jww::Line>(object.record);
      arcs += std::holds_alternative<jww::Arc>(object.record);
      texts += std::holds_alternative<jww::Text>(object.record);
      solids += std::holds_alternative<jww::Solid>(object.record);
      dimensions += std::holds_alternative<jww::Dimension>(object.record);
      inserts += std::holds_alternative<jww::BlockInsert>(object.record);
    }
    definitions += static_cast<int>(drawing.blockDefs.size());
    EXPECT_GT(lines, 0);
    EXPECT_GT(arcs, 0);
    EXPECT_GT(texts, 0);
  }
  // Adding or removing an example means changing this number.
  EXPECT_EQ(files, 5);
  // Between them they hold every kind an index drawing embeds.
  EXPECT_GT(solids, 0);
  EXPECT_GT(dimensions, 0);
  EXPECT_GT(inserts, 0);
  EXPECT_GT(definitions, 0);
}

}  // namespace
}  // namespace zorvik::cli
