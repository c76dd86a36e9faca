/*
 * Checks how a Document is emptied, given its tables and freed of its bound images. ResetDocument
 * leaves the tables without entries, so SizeDocumentTables has to run again before such a document
 * can be written.
 */
#include <gtest/gtest.h>

#include "jww/Driver.hpp"

namespace zorvik::jww {
namespace {

// Entities, a block definition and header fields are filled first, so that a field the reset
// passes over would show.
TEST(ResetDocument, EmptiesEverythingAndZeroesTheBodyCounts) {
  Document doc;
  SizeDocumentTables(doc);
  doc.Texts.resize(3);
  doc.EntityList.resize(3);
  doc.BlockDefs.resize(1);
  doc.BlockDefs[0].Lines.resize(4);
  doc.Header.EntityCount = 3;
  doc.Header.BlockDefCount = 1;
  doc.Header.PaperSize = 4;
  doc.Header.PrintScale = 5;
  doc.Header.ZoomJumpLayerGroup[7] = 3;
  doc.Header.Signature = "JwwData.";

  ResetDocument(doc);

  EXPECT_TRUE(doc.LayerGroups.empty() && doc.Layers.empty() && doc.Colors.empty() && doc.LineTypes.empty() &&
              doc.RandomLines.empty() && doc.DoubleLineTypes.empty() && doc.ColorsEx.empty() &&
              doc.LineTypesEx.empty() && doc.TextTypes.empty() && doc.EntityList.empty() && doc.Texts.empty() &&
              doc.BlockDefs.empty());
  EXPECT_EQ(doc.Header.EntityCount, 0);
  EXPECT_EQ(doc.Header.BlockDefCount, 0);
  EXPECT_EQ(doc.Header.PaperSize, 0);
  EXPECT_EQ(doc.Header.Signature, "");
  // Scales go back to 1.0 and not to zero, unlike the other numbers checked here.
  for (double one : {doc.Header.PrintScale, doc.Header.GridMinSpacing, doc.Header.GridSpacingX,
                     doc.Header.GridSpacingY, doc.Header.ViewScale, doc.Header.RangeScale})
    EXPECT_EQ(one, 1.0);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(doc.Header.ZoomJumpScale[k], 1.0);
    // The unset layer group is -1, since 0 is itself an index into the layer groups.
    EXPECT_EQ(doc.Header.ZoomJumpLayerGroup[k], -1);
    EXPECT_EQ(doc.Header.ZoomJumpX[k], 0.0);
  }
}

TEST(SizeDocumentTables, GivesTheHeaderLengthsWithZeroEntries) {
  Document doc;
  SizeDocumentTables(doc);
  EXPECT_EQ(doc.LayerGroups.size(), 16u);
  EXPECT_EQ(doc.Layers.size(), 256u);
  EXPECT_EQ(doc.Colors.size(), 10u);
  EXPECT_EQ(doc.LineTypes.size(), 8u);
  EXPECT_EQ(doc.RandomLines.size(), 5u);
  EXPECT_EQ(doc.DoubleLineTypes.size(), 4u);
  EXPECT_EQ(doc.TextTypes.size(), 10u);
  // With 257 entries the last valid index is 256, which is read below.
  EXPECT_EQ(doc.ColorsEx.size(), 257u);
  EXPECT_EQ(doc.LineTypesEx.size(), 33u);
  EXPECT_EQ(doc.LayerGroups[5].Scale, 0.0);
  EXPECT_EQ(doc.ColorsEx[256].Name, "");
}

// Only the list goes; the folder and the switch are settings that outlast it.
TEST(ClearBindImages, KeepsFolderAndSwitch) {
  Document doc;
  doc.BindImageFolder = "C:\\img\\";
  doc.EmbedBindImages = true;
  doc.BindImages.resize(2);
  ClearBindImages(doc);
  EXPECT_TRUE(doc.BindImages.empty());
  EXPECT_EQ(doc.BindImageFolder, "C:\\img\\");
  EXPECT_TRUE(doc.EmbedBindImages);
}

}  // namespace
}  // namespace zorvik::jww
