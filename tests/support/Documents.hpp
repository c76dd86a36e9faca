// Small documents for writer tests.
#pragma once

#include <string>

#include "jww/jwwunit.hpp"

namespace zorvik::test {

// A document as the generation command leaves it before the defaults: tables
// at their lengths, every name and the memo empty, signature set.
inline jww::TDocument SizedDocument() {
  jww::TDocument doc;
  jww::ClearDocument(doc);
  doc.Header.EntityCount = 0;
  doc.Header.BlockDefCount = 0;
  jww::SizeDocumentTables(doc);
  doc.Header.Signature = "JwwData.";
  return doc;
}

// Appends a text entity with ordinary attributes.
inline jww::TEntMoji& AddText(jww::TDocument& doc, const std::string& text) {
  jww::TEntMoji t;
  t.Attr.PenStyle = 1;
  t.Attr.PenColor = 1;
  t.SizeX = t.SizeY = 2.0;
  t.FontName = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
  t.Text = text;
  doc.Texts.push_back(t);
  doc.TextCount = static_cast<std::int32_t>(doc.Texts.size());
  doc.EntityList.push_back({jww::entText, doc.TextCount - 1});
  doc.Header.EntityCount = static_cast<std::int32_t>(doc.EntityList.size());
  return doc.Texts.back();
}

// Appends a line entity.
inline jww::TEntSen& AddLine(jww::TDocument& doc, double x1, double y1, double x2, double y2) {
  jww::TEntSen l;
  l.Attr.PenStyle = 1;
  l.Attr.PenColor = 1;
  l.StartX = x1;
  l.StartY = y1;
  l.EndX = x2;
  l.EndY = y2;
  doc.Lines.push_back(l);
  doc.LineCount = static_cast<std::int32_t>(doc.Lines.size());
  doc.EntityList.push_back({jww::entLine, doc.LineCount - 1});
  doc.Header.EntityCount = static_cast<std::int32_t>(doc.EntityList.size());
  return doc.Lines.back();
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

}  // namespace zorvik::test
