// The drawing document: clearing and table sizing.
#include "jww/Driver.hpp"

namespace zorvik::jww {

// The bound images stay; ClearBindImages empties that list separately.
void ResetDocument(Document& doc) {
  doc.LayerGroups.clear();
  doc.Layers.clear();
  doc.Colors.clear();
  doc.LineTypes.clear();
  doc.RandomLines.clear();
  doc.DoubleLineTypes.clear();
  doc.ColorsEx.clear();
  doc.LineTypesEx.clear();
  doc.TextTypes.clear();
  // Assigning through the base reference replaces the entity list and its arrays in one step,
  // leaving the document's other members alone.
  static_cast<EntityArrays&>(doc) = EntityArrays{};
  doc.BlockDefs.clear();
  doc.Header = Header{};
}

void ClearBindImages(Document& doc) {
  doc.BindImages.clear();
}

// resize keeps entries already present, so the tables are blank only after ResetDocument, which
// leaves them at length 0 and so refused by ValidateDocument.
void SizeDocumentTables(Document& doc) {
  doc.LayerGroups.resize(kLayerGroupCount);
  doc.Layers.resize(kLayerCount);
  doc.Colors.resize(kColorCount);
  doc.LineTypes.resize(kLineTypeCount);
  doc.RandomLines.resize(kRandomLineCount);
  doc.DoubleLineTypes.resize(kDoubleLineTypeCount);
  doc.TextTypes.resize(kTextTypeCount);
  doc.ColorsEx.resize(kColorExCount);
  doc.LineTypesEx.resize(kLineTypeExCount);
}

}  // namespace zorvik::jww
