// The drawings of the benchmarks: the entities they are made of, and the
// mixed drawing the writer and the reader are measured with. The picture and
// the command-line benchmarks mix the same entities in their own way.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "jww/Document.hpp"

namespace zorvik::bench {

using namespace zorvik::jww;

inline Attributes PenOf(std::uint16_t color, std::uint8_t style = 1) { return {0, style, color, 0, 0, 0, 0}; }

// Appends r to array (a drawing's or a block definition's) and lists it
// among the entities.
template <typename Record>
void Add(EntityArrays& a, std::vector<Record>& array, std::int32_t kind, const Record& r) {
  a.EntityList.push_back({kind, static_cast<std::int32_t>(array.size())});
  array.push_back(r);
}

// The entities of the benchmark drawings, each at (x, y) and about one unit
// wide.
inline void AddLine(Document& doc, Attributes pen, double x, double y) {
  Add(doc, doc.Lines, entLine, Line{pen, x, y, x + 1, y + 0.5});
}
inline void AddArc(Document& doc, Attributes pen, double x, double y) {
  Add(doc, doc.Arcs, entArc, Arc{pen, x, y, 0.5, 0, 3.14159, 0, 1, 0});
}
inline void AddPoint(Document& doc, Attributes pen, double x, double y) {
  Add(doc, doc.Points, entPoint, Point{pen, x, y, 0, 0, 0, 0});
}
inline void AddSolid(Document& doc, Attributes pen, double x, double y, std::int32_t color) {
  Add(doc, doc.Solids, entSolid, Solid{pen, x, y, x + 1, y, x + 1, y + 1, x, y + 1, color});
}
inline void AddText(Document& doc, Attributes pen, double x, double y, std::string text) {
  // The font: "ＭＳ ゴシック".
  Text t{pen, x, y, x + 10, y, 1, 2.5, 2.5, 0, 0, "\x82\x6c\x82\x72 \x83\x53\x83\x56", ""};
  t.Text = std::move(text);
  Add(doc, doc.Texts, entText, t);
}
inline void AddBlock(Document& doc, Attributes pen, double x, double y, double angle) {
  Add(doc, doc.Blocks, entBlock, BlockInsert{pen, x, y, 1, 1, angle, 1});
}
// A horizontal dimension of 100 units.
inline void AddDimension(Document& doc, Attributes pen, double x, double y) {
  Dimension d;
  d.Attr = d.Text.Attr = pen;
  d.Line = {pen, x, y, x + 100, y};
  d.Text.Text = "100";
  d.AuxLine1 = d.AuxLine2 = d.Line;
  d.AuxPoint1.Attr = d.AuxPoint2.Attr = d.AuxPoint3.Attr = d.AuxPoint4.Attr = pen;
  Add(doc, doc.Dimensions, entDimension, d);
}

// Appends the block definition of the given number: `lines` lines fanning
// out from the origin.
inline void AddBlockDefinition(Document& doc, std::int32_t number, std::string name, int lines, Attributes pen) {
  BlockDefinition& def = doc.BlockDefs.emplace_back();
  def.Number = number;
  def.Name = std::move(name);
  for (int i = 0; i < lines; ++i) Add(def, def.Lines, entLine, Line{pen, 0, 0, 1.0 * i, 1});
  def.EntityCount = lines;
  doc.Header.BlockDefCount = static_cast<std::int32_t>(doc.BlockDefs.size());
}

// A drawing with empty tables, ready for entities.
inline Document NewDrawing() {
  Document doc;
  ResetDocument(doc);
  SizeDocumentTables(doc);
  return doc;
}

// Adds `entities` entities to doc, the i-th by addEntity(doc, i), and counts
// them in the header.
template <typename AddEntity>
void AddEntities(Document& doc, std::int64_t entities, AddEntity addEntity) {
  doc.EntityList.reserve(doc.EntityList.size() + static_cast<std::size_t>(entities));
  for (std::int64_t i = 0; i < entities; ++i) addEntity(doc, i);
  doc.Header.EntityCount = static_cast<std::int32_t>(doc.EntityList.size());
}

// The drawing the writer and the reader are measured with: entities in rows
// of 1000, of every 20 of them 8 lines, 4 texts, 2 arcs, 2 points, 2 solids
// (filled with solidColor), one dimension and one block insertion; and three
// block definitions of 10 lines.
inline Document MakeMixedDrawing(std::int64_t entities, std::int32_t solidColor) {
  static constexpr std::int32_t kMix[20] = {entLine, entText,  entLine, entArc,       entLine,  entPoint, entText,
                                            entLine, entSolid, entLine, entDimension, entText,  entLine,  entArc,
                                            entPoint, entLine, entSolid, entText,     entBlock, entLine};
  Document doc = NewDrawing();
  // Arrays of their final size, so that a drawing's memory is what it holds.
  const auto share = [&](int per20) { return static_cast<std::size_t>(entities * per20 / 20 + 1); };
  doc.Lines.reserve(share(8));
  doc.Texts.reserve(share(4));
  doc.Arcs.reserve(share(2));
  doc.Points.reserve(share(2));
  doc.Solids.reserve(share(2));
  doc.Dimensions.reserve(share(1));
  doc.Blocks.reserve(share(1));
  AddEntities(doc, entities, [solidColor](Document& doc, std::int64_t i) {
    const double x = static_cast<double>(i % 1000), y = static_cast<double>(i / 1000);
    switch (kMix[i % 20]) {
      case entLine: AddLine(doc, PenOf(1), x, y); break;
      case entArc: AddArc(doc, PenOf(2), x, y); break;
      case entPoint: AddPoint(doc, PenOf(3), x, y); break;
      case entText: AddText(doc, PenOf(1), x, y, "label " + std::to_string(i)); break;
      case entSolid: AddSolid(doc, PenOf(10), x, y, solidColor); break;
      case entDimension: AddDimension(doc, PenOf(4), x, y); break;
      case entBlock: AddBlock(doc, PenOf(0), x, y, 0); break;
    }
  });
  for (std::int32_t number = 1; number <= 3; ++number)
    AddBlockDefinition(doc, number, "part" + std::to_string(number), 10, PenOf(1));
  return doc;
}

// Entity i of the pictures' mix at (x, y): four lines in nine colours and
// five line types, then an arc, a point, a solid, a block insertion and two
// texts, half of them Japanese ("部屋" and a number).
inline void AddMixedEntity(Document& doc, std::int64_t i, double x, double y) {
  switch (i % 10) {
    case 0:
    case 1:
    case 2:
    case 3: AddLine(doc, PenOf(static_cast<std::uint16_t>(1 + i % 9), static_cast<std::uint8_t>(1 + i % 5)), x, y); break;
    case 4: AddArc(doc, PenOf(3), x, y); break;
    case 5: AddPoint(doc, PenOf(4), x, y); break;
    case 6: AddSolid(doc, PenOf(5), x, y, 0); break;
    case 7: AddBlock(doc, PenOf(1), x, y, 0.5); break;
    default: AddText(doc, PenOf(2), x, y, (i % 20 == 8 ? "\x95\x94\x89\xae " : "room ") + std::to_string(i));
  }
}

// A drawing on an A3 sheet at 1:100, every layer shown, of entities in the
// mix of the picture's benchmark in rows of 200 across the sheet: what the
// preview's benchmarks read and draw.
inline Document MakeSheetDrawing(std::int64_t entities) {
  Document doc = NewDrawing();
  AddEntities(doc, entities, [](Document& doc, std::int64_t i) {
    AddMixedEntity(doc, i, static_cast<double>(i % 200) * 2 - 200, static_cast<double>(i / 200 % 120) * 2 - 120);
  });
  doc.Header.PaperSize = 3;
  for (auto& group : doc.LayerGroups) group.State = 2, group.Scale = 100;
  for (auto& layer : doc.Layers) layer.State = 2;
  AddBlockDefinition(doc, 1, "part", 4, PenOf(2));
  return doc;
}

}  // namespace zorvik::bench
