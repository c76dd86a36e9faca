// Small documents for writer tests.
#pragma once

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>

#include "jww/Driver.hpp"
#include "jww/Writer.hpp"

namespace zorvik::test {

// A document as the generation command leaves it before the defaults: tables
// at their lengths, every name and the memo empty, signature set.
inline jww::Document SizedDocument() {
  jww::Document doc;
  jww::ResetDocument(doc);
  jww::SizeDocumentTables(doc);
  doc.Header.Signature = "JwwData.";
  return doc;
}

// Appends a record to the array of its kind and an entry for it to the entity
// list; the caller keeps the list's count (EntityCount) in step.
template <typename Record>
Record& AddRecord(jww::EntityArrays& arrays, const Record& record) {
  const auto add = [&](auto& array, std::int32_t kind) -> Record& {
    arrays.EntityList.push_back({kind, static_cast<std::int32_t>(array.size())});
    array.push_back(record);
    return array.back();
  };
  if constexpr (std::is_same_v<Record, jww::Line>) return add(arrays.Lines, jww::entLine);
  if constexpr (std::is_same_v<Record, jww::Arc>) return add(arrays.Arcs, jww::entArc);
  if constexpr (std::is_same_v<Record, jww::Point>) return add(arrays.Points, jww::entPoint);
  if constexpr (std::is_same_v<Record, jww::Text>) return add(arrays.Texts, jww::entText);
  if constexpr (std::is_same_v<Record, jww::Dimension>) return add(arrays.Dimensions, jww::entDimension);
  if constexpr (std::is_same_v<Record, jww::Solid>) return add(arrays.Solids, jww::entSolid);
  if constexpr (std::is_same_v<Record, jww::BlockInsert>) return add(arrays.Blocks, jww::entBlock);
}

// Appends an entity to the drawing.
template <typename Record>
Record& AddEntity(jww::Document& doc, const Record& record) {
  Record& added = AddRecord(doc, record);
  doc.Header.EntityCount = static_cast<std::int32_t>(doc.EntityList.size());
  return added;
}

// Appends a member to a block definition.
template <typename Record>
Record& AddMember(jww::BlockDefinition& def, const Record& record) {
  Record& added = AddRecord(def, record);
  def.EntityCount = static_cast<std::int32_t>(def.EntityList.size());
  return added;
}

// Appends a block definition that the body writer writes and scans.
inline jww::BlockDefinition& AddBlockDef(jww::Document& doc, const std::string& name) {
  doc.BlockDefs.emplace_back();
  doc.BlockDefs.back().Name = name;
  doc.Header.BlockDefCount = static_cast<std::int32_t>(doc.BlockDefs.size());
  return doc.BlockDefs.back();
}

// The bytes that write puts through an archive.
inline std::string Written(const std::function<void(jww::Archive&)>& write) {
  jww::MemorySink sink;
  jww::Archive ar(sink);
  write(ar);
  ar.Flush();
  return sink.bytes;
}

// A whole file written into memory.
inline std::string FileBytes(jww::Document& doc, std::int32_t version) {
  jww::MemorySink sink;
  jww::WriteJwwStream(doc, sink, version);
  return sink.bytes;
}

// Appends a text entity with ordinary attributes.
inline jww::Text& AddText(jww::Document& doc, const std::string& text) {
  jww::Text t;
  t.Attr.PenStyle = 1;
  t.Attr.PenColor = 1;
  t.SizeX = t.SizeY = 2.0;
  t.FontName = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
  t.Text = text;
  return AddEntity(doc, t);
}

// Appends a line entity.
inline jww::Line& AddLine(jww::Document& doc, double x1, double y1, double x2, double y2) {
  jww::Line l;
  l.Attr.PenStyle = 1;
  l.Attr.PenColor = 1;
  l.StartX = x1;
  l.StartY = y1;
  l.EndX = x2;
  l.EndY = y2;
  return AddEntity(doc, l);
}

// A drawing, every layer shown, of a one-line block and levels of ten
// insertions of the level below, the top level inserted once: 10^levels
// lines from some hundred bytes per level.
inline jww::Document NestedInsertions(int levels) {
  jww::Document doc = SizedDocument();
  for (auto& group : doc.LayerGroups) group.State = 2;
  for (auto& layer : doc.Layers) layer.State = 2;
  jww::Line line;
  line.Attr.PenColor = line.Attr.PenStyle = 1;
  line.EndX = 1;
  AddMember(AddBlockDef(doc, "leaf"), line);
  for (int level = 1; level <= levels; ++level) {
    jww::BlockDefinition& def = AddBlockDef(doc, "level " + std::to_string(level));
    def.Number = level;
    for (int i = 0; i < 10; ++i) {
      jww::BlockInsert insert;
      insert.Attr.PenColor = insert.Attr.PenStyle = 1;
      insert.X = 2.0 * i;
      insert.ScaleX = insert.ScaleY = 0.5;
      insert.BlockNumber = level - 1;
      AddMember(def, insert);
    }
  }
  jww::BlockInsert top;
  top.Attr.PenColor = top.Attr.PenStyle = 1;
  top.ScaleX = top.ScaleY = 1;
  top.BlockNumber = levels;
  AddEntity(doc, top);
  return doc;
}

// The message with which ValidateDocument refuses doc, or "(accepted)".
inline std::string RefusalOf(const jww::Document& doc, std::int32_t version) {
  try {
    jww::ValidateDocument(doc, version);
  } catch (const jww::JwwError& e) {
    return e.what();
  }
  return "(accepted)";
}

// Hex dump "01 80" of bytes, for readable failures.
inline std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// A drawing on A4 landscape (every layer shown, layer groups at 1:50)
// holding the diagonal of its sheet and, when blocks > 0, that many
// insertions of a definition of three lines; written at path. Returns the
// writer's error, empty when written.
inline std::string WriteSheetDiagonal(const std::filesystem::path& path, int blocks = 0) {
  jww::Document doc = SizedDocument();
  for (jww::LayerGroup& group : doc.LayerGroups) group.State = 2, group.Scale = 50;
  for (jww::Layer& layer : doc.Layers) layer.State = 2;
  doc.Header.PaperSize = 4;
  AddLine(doc, -148.5, -105, 148.5, 105);
  if (blocks > 0) {
    jww::BlockDefinition& def = AddBlockDef(doc, "part");
    def.Number = 1;
    jww::Line line;
    line.Attr.PenStyle = line.Attr.PenColor = 1;
    line.EndX = 1;
    for (int i = 0; i < 3; ++i) AddMember(def, line);
    jww::BlockInsert insert;
    insert.Attr.PenStyle = insert.Attr.PenColor = 1;
    insert.ScaleX = insert.ScaleY = 1;
    insert.BlockNumber = 1;
    for (int i = 0; i < blocks; ++i) AddEntity(doc, insert);
  }
  std::string error;
  if (!jww::WriteJwwFile(doc, path, jww::kVersion700, &error)) return error.empty() ? "not written" : error;
  return {};
}

// A drawing on A4, every layer shown: a definition of `lines` short lines
// inserted `inserts` times in one place, and `broken` lines whose end is not
// a number. Empty, or why it was not written.
inline std::string WriteFan(const std::filesystem::path& path, int lines, int inserts, int broken = 0) {
  jww::Document doc = SizedDocument();
  for (jww::LayerGroup& group : doc.LayerGroups) group.State = 2;
  for (jww::Layer& layer : doc.Layers) layer.State = 2;
  doc.Header.PaperSize = 4;
  jww::BlockDefinition& def = AddBlockDef(doc, "fan");
  def.Number = 1;
  jww::Line line;
  line.Attr.PenStyle = line.Attr.PenColor = 1;
  line.EndX = 1;
  for (int k = 0; k < lines; ++k) AddMember(def, line);
  jww::BlockInsert insert;
  insert.Attr.PenStyle = insert.Attr.PenColor = 1;
  insert.ScaleX = insert.ScaleY = 1;
  insert.BlockNumber = 1;
  for (int k = 0; k < inserts; ++k) AddEntity(doc, insert);
  line.EndY = std::numeric_limits<double>::quiet_NaN();
  for (int k = 0; k < broken; ++k) AddEntity(doc, line);
  std::string error;
  if (!jww::WriteJwwFile(doc, path, jww::kVersion700, &error)) return error.empty() ? "not written" : error;
  return {};
}

}  // namespace zorvik::test
