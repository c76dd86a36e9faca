/*
 * Checks the header writer from outside: most tests change a few fields of a sized document, write
 * the header into memory at a chosen version, and then look at its size, at raw bytes, or at the
 * fields that the test reader gets back. Versions on both sides of a threshold are compared, so
 * that a block which appears too early or too late is noticed. The two adjusting functions are
 * also called directly, apart from any file, and one test goes through validation and the full
 * stream writer to see a document refused.
 */
#include <gtest/gtest.h>

#include "jww/Writer.hpp"
#include "support/Documents.hpp"
#include "support/JwwReader.hpp"

namespace zorvik::jww {
namespace {

using test::Hex;

// Calls WriteHeader alone, with no validation in this helper. The flush comes before the sink is
// read, so that nothing the archive may still hold is left out.
std::string HeaderBytes(const Document& doc, std::int32_t version) {
  MemorySink sink;
  Archive ar(sink);
  WriteHeader(ar, doc, version);
  ar.Flush();
  return sink.bytes;
}

TEST(WriteHeader, SizePerVersion) {
  const Document doc = test::SizedDocument();
  // The steps follow from the blocks added: 223 brings 5 * 4 + 5 * 8 = 60 bytes, 225 brings 32 and
  // 230 brings 8. From 230 to 300 it is 16 for the sky chart and 280 - 96 for the zoom jumps, 200
  // together. These sizes hold for empty names, one length byte each.
  const std::pair<std::int32_t, std::size_t> sizes[] = {
      {220, 4037}, {223, 4097}, {225, 4129}, {230, 4137}, {300, 4337},
      {351, 4337}, {420, 14095}, {600, 14095}, {700, 14095},
  };
  for (auto [version, size] : sizes) {
    const std::string bytes = HeaderBytes(doc, version);
    EXPECT_EQ(bytes.size(), size) << version;
    EXPECT_EQ(test::ReadJwwHeader(bytes).headerSize, size) << version << ": the test reader agrees";
  }
}

TEST(WriteHeader, Version700Opening) {
  Document doc = test::SizedDocument();
  for (std::size_t g = 0; g < 16; ++g) {
    doc.LayerGroups[g].State = g == 0 ? 3 : 2;
    doc.LayerGroups[g].Scale = 1.0;
    for (std::size_t l = 0; l < 16; ++l) doc.Layers[g * 16 + l].State = l == 0 ? 3 : 2;
  }
  doc.Header.PaperSize = 4;
  // Signature, 700 as BC 02 00 00, a memo of length 0, paper size 4 and write group 0; then group
  // 0 with state 3, write layer 0, scale 1.0 and protect 0, and its layer 0 with state 3 and
  // protect 0.
  std::string expected =
      "4A 77 77 44 61 74 61 2E BC 02 00 00 00 04 00 00 00 00 00 00 00 "
      "03 00 00 00 00 00 00 00 00 00 00 00 00 00 F0 3F 00 00 00 00 03 00 00 00 00 00 00 00";
  for (int l = 1; l < 16; ++l) expected += " 02 00 00 00 00 00 00 00";
  const std::string bytes = HeaderBytes(doc, 700);
  // A byte takes two digits and a blank, except that the last has no blank: 169 bytes make 506
  // characters, and 507 / 3 = 169.
  const std::size_t n = (expected.size() + 1) / 3;
  EXPECT_EQ(Hex(bytes.substr(0, n)), expected);
}

TEST(AdjustedValues, MaxDrawWidthClampUpTo420) {
  for (std::int32_t v : kVersions) {
    // The limit is a floor of -101 that includes version 420: -150 is raised to it, while -101 and
    // positive widths pass unchanged.
    const bool clamps = v <= 420;
    EXPECT_EQ(AdjustedMaxDrawWidth(v, -150), clamps ? -101 : -150) << v;
    EXPECT_EQ(AdjustedMaxDrawWidth(v, -101), -101) << v;
    EXPECT_EQ(AdjustedMaxDrawWidth(v, 100), 100) << v;
  }
}

// From 600 on the result is the first setting plus ten times the second, with 0 and -4 both
// counted as one ten: 1 and 3 give 31, 2 and -4 give 12. Earlier versions return the first setting
// alone.
TEST(AdjustedValues, DisplayOnlyTensFrom600) {
  EXPECT_EQ(AdjustedPrintHideDisplayOnly(420, 0, 0), 0);
  EXPECT_EQ(AdjustedPrintHideDisplayOnly(600, 0, 0), 10);
  EXPECT_EQ(AdjustedPrintHideDisplayOnly(700, 0, 0), 10);
  EXPECT_EQ(AdjustedPrintHideDisplayOnly(600, 1, 3), 31);
  EXPECT_EQ(AdjustedPrintHideDisplayOnly(351, 1, 3), 1);
  EXPECT_EQ(AdjustedPrintHideDisplayOnly(600, 2, -4), 12);
}

// Ten times the second setting is a 32-bit value before the sum: 214,748,365
// tens would give 2,147,483,650 and, wrapped, a wrong value in the file.
TEST(WriteHeader, DisplayOnlyTensWhoseProductOverflowsIsRefused) {
  Document doc = test::SizedDocument();
  // With -10 the final sum, 2,147,483,640, would fit again, so this shows that the product is
  // checked by itself.
  doc.Header.PrintHideDisplayOnly = -10;
  doc.Header.PrintHideDisplayOnlyTens = 214748365;
  for (std::int32_t v : {600, 700}) {
    EXPECT_THROW(ValidateDocument(doc, v), JwwError) << v;
    MemorySink sink;
    EXPECT_THROW(WriteJwwStream(doc, sink, v), JwwError) << v;
    // The refusal comes before the first byte, so no partial file is left in the sink.
    EXPECT_TRUE(sink.bytes.empty()) << v;
  }
  // At 420 the tens are not folded in, so the same document gives a usable header.
  EXPECT_EQ(test::ReadJwwHeader(HeaderBytes(doc, 420)).header.Header.PrintHideDisplayOnly, -10);
  doc.Header.PrintHideDisplayOnlyTens = 214748364;  // 2,147,483,640 fits
  EXPECT_EQ(test::ReadJwwHeader(HeaderBytes(doc, 700)).header.Header.PrintHideDisplayOnly, 2147483630);
}

TEST(WriteHeader, AdjustedValuesReachTheFile) {
  Document doc = test::SizedDocument();
  doc.Header.MaxDrawWidth = -150;
  doc.Header.PrintHideDisplayOnly = 1;
  doc.Header.PrintHideDisplayOnlyTens = 3;
  const auto at420 = test::ReadJwwHeader(HeaderBytes(doc, 420)).header.Header;
  const auto at600 = test::ReadJwwHeader(HeaderBytes(doc, 600)).header.Header;
  EXPECT_EQ(at420.MaxDrawWidth, -101);
  EXPECT_EQ(at420.PrintHideDisplayOnly, 1);
  EXPECT_EQ(at600.MaxDrawWidth, -150);
  EXPECT_EQ(at600.PrintHideDisplayOnly, 31);
  EXPECT_EQ(doc.Header.MaxDrawWidth, -150) << "the document keeps its value";
}

TEST(WriteHeader, NamesAreCleanedMemoIsNot) {
  Document doc = test::SizedDocument();
  // A name whose characters are all taken out becomes one blank, while a name that was empty stays
  // empty.
  doc.Layers[0].Name = "\x01\x02";
  doc.Layers[1].Name = "";
  doc.Layers[2].Name = "A^mB\t";
  // One two-byte character in Shift-JIS whose second byte equals an ASCII backslash; both bytes
  // must survive the cleaning.
  doc.LayerGroups[15].Name = "\x95\x5C";
  doc.ColorsEx[3].Name = "\n";
  doc.LineTypesEx[32].Name = "dash^m";
  doc.Header.Memo = "m\x01";
  const auto read = test::ReadJwwHeader(HeaderBytes(doc, 700)).header;
  EXPECT_EQ(read.Layers[0].Name, " ");
  EXPECT_EQ(read.Layers[1].Name, "");
  EXPECT_EQ(read.Layers[2].Name, "AB");
  EXPECT_EQ(read.LayerGroups[15].Name, "\x95\x5C");
  EXPECT_EQ(read.ColorsEx[3].Name, " ");
  EXPECT_EQ(read.LineTypesEx[32].Name, "dash");
  EXPECT_EQ(read.Header.Memo, "m\x01");
}

TEST(WriteHeader, ControlOnlyLayerNameIsOneBlank) {
  Document doc = test::SizedDocument();
  const std::string plain = HeaderBytes(doc, 220);
  doc.Layers[0].Name = "\x1F";
  const std::string named = HeaderBytes(doc, 220);
  ASSERT_EQ(named.size(), plain.size() + 1);
  // The bound keeps the scan inside the shorter string. The first difference is the length byte of
  // the name, 00 against 01, followed by the blank, 20.
  const std::size_t at = plain.size() - 1;  // find where they first differ
  std::size_t i = 0;
  while (i < at && plain[i] == named[i]) ++i;
  EXPECT_EQ(Hex(named.substr(i, 2)), "01 20");
}

TEST(WriteHeader, VersionThresholdsOnBothSides) {
  Document doc = test::SizedDocument();
  // Index 7 exists only in the long zoom-jump row, and index 3 is the last one in the short row.
  doc.Header.ZoomJumpScale[7] = 8.0;
  doc.Header.ZoomJumpX[3] = 4.0;
  doc.Header.ExtraInt2 = 13;
  doc.Header.SkyChartDiameter = 2.5;
  doc.Header.SolidColor = 0x123456;
  doc.Header.LastCircleRadius = 3.0;
  doc.Header.EyeValue5 = 9.0;
  doc.ColorsEx[0].ScreenColor = 77;
  const auto at = [&](std::int32_t v) { return test::ReadJwwHeader(HeaderBytes(doc, v)).header; };

  // A field that the version does not carry reads back as the reader's own value, not the
  // document's 9.0; for the zoom scale below that value is 1.0.
  EXPECT_EQ(at(220).Header.EyeValue5, 0.0);
  EXPECT_EQ(at(223).Header.EyeValue5, 9.0);
  EXPECT_EQ(at(223).Header.LastCircleRadius, 0.0);
  EXPECT_EQ(at(225).Header.LastCircleRadius, 3.0);
  EXPECT_EQ(at(225).Header.SolidColor, 0);
  // 230 has the solid colour but only four zoom jumps and no sky chart.
  const auto v230 = at(230);
  EXPECT_EQ(v230.Header.SolidColor, 0x123456);
  EXPECT_EQ(v230.Header.ZoomJumpX[3], 4.0);
  EXPECT_EQ(v230.Header.ZoomJumpScale[7], 1.0);
  EXPECT_EQ(v230.Header.ExtraInt2, 0);
  EXPECT_EQ(v230.Header.SkyChartDiameter, 0.0);
  const auto v300 = at(300);
  EXPECT_EQ(v300.Header.ZoomJumpScale[7], 8.0);
  EXPECT_EQ(v300.Header.ExtraInt2, 13);
  EXPECT_EQ(v300.Header.SkyChartDiameter, 2.5);
  EXPECT_TRUE(at(351).ColorsEx.empty());
  EXPECT_EQ(at(420).ColorsEx.at(0).ScreenColor, 77);
}

TEST(WriteHeader, SameDocumentSameBytes) {
  const Document doc = test::SizedDocument();
  EXPECT_EQ(HeaderBytes(doc, 600), HeaderBytes(doc, 600));
}

}  // namespace
}  // namespace zorvik::jww
