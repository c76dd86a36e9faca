// Writes one drawing of N entities for the command-line benchmark:
// entities of every kind in the mix of an ordinary drawing, on an A3 sheet,
// at version 700.
//   make-bench-drawing PATH N
#include <cstdio>
#include <cstdlib>
#include <string>

#include "jww/driver.hpp"

using namespace zorvik::jww;

namespace {

Attributes PenOf(std::uint16_t color) { return {0, 1, color, 0, 0, 0, 0}; }

// Appends the record and its entry in the drawing order. The count is refreshed from the array
// first, so count - 1 is the index of the record just pushed: the first arc, coming after four
// lines, gets {entArc, 0}. The kind must match the array passed, as nothing here checks it.
template <typename Record>
void Add(Document& doc, std::vector<Record>& array, std::int32_t& count, std::int32_t kind, const Record& r) {
  array.push_back(r);
  count = static_cast<std::int32_t>(array.size());
  doc.EntityList.push_back({kind, count - 1});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: make-bench-drawing PATH N\n", stderr);
    return 2;
  }
  const long n = std::atol(argv[2]);
  Document doc;
  ClearDocument(doc);
  SizeDocumentTables(doc);
  doc.Header.Signature = "JwwData.";
  doc.Header.PaperSize = 3;
  for (LayerGroup& group : doc.LayerGroups) group.Scale = 1.0;
  BlockDefinition& def = doc.BlockDefs.emplace_back();
  def.Number = 1;
  def.Name = "part";
  for (int i = 0; i < 10; ++i) {
    // One line per pass, so i is also the line's index within the definition's own array.
    def.Lines.push_back({PenOf(1), 0, 0, 1.0 * i, 1});
    def.EntityList.push_back({entLine, i});
  }
  // Set by hand because the loop pushes directly instead of through Add; both must follow the
  // loop's bound.
  def.LineCount = def.EntityCount = 10;
  doc.Header.BlockDefCount = doc.BlockDefArrayCount = 1;
  for (long i = 0; i < n; ++i) {
    // A grid of 200 by 140 places: entity 201 lands at (-99, -69), and entity 28,000 is back on
    // the place of entity 0.
    const double x = static_cast<double>(i % 200) - 100, y = static_cast<double>(i / 200 % 140) - 70;
    switch (i % 10) {
      case 0: case 1: case 2: case 3: Add(doc, doc.Lines, doc.LineCount, entLine, Line{PenOf(1), x, y, x + 1, y + 0.5}); break;
      case 4: Add(doc, doc.Arcs, doc.ArcCount, entArc, Arc{PenOf(2), x, y, 0.5, 0, 3.14159, 0, 1, 0}); break;
      case 5: case 6: {
        Text t{PenOf(1), x, y, x + 10, y, 1, 2.5, 2.5, 0, 0, "\x82\x6c\x82\x72 \x83\x53\x83\x56", ""};
        t.Text = "label " + std::to_string(i);
        Add(doc, doc.Texts, doc.TextCount, entText, t);
        break;
      }
      case 7: Add(doc, doc.Points, doc.PointCount, entPoint, Point{PenOf(3), x, y, 0, 0, 0, 0}); break;
      case 8: Add(doc, doc.Solids, doc.SolidCount, entSolid, Solid{PenOf(10), x, y, x + 1, y, x + 1, y + 1, x, y + 1, 255}); break;
      case 9: Add(doc, doc.Blocks, doc.BlockCount, entBlock, BlockInsert{PenOf(1), x, y, 1, 1, 0, 1}); break;
    }
  }
  // Counts top-level entities; the block's ten lines stand in its own list.
  doc.Header.EntityCount = static_cast<std::int32_t>(doc.EntityList.size());
  std::string error;
  if (!WriteJwwFile(doc, argv[1], kVersion700, &error)) {
    std::fprintf(stderr, "make-bench-drawing: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
