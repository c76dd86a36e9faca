// Block definitions: their objects, names, members, numbering shared with the
// drawing's entities, and the documents the writer refuses.
#include <gtest/gtest.h>

#include <filesystem>

#include "jww/Writer.hpp"
#include "support/Documents.hpp"
#include "support/JwwReader.hpp"
#include "support/TempDir.hpp"

namespace zorvik::jww {
namespace {

using test::Hex;

// The attributes in order are Group, PenStyle, PenColor, PenWidth, Layer, LayerGroup and Flags.
// The four coordinates differ, so two that change places show in the bytes.
Line PlainLine() {
  Line l;
  l.Attr = {0, 1, 1, 0, 0, 0, 0};
  l.StartX = 1, l.StartY = 2, l.EndX = 3, l.EndY = 4;
  return l;
}

// Returns what follows the header, beginning with the two-byte entity count. The reader's walk
// finds where the header ends, so the file has to parse before a test can look at its bytes. doc
// is not const because a write can change it, as MemberListCutToItsCount shows.
std::string BodyOf(Document& doc, std::int32_t version, test::ReadDrawing* read = nullptr) {
  const std::string bytes = test::FileBytes(doc, version);
  const test::ReadDrawing walked = test::ReadJww(bytes);
  if (read) *read = walked;
  return bytes.substr(walked.headerSize);
}

TEST(WriteBlockDefs, OneDefinitionHoldingOneLineAt700) {
  Document doc = test::SizedDocument();
  // The literal is split so that B is not taken into the hex escape. The control character is
  // dropped from the written name, which leaves AB.
  BlockDefinition& def = test::AddBlockDef(doc, "A\x01" "B");
  // PenWidth 30001 and Layer 16 both come out as 00 00 below, while PenStyle 200 is C8 and
  // PenColor 500 is F4 01.
  def.Attr = {1, 200, 500, 30001, 16, 3, 0x0102};
  def.Number = 5;
  def.Referenced = 1;
  def.Time = 0x12345678;
  test::AddMember(def, PlainLine());

  const std::string expected =
      "00 00 "                                                      // entity count 0
      "01 00 "                                                      // block-definition count 1
      "FF FF BC 02 09 00 43 44 61 74 61 4C 69 73 74 "               // CDataList: class 1
      "01 00 00 00 C8 F4 01 00 00 00 00 03 00 02 01 "               // attributes, kind 8
      "05 00 00 00 01 00 00 00 78 56 34 12 "                        // Number, Referenced, Time
      "02 41 42 "                                                   // name, cleaned
      "01 00 "                                                      // one member; definition 2
      "FF FF BC 02 08 00 43 44 61 74 61 53 65 6E "                  // CDataSen: class 3
      "00 00 00 00 01 01 00 00 00 00 00 00 00 00 00 "               // line 4: attributes
      "00 00 00 00 00 00 F0 3F 00 00 00 00 00 00 00 40 "            // 1.0, 2.0
      "00 00 00 00 00 00 08 40 00 00 00 00 00 00 10 40 "            // 3.0, 4.0
      "00 00 00 00";                                                // no bound images
  test::ReadDrawing read;
  EXPECT_EQ(Hex(BodyOf(doc, 700, &read)), expected);
  ASSERT_EQ(read.blockDefs.size(), 1u);
  EXPECT_EQ(read.blockDefs[0].number, 2);
  EXPECT_EQ(read.blockDefs[0].members.at(0).number, 4);
}

TEST(WriteBlockDefs, NoDefinitionsLeaveTheTagStateAlone) {
  Document doc = test::SizedDocument();
  const std::string bytes = test::Written([&](Archive& a) {
    // The context is built by hand with tags that look as if classes had been met before. With
    // nothing to write, the call must leave them as they are and put out just its two-byte count.
    BodyContext cx{a, 700, 0, {}};
    cx.tags.ClassIndex[0] = 3;
    cx.tags.NextIndex = 9;
    WriteBlockDefs(cx, doc);
    EXPECT_EQ(cx.tags.NextIndex, 9);
    // The list class takes a number with the first definition written, so here its entry keeps the
    // zero it started with.
    EXPECT_EQ(cx.tags.ClassIndex[static_cast<int>(JwwClass::List)], 0);
  });
  EXPECT_EQ(Hex(bytes), "00 00");
}

TEST(WriteBlockDefs, EmptyDefinitionsStillTakeANumber) {
  Document doc = test::SizedDocument();
  test::AddBlockDef(doc, "a");
  test::AddBlockDef(doc, "b");
  test::AddMember(test::AddBlockDef(doc, "c"), PlainLine());
  test::ReadDrawing read;
  const std::string body = BodyOf(doc, 420, &read);
  ASSERT_EQ(read.blockDefs.size(), 3u);
  // List: class 1, definitions 2, 3 and 4; line: class 5, object 6.
  EXPECT_EQ(read.blockDefs[0].number, 2);
  EXPECT_EQ(read.blockDefs[1].number, 3);
  EXPECT_EQ(read.blockDefs[2].number, 4);
  EXPECT_EQ(read.blockDefs[2].members.at(0).number, 6);
  EXPECT_TRUE(read.blockDefs[0].members.empty());
  // Second definition: reference 01 80, attributes, 12 bytes, name "b", 00 00.
  const std::size_t second = 2 + 2 + 15 + 15 + 12 + 2 + 2;
  // second is 50: two counts (4), the full class tag (2 + 2 + 2 + 9 = 15), attributes (15),
  // Number, Referenced and Time (12), the name as 01 61 (2) and an empty member count (2). The
  // bytes 01 80 are 0x8001, class 1 with the high bit set, which stands in place of the full tag
  // once the class is known.
  EXPECT_EQ(Hex(body.substr(second, 2)), "01 80");
  EXPECT_EQ(Hex(body.substr(second + 2 + 15 + 12, 4)), "01 62 00 00");
}

TEST(WriteBlockDefs, AttributesAndNames) {
  struct Case {
    const char* name;
    std::string stored, written;
  };
  const Case cases[] = {
      {"empty name", "", ""},
      {"control characters only: one blank", "\x01\x1F", " "},
      {"^m and controls dropped", "^mPART\t1", "PART1"},
      {"two-byte characters kept whole", "\x95\x5C\x81\x40", "\x95\x5C\x81\x40"},  // 表 and a full-width blank
  };
  for (std::int32_t v : {220, 300, 351, 700}) {
    Document doc = test::SizedDocument();
    // The values probe the width of each field: 200 needs an unsigned byte, 500 and 258 need two
    // bytes, and -1 needs a sign. Layer 16 is written as 0, while LayerGroup 15 is kept.
    for (const Case& c : cases) test::AddBlockDef(doc, c.stored).Attr = {-1, 200, 500, 258, 16, 15, 9};
    test::ReadDrawing read;
    BodyOf(doc, v, &read);
    ASSERT_EQ(read.blockDefs.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const test::ReadBlockDef& def = read.blockDefs[i];
      EXPECT_EQ(def.Name, cases[i].written) << cases[i].name << " at " << v;
      EXPECT_EQ(def.Attr.PenStyle, 200) << v;
      EXPECT_EQ(def.Attr.PenColor, 500) << v;
      // The pen width comes back from 351 on; at 220 and 300 it reads as 0.
      EXPECT_EQ(def.Attr.PenWidth, v >= 351 ? 258 : 0) << v;
      EXPECT_EQ(def.Attr.Layer, 0) << v;
      EXPECT_EQ(def.Attr.LayerGroup, 15) << v;
      EXPECT_EQ(def.Attr.Group, -1) << v;
      EXPECT_EQ(def.Attr.Flags, 9) << v;
    }
    EXPECT_EQ(doc.BlockDefs[2].Name, "^mPART\t1") << "the document keeps its name";
  }
}

// One class table serves the drawing and its definitions. A known class is written as 0x8000 plus
// its number, so the text in the first definition has tag 0x8001 and the line in the second
// 0x8006. Starting the table or the numbers afresh for a definition would break these references.
TEST(WriteBlockDefs, ClassesAndNumbersRunOnFromTheDrawing) {
  Document doc = test::SizedDocument();
  test::AddText(doc, "top");  // text: class 1, object 2
  BlockDefinition& first = test::AddBlockDef(doc, "first");
  first.Number = 1;
  test::AddMember(first, doc.Texts[0]);  // list class 3, definition 4; text 5
  test::AddMember(first, PlainLine());   // line class 6, object 7
  BlockDefinition& second = test::AddBlockDef(doc, "second");
  second.Number = 2;
  BlockInsert insertion;
  insertion.BlockNumber = 1;
  test::AddMember(second, PlainLine());  // definition 8; line 9
  test::AddMember(second, insertion);    // block class 10, object 11

  test::ReadDrawing read;
  BodyOf(doc, 600, &read);
  ASSERT_EQ(read.blockDefs.size(), 2u);
  const test::ReadBlockDef& a = read.blockDefs[0];
  const test::ReadBlockDef& b = read.blockDefs[1];
  EXPECT_EQ(a.number, 4);
  ASSERT_EQ(a.members.size(), 2u);
  EXPECT_EQ(a.members[0].tag, 0x8001) << "the drawing's text class";
  EXPECT_EQ(a.members[0].number, 5);
  EXPECT_EQ(a.members[1].tag, 0xFFFF);
  EXPECT_EQ(a.members[1].number, 7);
  EXPECT_EQ(b.number, 8);
  ASSERT_EQ(b.members.size(), 2u);
  EXPECT_EQ(b.members[0].tag, 0x8006) << "the line class met in the first definition";
  EXPECT_EQ(b.members[0].number, 9);
  EXPECT_EQ(b.members[1].className, "CDataBlock");
  EXPECT_EQ(b.members[1].number, 11);
  EXPECT_EQ(std::get<BlockInsert>(b.members[1].record).BlockNumber, 1);
}

TEST(WriteBlockDefs, MemberListCutToItsCount) {
  Document doc = test::SizedDocument();
  BlockDefinition& def = test::AddBlockDef(doc, "d");
  test::AddMember(def, PlainLine());
  test::AddMember(def, PlainLine());
  test::AddMember(def, PlainLine());
  // One less than the list holds: the third line is not written, and the write drops its entry
  // from the document's own list too.
  def.EntityCount = 2;
  test::ReadDrawing read;
  BodyOf(doc, 700, &read);
  EXPECT_EQ(read.blockDefs.at(0).members.size(), 2u);
  EXPECT_EQ(doc.BlockDefs[0].EntityList.size(), 2u) << "the writer sizes the member list to its count";
}

TEST(WriteBlockDefs, MemberDimensionOfNewerDataExpanded) {
  Dimension dim;
  dim.SxfMode = 3;
  struct Case {
    const char* name;
    std::int32_t version, dataVersion;
    std::size_t members;
  };
  // It takes both an old target version and newer data to expand the dimension; either one alone
  // leaves the two members as they are.
  const Case cases[] = {
      {"at 300 from 420 data: six more", 300, 420, 8},
      {"at 300 from plain data", 300, 0, 2},
      {"at 420: inline", 420, 420, 2},
  };
  for (const Case& c : cases) {
    Document doc = test::SizedDocument();
    doc.Header.DataVersion = c.dataVersion;
    BlockDefinition& def = test::AddBlockDef(doc, "dims");
    test::AddMember(def, dim);
    test::AddMember(def, PlainLine());
    test::ReadDrawing read;
    // The body opens with 4 bytes of counts and the 15-byte class tag. written.size runs from the
    // definition's attributes through its member count, so going back 2 from its end lands on the
    // count's low byte.
    const std::string body = BodyOf(doc, c.version, &read);
    const test::ReadBlockDef& written = read.blockDefs.at(0);
    ASSERT_EQ(written.members.size(), c.members) << c.name;
    // The count stands right before the first member's tag.
    EXPECT_EQ(static_cast<unsigned char>(body[4 + 15 + written.size - 2]), c.members) << c.name;
    EXPECT_EQ(written.number, 2) << c.name;
    EXPECT_EQ(written.members.front().number, 4) << c.name << ": dimension class 3";
    EXPECT_EQ(written.members.back().number, c.members == 8 ? 13 : 6) << c.name;
  }
}

TEST(ValidateDocument, RefusesBlockDefinitionsThatCannotBeWrittenWhole) {
  struct Case {
    const char* name;
    std::function<void(Document&)> spoil;
    const char* message;
  };
  // Definition 0 holds one line and definition 1 nothing. So index 1 is already past the end of
  // Lines, and changing the kind to entText makes even index 0 invalid, because each kind is
  // checked against its own array.
  const Case cases[] = {
      {"count beyond the definitions", [](Document& d) { d.Header.BlockDefCount = 3; },
       "BlockDefCount is 3 but BlockDefs holds 2"},
      {"negative count", [](Document& d) { d.Header.BlockDefCount = -1; }, "BlockDefCount is -1"},
      {"member of kind 0", [](Document& d) { d.BlockDefs[0].EntityList[0].Kind = 0; },
       "block definition 0: EntityList entry 0 has kind 0"},
      {"member index past its own array", [](Document& d) { d.BlockDefs[0].EntityList[0].Index = 1; },
       "block definition 0: EntityList entry 0: Lines index 1 out of range (1 in the array)"},
      {"member pointing into an array the definition lacks",
       [](Document& d) { d.BlockDefs[0].EntityList[0].Kind = entText; },
       "block definition 0: EntityList entry 0: Texts index 0 out of range (0 in the array)"},
      {"member count beyond the list", [](Document& d) { d.BlockDefs[1].EntityCount = 1; },
       "block definition 1: entity count is 1 but EntityList holds 0"},
      {"negative member count", [](Document& d) { d.BlockDefs[0].EntityCount = -2; },
       "block definition 0: entity count is -2"},
  };
  for (const Case& c : cases) {
    Document doc = test::SizedDocument();
    test::AddMember(test::AddBlockDef(doc, "a"), PlainLine());
    test::AddBlockDef(doc, "b");
    // The unspoiled document must pass, so that the refusal below can be put down to the one field
    // changed.
    ASSERT_NO_THROW(ValidateDocument(doc, 700));
    c.spoil(doc);
    const std::string refusal = test::RefusalOf(doc, 700);
    EXPECT_NE(refusal.find(c.message), std::string::npos) << c.name << ": " << refusal;
  }
}

TEST(WriteJwwFile, RefusedBlockDefinitionCreatesNoFile) {
  test::TempDir dir;
  Document doc = test::SizedDocument();
  test::AddMember(test::AddBlockDef(doc, "a"), PlainLine());
  doc.BlockDefs[0].EntityList[0].Index = 4;
  std::string error;
  EXPECT_FALSE(WriteJwwFile(doc, dir.folder() + "X.JWW", 700, &error));
  EXPECT_NE(error.find("Lines index 4 out of range"), std::string::npos) << error;
  // An empty folder means that the check came before anything was left on the disk, be it X.JWW or
  // a temporary file.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_EQ(doc.BlockDefs[0].EntityList.size(), 1u) << "nothing of the document changed";
}

}  // namespace
}  // namespace zorvik::jww
