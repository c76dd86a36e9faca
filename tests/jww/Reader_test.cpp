// The reader on forms our writer never writes, on damaged files, and on
// drawings saved by Jw_cad itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "jww/Reader.hpp"
#include "support/Documents.hpp"
#include "support/TempDir.hpp"
#include "sys/Files.hpp"

namespace zorvik::jww {
namespace {

std::span<const std::uint8_t> Span(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// A refusal passes through to the caller as an exception, so a test that gets a Document back
// knows the whole file was accepted.
Document Read(const std::string& bytes, ReadReport* report = nullptr) {
  Document doc;
  ReadJww(Span(bytes), doc, report);
  return doc;
}

std::string HeaderBytes(const Document& doc, std::int32_t version) {
  return test::Written([&](Archive& ar) { WriteHeader(ar, doc, version); });
}

// UTF-16LE units as MFC's Unicode string: FF FE FF, then the length in units
// in the same forms as a byte length.
std::string UnicodeString(const std::u16string& units) {
  // Covers lengths up to 65533 units; the u32 form for longer texts is not written here.
  std::string out = "\xFF\xFE\xFF";
  const std::size_t n = units.size();
  if (n < 0xFF) {
    out += static_cast<char>(n);
  } else {
    out += '\xFF';
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
  }
  for (char16_t u : units) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

TEST(ReadJww, UnicodeStringsBecomeShiftJis) {
  // A memo with a character Shift-JIS has (あ), one it lacks (an emoji, a
  // surrogate pair) and a lone surrogate; a text of 300 units in the long form.
  Document doc = test::SizedDocument();
  std::string header = HeaderBytes(doc, 700);
  // The memo's length byte follows 8 bytes of signature and 4 of version. It must be zero, because
  // the next line replaces exactly that one byte with a whole UTF-16 string.
  ASSERT_EQ(header[12], '\0');  // the empty memo
  header.replace(12, 1, UnicodeString(u"a\u3042\U0001F600\xD800z"));

  const std::u16string longText(300, u'\u5E73');  // 平
  std::string body = test::Written([&](Archive& ar) {
    // The entity list is written by hand, since the text in it needs UTF-16 strings: a count of 1,
    // the introduction of class CDataMoji with its 9-letter name, then 15 bytes of common
    // attributes (4 + 1 + 5 * 2). The first four doubles are 0, 1, 2 and 3, which is why EndY is
    // expected to be 3.
    ar.WriteU16(1);
    ar.WriteU16(0xFFFF), ar.WriteU16(700), ar.WriteU16(9), ar.WriteFixed("CDataMoji", 9);
    ar.WriteI32(0), ar.WriteU8(1), ar.WriteU16(1), ar.WriteU16(0), ar.WriteU16(0), ar.WriteU16(0), ar.WriteU16(0);
    for (int i = 0; i < 4; ++i) ar.WriteF64(i);
    ar.WriteI32(1);
    for (int i = 0; i < 4; ++i) ar.WriteF64(2);
  });
  body += UnicodeString(u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF");  // ＭＳ ゴシック
  body += UnicodeString(longText);
  // Two bytes for the count of definitions and four for the count of images.
  body += std::string(6, '\0');  // no block definitions, no images

  ReadReport report;
  const Document read = Read(header + body, &report);
  EXPECT_EQ(report.Version, 700);
  // One warning for each character replaced by a question mark: the surrogate pair counts as one
  // character and the lone surrogate as another. The font name and the long text convert without
  // loss and add none.
  EXPECT_EQ(report.Warnings, 2u);
  EXPECT_EQ(read.Header.Memo, "a\x82\xA0??z");
  ASSERT_EQ(read.Texts.size(), 1u);
  EXPECT_EQ(read.Texts[0].FontName, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e");
  std::string expected;
  for (int i = 0; i < 300; ++i) expected += "\x95\xBD";
  EXPECT_EQ(read.Texts[0].Text, expected);
  EXPECT_EQ(read.Texts[0].EndY, 3.0);
}

TEST(ReadJww, KeepsReservedWordsWithValues) {
  Document doc = test::SizedDocument();
  std::string bytes = test::FileBytes(doc, 600);
  // Signature, version, the length byte of an empty memo, two 4-byte values, then 16 layer groups
  // of 148 bytes each, which puts the first reserved word at 2389. A memo with text in it would
  // move this offset.
  const std::size_t reserved = 8 + 4 + 1 + 4 + 4 + 16 * 148;  // after the layer groups
  bytes[reserved] = '\x44', bytes[reserved + 1] = '\x61';     // 24900
  // Byte 55 is the top byte of word 13, the last of the 14 words that fill 56 bytes, so a 1 there
  // reads as 0x01000000. The single ReservedWord lies 20 bytes after them.
  bytes[reserved + 55] = '\x01';
  bytes[reserved + 56 + 20] = '\x08', bytes[reserved + 56 + 21] = '\x25';  // 9480
  const Document read = Read(bytes);
  EXPECT_EQ(read.Header.ReservedWords[0], 24900);
  EXPECT_EQ(read.Header.ReservedWords[13], 0x01000000);
  EXPECT_EQ(read.Header.ReservedWord, 9480);
}

// The display-only value gains tens from 600 on, and wide line widths are
// clamped up to 420: what is read is written back to the same bytes.
TEST(ReadJww, AdjustedHeaderValuesWriteBackUnchanged) {
  const std::pair<std::int32_t, std::int32_t> displayOnly[] = {{0, 0}, {1, 3}, {-7, 0}, {5, -2}, {INT32_MIN, 0}};
  for (std::int32_t v : {420, 600, 700}) {
    for (auto [value, tens] : displayOnly) {
      Document doc = test::SizedDocument();
      doc.Header.PrintHideDisplayOnly = value;
      doc.Header.PrintHideDisplayOnlyTens = tens;
      doc.Header.MaxDrawWidth = -150;
      const std::string bytes = test::FileBytes(doc, v);
      Document read = Read(bytes);
      // Whole files are compared rather than fields, because a value may be held differently in
      // the document from how it was set, as long as it is written back to the same bytes.
      EXPECT_EQ(test::FileBytes(read, v), bytes) << v << ": " << value << ", tens " << tens;
    }
  }
}

TEST(ReadJww, NestedBlockDefinitionsKeepTheirStructure) {
  // Definition 2 inserts definition 1; the drawing inserts definition 2.
  Document doc = test::SizedDocument();
  BlockDefinition& inner = test::AddBlockDef(doc, "inner");
  inner.Number = 1;
  Line line;
  line.Attr.PenStyle = 1, line.Attr.PenColor = 3, line.EndX = 10;
  // The inner definition is filled before the outer one is added, so its reference is not used
  // after the document's definitions have grown.
  test::AddMember(inner, line);
  BlockDefinition& outer = test::AddBlockDef(doc, "outer");
  outer.Number = 2;
  BlockInsert insert;
  insert.ScaleX = insert.ScaleY = 2, insert.BlockNumber = 1;
  test::AddMember(outer, insert);
  test::AddText(doc, "label");
  // The same insert now goes into the drawing with number 2. The checks below expect the outer
  // definition's member to keep number 1, so the two records must stay separate.
  insert.BlockNumber = 2, insert.X = 5;
  test::AddEntity(doc, insert);
  const std::string bytes = test::FileBytes(doc, 420);

  const Document read = Read(bytes);
  ASSERT_EQ(read.BlockDefs.size(), 2u);
  EXPECT_EQ(read.Header.BlockDefCount, 2);
  EXPECT_EQ(read.BlockDefs[0].Name, "inner");
  ASSERT_EQ(read.BlockDefs[0].EntityCount, 1);
  EXPECT_EQ(read.BlockDefs[0].Lines.at(0).EndX, 10);
  EXPECT_EQ(read.BlockDefs[0].Lines.at(0).Attr.PenColor, 3);
  ASSERT_EQ(read.BlockDefs[1].EntityCount, 1);
  EXPECT_EQ(read.BlockDefs[1].EntityList[0].Kind, entBlock);
  EXPECT_EQ(read.BlockDefs[1].Blocks.at(0).BlockNumber, 1);
  ASSERT_EQ(read.Header.EntityCount, 2);
  // The entity list keeps the order of the drawing across all kinds, with the text at 0 and the
  // insert at 1, while Blocks holds only inserts and so has the same one at 0.
  EXPECT_EQ(read.EntityList[1].Kind, entBlock);
  EXPECT_EQ(read.Blocks.at(0).BlockNumber, 2);
  EXPECT_EQ(read.Blocks.at(0).X, 5);
}

TEST(ReadJww, ListsBoundImagesByName) {
  Document doc = test::SizedDocument();
  std::string bytes = test::FileBytes(doc, 700);
  // The file must end in the image count of zero, or the resize below would cut into something
  // else.
  ASSERT_EQ(bytes.substr(bytes.size() - 4), std::string(4, '\0'));
  bytes.resize(bytes.size() - 4);
  // One image: the count in 4 bytes, the name behind its length byte 7, a 4-byte size of 3 and the
  // data XYZ, together 4 + 1 + 7 + 4 + 3 = 19. The length is passed explicitly because the literal
  // contains zero bytes.
  bytes += std::string("\x01\x00\x00\x00\x07pic.bmp\x03\x00\x00\x00XYZ", 19);
  const Document read = Read(bytes);
  ASSERT_EQ(read.BindImages.size(), 1u);
  EXPECT_EQ(read.BindImages[0].Name, "pic.bmp");
  EXPECT_TRUE(read.BindImages[0].Used);
}

// The look ahead over a list passes over each record as the read takes it:
// every array of a fresh document is then allocated once, at its length.
TEST(ReadJww, EachArrayAllocatedOnceAtItsLength) {
  Document doc = test::SizedDocument();
  Point marker;
  marker.Attr.PenStyle = 100;
  Solid coloured;
  coloured.Attr.PenColor = 10;
  Dimension dim;
  dim.Text.Text = "100";
  // Each round adds one entity of each of seven kinds, hence 21 in the entity list and 3 in each
  // array. The point and the solid of the middle round have special attributes, so the look ahead
  // must step over such a record and still find the next one.
  for (int i = 0; i < 3; ++i) {
    test::AddLine(doc, i, 0, i, 1);
    test::AddEntity(doc, Arc{});
    test::AddEntity(doc, i == 1 ? marker : Point{});
    test::AddText(doc, std::string(300 * i, 'x'));  // every length form
    test::AddEntity(doc, dim);
    test::AddEntity(doc, i == 1 ? coloured : Solid{});
    test::AddEntity(doc, BlockInsert{});
  }
  BlockDefinition& def = test::AddBlockDef(doc, "def");
  for (int i = 0; i < 5; ++i) test::AddMember(def, Arc{});
  // The layout of the file depends on the version, so the look ahead has to agree with the read at
  // each of these.
  for (std::int32_t v : {300, 351, 420, 700}) {
    const Document read = Read(test::FileBytes(doc, v));
    struct Array {
      const char* name;
      std::size_t size, capacity, expected;
    };
    const BlockDefinition& members = read.BlockDefs.at(0);
    const Array arrays[] = {
        {"EntityList", read.EntityList.size(), read.EntityList.capacity(), 21},
        {"Lines", read.Lines.size(), read.Lines.capacity(), 3},
        {"Arcs", read.Arcs.size(), read.Arcs.capacity(), 3},
        {"Points", read.Points.size(), read.Points.capacity(), 3},
        {"Texts", read.Texts.size(), read.Texts.capacity(), 3},
        {"Dimensions", read.Dimensions.size(), read.Dimensions.capacity(), 3},
        {"Solids", read.Solids.size(), read.Solids.capacity(), 3},
        {"Blocks", read.Blocks.size(), read.Blocks.capacity(), 3},
        {"definition's Arcs", members.Arcs.size(), members.Arcs.capacity(), 5},
    };
    for (const Array& a : arrays) {
      EXPECT_EQ(a.size, a.expected) << v << ": " << a.name;
      // An array grown by doubling would hold 3 elements in a capacity of 4 and 21 in 32, so
      // equality here shows that the length was known before the first element was added.
      EXPECT_EQ(a.capacity, a.size) << v << ": " << a.name;
    }
  }
}

// ---- Damaged files: each names the offset and the field at fault.

// A drawing of a text, a line and one definition holding a line, at 700.
std::string Sound() {
  // The order matters to the damage table: the text is entity 0 and introduces its class, the line
  // is entity 1 and introduces CDataSen, and the line inside the definition then only refers back
  // to that class.
  Document doc = test::SizedDocument();
  test::AddText(doc, "abc");
  test::AddLine(doc, 0, 0, 1, 1);
  BlockDefinition& def = test::AddBlockDef(doc, "def");
  Line line;
  line.Attr.PenStyle = 1, line.Attr.PenColor = 1;
  test::AddMember(def, line);
  return test::FileBytes(doc, 700);
}

std::size_t Find(const std::string& bytes, const std::string& what) {
  // A failed search is reported here but does not stop the test; the offsets computed from the
  // result are then meaningless.
  const std::size_t at = bytes.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  return at;
}

TEST(ReadJww, DamagedFilesNameOffsetAndField) {
  const std::string sound = Sound();
  ASSERT_NO_THROW(Read(sound));
  const std::size_t body = 14095;
  const std::size_t lineTag = Find(sound, "CDataSen") - 6;
  const std::size_t defTag = Find(sound, "CDataList") - 6;
  struct Damage {
    const char* name;
    std::function<void(std::string&)> damage;
    std::size_t offset;
    const char* field;
    const char* what;
  };
  const Damage damages[] = {
      {"not a JWW file", [](std::string& b) { b[0] = 'X'; }, 0, "Signature", "not a JWW file"},
      {"unknown version", [](std::string& b) { b[9] = 0x03; }, 8, "Version",
       "format version 956 is none of the format's versions (220, 223, 225, 230, 300, 351, 420, 600 and 700) nor "
       "between two of them"},
      {"truncated header", [](std::string& b) { b.resize(5000); }, 4997, "", "short of it"},
      {"entity count one too many", [&](std::string& b) { b[body] = 3; }, defTag - 2, "entity 2, class tag",
       "where a class belongs"},
      {"entity count beyond the file", [&](std::string& b) { b.replace(body, 2, "\xFF\xFF\xFF\xFF\xFF\x7F", 6); },
       body, "entity count", "cannot fit"},
      {"unknown class", [&](std::string& b) { b[lineTag + 13] = 'x'; }, lineTag, "entity 1, class tag",
       "unknown class \"CDataSex\""},
      {"class reference to nothing", [&](std::string& b) { b[defTag + 15 + 15 + 12 + 4 + 2] = 0x09; },
       defTag + 15 + 15 + 12 + 4 + 2, "block definition 0, member 0, class tag", "which no class took"},
      {"file ending within a line's fixed fields", [&](std::string& b) { b.resize(lineTag + 14 + 15 + 24 + 3); },
       lineTag + 14 + 15 + 24, "entity 1, EndY", "short of it"},
      {"text length past the end", [&](std::string& b) { b.resize(Find(b, "\x03" "abc") + 2); },
       Find(sound, "\x03" "abc"), "entity 0, Text", "runs 2 bytes past the end"},
      {"UTF-16 text cut 3 bytes short",
       [&](std::string& b) {
         const std::size_t at = Find(b, "\x03" "abc");
         b.replace(at, 4, UnicodeString(u"abc"));
         b.resize(at + 4 + 3);
       },
       Find(sound, "\x03" "abc"), "entity 0, Text", "a text of 6 bytes runs 3 bytes past the end"},
      {"a definition where an entity belongs", [&](std::string& b) { b[lineTag + 6] = 'X'; }, lineTag,
       "entity 1, class tag", "unknown class"},
      {"two images in 9 bytes, less than two of the smallest image",
       [](std::string& b) { b.replace(b.size() - 4, 4, std::string("\x02\0\0\0", 4) + std::string(9, '\0')); },
       sound.size() - 4, "bound-image count", "2 images cannot fit in the 9 bytes"},
      {"bytes after the last section", [](std::string& b) { b += "??"; }, sound.size(), "end of file",
       "2 bytes follow"},
  };
  for (const Damage& d : damages) {
    std::string bytes = sound;
    d.damage(bytes);
    try {
      Read(bytes);
      ADD_FAILURE() << d.name << ": read without error";
    } catch (const JwwReadError& e) {
      EXPECT_EQ(e.Offset(), d.offset) << d.name << ": " << e.what();
      EXPECT_NE(e.Field().find(d.field), std::string::npos) << d.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(d.what), std::string::npos) << d.name << ": " << e.what();
    }
  }
}

TEST(ReadJww, ADocumentReadIntoAgainHoldsOnlyTheNewDrawing) {
  // A larger drawing first, of every kind and with a definition, bound
  // images and a memo; then the small one into the same document.
  Document big = test::SizedDocument();
  big.Header.Memo = "memo";
  for (int i = 0; i < 50; ++i) {
    test::AddLine(big, i, 0, i, 1);
    test::AddText(big, "text " + std::to_string(i));
  }
  Dimension dim;
  dim.Text.Text = "100";
  test::AddEntity(big, dim);
  Point point;
  point.Attr.PenStyle = 100;
  test::AddEntity(big, point);
  test::AddEntity(big, Solid{});
  test::AddEntity(big, Arc{});
  BlockDefinition& def = test::AddBlockDef(big, "big");
  test::AddMember(def, Line{});
  test::AddMember(def, BlockInsert{});
  std::string bigBytes = test::FileBytes(big, 700);
  // The image count of zero is cut off and replaced by one image with a name and no data: 4 + 1 +
  // 7 + 4 = 16 bytes.
  bigBytes.resize(bigBytes.size() - 4);
  bigBytes += std::string("\x01\x00\x00\x00\x07pic.bmp\x00\x00\x00\x00", 16);

  const std::string small = Sound();
  Document fresh = Read(small);
  Document reused;
  ReadJww(Span(bigBytes), reused);
  // 50 lines and 50 texts, then a dimension, a point, a solid and an arc. These checks make sure
  // that the document really holds something the second read has to remove.
  ASSERT_EQ(reused.Header.EntityCount, 104);
  ASSERT_EQ(reused.BindImages.size(), 1u);
  ReadJww(Span(small), reused);
  EXPECT_EQ(reused.EntityList.size(), fresh.EntityList.size());
  EXPECT_EQ(reused.Lines.size(), 1u);
  EXPECT_EQ(reused.Texts.size(), 1u);
  EXPECT_TRUE(reused.Dimensions.empty() && reused.Points.empty() && reused.Solids.empty() && reused.Arcs.empty());
  EXPECT_EQ(reused.BlockDefs.size(), 1u);
  EXPECT_TRUE(reused.BindImages.empty());
  EXPECT_EQ(reused.Header.Memo, "");
  // Comparing the written files also catches header values left over from the larger drawing,
  // which the checks by name above would miss.
  EXPECT_EQ(test::FileBytes(reused, 700), test::FileBytes(fresh, 700));
}

TEST(ReadJww, EveryCutOfAFileIsRefused) {
  // Every byte of the body, and a cut into every few fields of the header.
  const std::string sound = Sound();
  for (std::size_t cut = 0; cut < sound.size(); cut += cut < 14095 ? 29 : 1) {
    try {
      Read(sound.substr(0, cut));
      ADD_FAILURE() << "cut at " << cut << " read without error";
    } catch (const JwwReadError& e) {
      // The field at fault can begin at the cut itself, when nothing of it is left, but never
      // beyond the end of the data.
      EXPECT_LE(e.Offset(), cut) << e.what();
    }
  }
}

// A number between two versions is read by the versions' thresholds: where
// they agree with the version below (231 to 299 have the eight zoom jumps of
// 300 but not its sky chart), the file of that version with the number put in
// reads whole and writes again to the same bytes but the number's. Numbers
// outside the oldest and newest are refused.
TEST(ReadJww, NumbersBetweenVersionsReadAsTheVersionBelow) {
  Document doc = test::SizedDocument();
  test::AddText(doc, "x");
  test::AddLine(doc, 0, 0, 1, 1);
  const auto withVersion = [](std::string bytes, std::int32_t version) {
    for (int i = 0; i < 4; ++i) bytes[8 + i] = static_cast<char>(static_cast<std::uint32_t>(version) >> (8 * i));
    return bytes;
  };
  const struct {
    std::int32_t number, rowsOf;
  } cases[] = {{222, 220}, {229, 225}, {350, 300}, {410, 351}, {599, 420}, {699, 600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const std::string written = test::FileBytes(doc, c.rowsOf);
    ReadReport report;
    Document read;
    ASSERT_NO_THROW(read = Read(withVersion(written, c.number), &report));
    EXPECT_EQ(report.Version, c.number);
    EXPECT_EQ(read.Header.DataVersion, c.number);
    EXPECT_EQ(test::FileBytes(read, c.rowsOf), written);
  }
  for (const std::int32_t number : {219, 701, 800}) {
    try {
      Read(withVersion(test::FileBytes(doc, 700), number));
      ADD_FAILURE() << number << " read";
    } catch (const JwwReadError& e) {
      EXPECT_EQ(e.Offset(), 8u);
      EXPECT_NE(std::string(e.what()).find("format version " + std::to_string(number) + " is none of"),
                std::string::npos)
          << e.what();
    }
  }
}

TEST(ReadJwwFile, ReadsAFileAndRefusesAMissingOne) {
  test::TempDir dir;
  Document doc = test::SizedDocument();
  test::AddText(doc, "x");
  test::WriteFileBytes(dir.path() / "a.jww", test::FileBytes(doc, 351));
  Document read;
  ReadReport report;
  ReadJwwFile(dir.path() / "a.jww", read, &report);
  EXPECT_EQ(report.Version, 351);
  EXPECT_EQ(read.Texts.at(0).Text, "x");
  // A path that cannot be read as a file, whether missing or a folder, gives a FileError;
  // JwwReadError is for files whose content is refused.
  EXPECT_THROW(ReadJwwFile(dir.path() / "missing.jww", read), sys::FileError);
  EXPECT_THROW(ReadJwwFile(dir.path(), read), sys::FileError);
}

// The drawings saved by Jw_cad itself, when the shared folder is there.
// Above a megabyte the header is read from the first bytes first: a whole
// drawing that large reads as any other.
TEST(ReadJwwFile, ADrawingAboveAMegabyteReadsWhole) {
  test::TempDir dir;
  Document doc = test::SizedDocument();
  for (int i = 0; i < 40'000; ++i) test::AddLine(doc, i, 0, i, 1);
  const std::string bytes = test::FileBytes(doc, 700);
  ASSERT_GT(bytes.size(), std::size_t{1} << 20);
  test::WriteFileBytes(dir.path() / "big.jww", bytes);
  Document read;
  ReadJwwFile(dir.path() / "big.jww", read);
  EXPECT_EQ(read.Lines.size(), 40'000u);
  EXPECT_TRUE(test::FileBytes(read, 700) == bytes);
}

TEST(ReadJwwFile, RefusesFromTheFirstBytesOrTheSize) {
  test::TempDir dir;
  const std::string garbage(100'000, '\xFF');
  std::string le351 = "JwwData.";
  le351 += std::string("\x5F\x01\x00\x00", 4);
  const struct {
    const char* name;
    std::string bytes;
    std::uint64_t offset;
    std::string message;
  } cases[] = {
      {"another file's start", "PK\x03\x04" + garbage, 0, "Signature: not a JWW file"},
      {"the signature and version 0", "JwwData." + std::string(4, '\0') + garbage, 8,
       "Version: format version 0 is none of the format's versions (220, 223, 225, 230, 300, 351, 420, 600 and "
       "700) nor between two of them"},
      {"the signature alone", "JwwData.", 8, "Version: the file ends 4 bytes short of it"},
      {"the signature, version 351 and garbage", le351 + garbage, 12, "Memo: a text longer than 4 GB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFileBytes(dir.path() / "bad.jww", c.bytes);
    Document doc;
    try {
      ReadJwwFile(dir.path() / "bad.jww", doc);
      ADD_FAILURE() << "read without error";
    } catch (const JwwReadError& e) {
      EXPECT_EQ(e.Offset(), c.offset);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }

  // A file of 2 GiB, all of it a hole on the disk: refused for its size,
  // before a byte of it is read.
  const std::filesystem::path sparse = dir.path() / "sparse.jww";
  test::WriteFileBytes(sparse, "JwwData.");
  std::filesystem::resize_file(sparse, std::uint64_t{2} << 30);
  Document doc;
  try {
    ReadJwwFile(sparse, doc);
    ADD_FAILURE() << "read without error";
  } catch (const sys::FileError& e) {
    EXPECT_EQ(e.file, sparse);
    EXPECT_EQ(e.reason, "it is 2147483648 bytes, more than the 512 MiB that any drawing takes");
  }
#ifndef _WIN32
  // A file of 400 MiB that starts like a drawing but holds no header is
  // refused from its first bytes, not read whole into memory first.
  std::filesystem::resize_file(sparse, 0);
  test::WriteFileBytes(sparse, le351 + garbage);
  std::filesystem::resize_file(sparse, std::uint64_t{400} << 20);
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  try {
    ReadJwwFile(sparse, doc);
    ADD_FAILURE() << "read without error";
  } catch (const JwwReadError& e) {
    EXPECT_EQ(e.Offset(), 12u);
    EXPECT_NE(std::string(e.what()).find("Memo: a text longer than 4 GB"), std::string::npos) << e.what();
  }
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 << 10) << "kilobytes more at the peak";
#endif
  // At the limit a file is read (and refused for what it holds).
  std::filesystem::resize_file(sparse, kMaxDrawingFileBytes);
  EXPECT_THROW(ReadJwwFile(sparse, doc), JwwReadError);
}

TEST(ReadJwwFile, DrawingsSavedByJwCad) {
  const char* env = std::getenv("ZORVIK_JWW_SAMPLES");
  // The environment variable takes precedence over the folder fixed at build time by the macro of
  // the same name.
  const std::filesystem::path folder = env ? env : ZORVIK_JWW_SAMPLES;
  // Only the first sample decides whether the test is skipped. If that one is there and another is
  // missing, the read below throws and the test fails.
  if (!std::filesystem::exists(folder / "Test2.jww")) GTEST_SKIP() << "no samples at " << folder;
  struct Sample {
    const char* name;
    std::int32_t version, entities, definitions;
    std::size_t texts;
  };
  for (const Sample& s : {Sample{"Test2.jww", 600, 71, 0, 23}, Sample{"non_block.jww", 700, 12, 0, 6},
                          Sample{"2blocks.jww", 700, 8, 2, 6}}) {
    Document doc;
    ReadReport report;
    // Ends the test at the first drawing that cannot be read, since the counts below would mean
    // nothing for it.
    ASSERT_NO_THROW(ReadJwwFile(folder / s.name, doc, &report)) << s.name;
    EXPECT_EQ(report.Version, s.version) << s.name;
    EXPECT_EQ(doc.Header.EntityCount, s.entities) << s.name;
    EXPECT_EQ(doc.Header.BlockDefCount, s.definitions) << s.name;
    EXPECT_EQ(doc.Texts.size(), s.texts) << s.name;
    // In these drawings the first reserved word has a value, so a zero would mean that the reader
    // had dropped it or read it from the wrong place.
    EXPECT_NE(doc.Header.ReservedWords[0], 0) << s.name;
    // What was read is a document the writer takes whole.
    EXPECT_NO_THROW(ValidateDocument(doc, s.version)) << s.name;
  }
}

}  // namespace
}  // namespace zorvik::jww
