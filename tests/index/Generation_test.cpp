/*
 * Builds an index drawing from an empty document, writes it as INDEX.JWW and checks what the test
 * reader finds in the bytes. The document is reset and its tables sized, then it takes the
 * defaults and the paper, and last the texts that LayOutCells works out and PutCells adds. The
 * checks therefore cover header, tables and entities as the file holds them, not as they stood in
 * memory.
 */
#include "index/Generation.hpp"

#include <gtest/gtest.h>

#include <variant>

#include "jww/Versions.hpp"
#include "support/JwwReader.hpp"
#include "support/TempDir.hpp"

namespace zorvik::index {
namespace {

// The index drawing of three drawings on A4 landscape, 2 x 2 cells, labels
// above in text type 1, white background, written at 7.00 and read back.
TEST(IndexDrawing, ThreeDrawingsOnA4WrittenAt700) {
  jww::Document doc;
  jww::ResetDocument(doc);
  jww::SizeDocumentTables(doc);
  SetDefaultLayers(doc);
  SetDefaultColors(doc, 0);
  SetDefaultLineTypes(doc);
  SetDefaultTextTypes(doc);
  SetDefaultHeaderValues(doc);
  doc.Header.Signature = "JwwData.";
  const Paper& paper = PaperAt(8);
  doc.Header.PaperSize = paper.Code;
  PutCells(doc, LayOutCells(doc, paper.Width, paper.Height, {2, 2}, LabelPosition::Above, TextTypeNumber(1),
                            {"a.jww", "bb.jww", "c.jww"}));

  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(jww::WriteJwwFile(doc, dir.folder() + "INDEX.JWW", jww::VersionForIndex(8), &error)) << error;
  const test::ReadDrawing read = test::ReadJww(test::ReadFileBytes(dir.path() / "INDEX.JWW"));

  EXPECT_EQ(read.version, 700);
  EXPECT_EQ(read.headerSize, 14095u);
  EXPECT_EQ(read.header.Header.PaperSize, 4);
  EXPECT_EQ(read.header.Header.DimensionSetting3, 50150030);
  EXPECT_EQ(read.header.LayerGroups.at(0).State, 3);
  EXPECT_EQ(read.header.Layers.at(17).State, 2);
  EXPECT_EQ(read.header.Colors.at(0).ScreenColor, 0xFFFFFF);
  EXPECT_EQ(read.header.TextTypes.at(6).Color, 4);

  // Each cell gives its label, then its reference; 144.5 is the cell's width, 297 / 2 = 148.5,
  // less 4.
  const char* texts[] = {"a.jww", "^@BMa.jww,144.5", "bb.jww", "^@BMbb.jww,144.5", "c.jww", "^@BMc.jww,144.5"};
  // Rows are 105 high. Labels start 4 under the cell's top (105 - 4, 0 - 4), references 2 above
  // its bottom (0 + 2, -105 + 2).
  const double startY[] = {101.0, 2.0, 101.0, 2.0, -4.0, -103.0};
  ASSERT_EQ(read.entities.size(), 6u);
  EXPECT_EQ(read.entities[0].tag, 0xFFFF) << "class introduction before the first text";
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(read.entities[i].className, "CDataMoji") << i;
    const auto& text = std::get<jww::Text>(read.entities[i].record);
    EXPECT_EQ(text.Text, texts[i]) << i;
    EXPECT_EQ(text.StartY, startY[i]) << i;
    EXPECT_EQ(text.TextType, i % 2 == 0 ? 1 : 0) << i;
    EXPECT_EQ(text.Attr.PenColor, 1) << i;
  }
  EXPECT_TRUE(read.blockDefs.empty());
  EXPECT_TRUE(read.hasImageSection);
  EXPECT_TRUE(read.images.empty());
}

}  // namespace
}  // namespace zorvik::index
