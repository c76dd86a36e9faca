/*
 * Checks the bytes of a drawing's body from the smallest piece upwards: list counts, class
 * references and class tags first, then whole bodies. Small pieces and bodies go through an
 * Archive into a MemorySink and are compared as hex, while numbering is checked on a whole file
 * parsed by the test reader. The second half holds two functions to the writer: EntityListBytes
 * must give the size WriteEntities produces and fail with the same words, and ValidateDocument
 * must refuse a document that cannot be written whole. Classes and entities share one running
 * number, so the order of entries decides which bytes come out.
 */
#include <gtest/gtest.h>

#include "jww/Writer.hpp"
#include "support/Documents.hpp"
#include "support/JwwReader.hpp"

namespace zorvik::jww {
namespace {

using test::Hex;
using test::AddLine;
using test::AddText;

// Flush comes before the bytes are taken, so whatever the Archive still holds is in the result.
// Each call starts a new Archive and sink, so nothing carries over from one call to the next.
std::string Write(const std::function<void(Archive&)>& write) {
  MemorySink sink;
  Archive ar(sink);
  write(ar);
  ar.Flush();
  return sink.bytes;
}

std::string BodyBytes(Document& doc, std::int32_t version) {
  return Write([&](Archive& ar) { WriteBody(ar, doc, version); });
}

// The body with its header in front, which the test reader needs to parse it.
std::string FileBytes(Document& doc, std::int32_t version) {
  MemorySink sink;
  WriteJwwStream(doc, sink, version);
  return sink.bytes;
}

// The first two zero bytes are the count of an empty entity list. Version 700 ends with four more
// zero bytes than the versions before it.
TEST(WriteBody, EmptyDocument) {
  Document doc = test::SizedDocument();
  for (std::int32_t v : kVersions)
    EXPECT_EQ(Hex(BodyBytes(doc, v)), v >= 700 ? "00 00 00 00 00 00 00 00" : "00 00 00 00") << v;
}

// A count up to 65534 takes two bytes. 65535 is FF FF, the mark of the long form, so it must
// itself go out long: the mark, then four bytes, low byte first. 70000 is 0x11170 and gives 70 11
// 01 00 after the mark.
TEST(WriteListCount, ShortAndLongForms) {
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0, "00 00"}, {65534, "FE FF"}, {65535, "FF FF FF FF 00 00"}, {70000, "FF FF 70 11 01 00"}};
  for (auto [count, bytes] : cases) EXPECT_EQ(Hex(Write([&](Archive& a) { WriteListCount(a, count); })), bytes);
}

// The short form is the class number with the top bit of 16 set: 12 becomes 0x800C, written 0C 80.
// 32766 gives FE FF and is the last to fit, since 32767 would give FF FF, which introduces a new
// class. It goes out as FF 7F and then four bytes with the top bit of 32 set, 0x80007FFF.
TEST(WriteClassRef, ShortAndLongForms) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {1, "01 80"}, {12, "0C 80"}, {32766, "FE FF"}, {32767, "FF 7F FF 7F 00 80"}};
  for (auto [index, bytes] : cases) EXPECT_EQ(Hex(Write([&](Archive& a) { WriteClassRef(a, 700, index); })), bytes);
}

// A class met for the first time is written as FF FF, the version as two bytes, the length of the
// name and the name. 700 is 0x02BC, hence BC 02, and 09 00 counts the nine letters of CDataMoji.
TEST(WriteClassTag, SchemaIsTheVersionForEveryClass) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {700, "FF FF BC 02 09 00 43 44 61 74 61 4D 6F 6A 69"},
      {351, "FF FF 5F 01 09 00 43 44 61 74 61 4D 6F 6A 69"},
      {220, "FF FF DC 00 09 00 43 44 61 74 61 4D 6F 6A 69"}};
  for (auto [version, bytes] : cases) {
    const std::string out = Write([&](Archive& a) {
      // The tags start empty, so the class introduced first takes number 1 and leaves 2 for the
      // next object. The tag alone does not take a number for the entity that follows it.
      BodyContext cx{a, version, 0, {}};
      WriteClassTag(cx, JwwClass::Moji);
      EXPECT_EQ(cx.tags.ClassIndex[static_cast<int>(JwwClass::Moji)], 1);
      EXPECT_EQ(cx.tags.NextIndex, 2);
      WriteClassTag(cx, JwwClass::Moji);
      EXPECT_EQ(cx.tags.NextIndex, 2) << "a reference takes no number";
    });
    EXPECT_EQ(Hex(out), std::string(bytes) + " 01 80") << version;
  }
}

// The expected body is put together from records written on their own, so this test fixes the
// order of the parts around them and not the fields inside.
TEST(WriteBody, TwoTextsAtVersion700) {
  Document doc = test::SizedDocument();
  AddText(doc, "a.jww");
  AddText(doc, "^@BMa.jww,144.5");
  const std::string body = BodyBytes(doc, 700);

  const std::string textRecord1 =
      Write([&](Archive& a) { WriteTextRecord(a, 700, doc.Texts[0]); });
  const std::string textRecord2 =
      Write([&](Archive& a) { WriteTextRecord(a, 700, doc.Texts[1]); });
  // The last 1 + 5 bytes are a length byte and the five letters of a.jww.
  EXPECT_EQ(textRecord1.size(), 83u + 1 + 13 + 1 + 5);
  // The lengths are given because the literals hold zero bytes, where a plain string would end.
  // The literal is split before CDataMoji because C, D and a are hex digits and would be read as
  // part of the escape \x00. The six zeros at the end are the eight of an empty body less the two
  // of the entity count, which is 02 00 here.
  const std::string expected = std::string("\x02\x00", 2) +
                               std::string("\xFF\xFF\xBC\x02\x09\x00" "CDataMoji", 15) + textRecord1 + "\x01\x80" + textRecord2 +
                               std::string(6, '\0');
  EXPECT_EQ(Hex(body), Hex(expected));
}

// The class takes 1 and the ten texts 2 to 11, so the class of the lines is introduced as 12 and
// the lines are 13 to 22. A later line refers to its class as 0x8000 + 12 = 0x800C. Numbering the
// classes apart from the entities would break these references.
TEST(WriteBody, TenTextsThenTenLinesShareOneNumbering) {
  Document doc = test::SizedDocument();
  for (int i = 0; i < 10; ++i) AddText(doc, "t" + std::to_string(i));
  for (int i = 0; i < 10; ++i) AddLine(doc, i, 0, i, 1);
  const test::ReadDrawing read = test::ReadJww(FileBytes(doc, 700));
  ASSERT_EQ(read.entities.size(), 20u);
  EXPECT_EQ(read.entities[0].tag, 0xFFFF);  // CDataMoji: class 1, text object 2
  EXPECT_EQ(read.entities[0].number, 2);
  for (int i = 1; i < 10; ++i) EXPECT_EQ(read.entities[i].tag, 0x8001) << i;
  EXPECT_EQ(read.entities[10].tag, 0xFFFF);  // CDataSen: class 12, line 13
  EXPECT_EQ(read.entities[10].number, 13);
  for (int i = 11; i < 20; ++i) EXPECT_EQ(read.entities[i].tag, 0x800C) << i;
  EXPECT_EQ(read.entities[19].number, 22);
}

// The document is handed over as non-const, so the second call also shows that the first left
// nothing behind that changes the bytes.
TEST(WriteBody, SameDocumentSameBytes) {
  Document doc = test::SizedDocument();
  AddText(doc, "x");
  AddLine(doc, 0, 0, 1, 1);
  EXPECT_EQ(BodyBytes(doc, 600), BodyBytes(doc, 600));
}

TEST(WriteBody, WritesOnlyUpToTheEntityCount) {
  Document doc = test::SizedDocument();
  AddText(doc, "first");
  AddText(doc, "second");
  // The list still holds both texts; the count in the header is what limits the writer.
  doc.Header.EntityCount = 1;
  const auto read = test::ReadJww(FileBytes(doc, 420));
  ASSERT_EQ(read.entities.size(), 1u);
  EXPECT_EQ(std::get<Text>(read.entities[0].record).Text, "first");
}

// What the list writer writes for the first count entries, with their count.
std::string WrittenList(const EntityArrays& arrays, std::int32_t count, std::int32_t version,
                        std::int32_t dataVersion) {
  // The context is new for each list, so class numbers start from 1 again. The count comes from
  // ListCount and not from the parameter, because a dimension that is expanded adds more than one
  // entry to the written list.
  return Write([&](Archive& ar) {
    BodyContext cx{ar, version, dataVersion, {}};
    WriteListCount(ar, ListCount(cx, arrays, count));
    WriteEntities(cx, arrays, count);
  });
}

Text TextOf(std::string font, std::string content) {
  Text text;
  text.FontName = std::move(font);
  text.Text = std::move(content);
  return text;
}

// The four auxiliary points share one pen style, so a style of 100 turns all of them into coded
// points at once.
Dimension DimensionOf(std::uint16_t sxfMode, std::uint8_t pointStyle) {
  Dimension dim;
  dim.Text = TextOf("MS Gothic", "1200");
  dim.SxfMode = sxfMode;
  for (Point* p : {&dim.AuxPoint1, &dim.AuxPoint2, &dim.AuxPoint3, &dim.AuxPoint4}) p->Attr.PenStyle = pointStyle;
  return dim;
}

// Worked out without writing, the count must be what the writer writes, at
// every version and with dimensions of old and new data.
TEST(EntityListBytes, WhatTheWriterWritesForEveryKindAndEveryVersion) {
  struct Case {
    const char* name;
    std::function<void(EntityArrays&)> fill;
  };
  // Each length is used twice, once for the content and once for the font name, as both strings
  // carry their own length prefix. The lengths are captured by copy because the returned function
  // runs after this call has ended.
  const auto texts = [](std::vector<std::size_t> lengths, char c = 'a') {
    return [lengths, c](EntityArrays& a) {
      for (std::size_t n : lengths) {
        test::AddRecord(a, TextOf("", std::string(n, c)));
        test::AddRecord(a, TextOf(std::string(n, c), "x"));
      }
    };
  };
  const auto run = [](std::size_t n, auto record) {
    return [n, record](EntityArrays& a) {
      for (std::size_t i = 0; i < n; ++i) test::AddRecord(a, record);
    };
  };
  // Points and solids have no single record size: it depends on the pen style or pen colour. These
  // records take one side of that choice, while a default Point and a solid of colour 3 take the
  // other.
  Point coded;
  coded.Attr.PenStyle = 100;
  Solid ownColour;
  ownColour.Attr.PenColor = 10;
  Solid colour3;
  colour3.Attr.PenColor = 3;
  // The cases sit on both sides of each place where the size changes form: string prefixes, class
  // references, the list count and the expansion of dimensions.
  const Case cases[] = {
      {"no entities", [](EntityArrays&) {}},
      {"one of each fixed size", [](EntityArrays& a) {
         test::AddRecord(a, Line{});
         test::AddRecord(a, Arc{});
         test::AddRecord(a, BlockInsert{});
       }},
      {"classes introduced, then referred to", [](EntityArrays& a) {
         // The first round introduces the classes as 1, 3 and 5, with the entities taking 2, 4 and
         // 6. The later rounds only refer back to them.
         for (int i = 0; i < 3; ++i) {
           test::AddRecord(a, Line{});
           test::AddRecord(a, Arc{});
           test::AddRecord(a, Point{});
         }
       }},
      {"a point with its code, a plain one", [&](EntityArrays& a) {
         test::AddRecord(a, coded);
         test::AddRecord(a, Point{});
       }},
      {"solids of their own colour and of colour 3", [&](EntityArrays& a) {
         test::AddRecord(a, ownColour);
         test::AddRecord(a, colour3);
       }},
      {"texts and font names of 0, 254, 255, 256 bytes", texts({0, 254, 255, 256})},
      {"texts of 65533, 65534, 65535, 70000 bytes", texts({65533, 65534, 65535, 70000})},
      {"controls cleaned away: 256 bytes become 254", texts({256}, '\x01')},
      {"a text cleaned to 254 bytes across the long prefix", [](EntityArrays& a) {
         // The content goes in with 254 + 1 + 2 = 257 bytes and 254 are left after cleaning. A
         // size worked out from the raw length would count the longer prefix as well as the three
         // dropped bytes.
         test::AddRecord(a, TextOf("^m", std::string(254, 'a') + "\n^m"));
       }},
      {"Shift-JIS texts with controls", [](EntityArrays& a) {
         // The second byte of \x95\x5C has the value of a backslash but belongs to the character,
         // and the \x82 at the end is a lead byte with nothing after it.
         test::AddRecord(a, TextOf("\x82\xa0\x01", "\x95\x5C^m\x82"));
       }},
      {"dimensions plain and with SXF parts, coded points", [](EntityArrays& a) {
         test::AddRecord(a, DimensionOf(0, 1));
         test::AddRecord(a, DimensionOf(1, 100));
         test::AddRecord(a, DimensionOf(2, 1));
         test::AddRecord(a, Line{});
         test::AddRecord(a, Point{});
       }},
      {"32764 points, then lines: the last class number of the short reference", [&](EntityArrays& a) {
         // The points take 2 to 32765 after their class, so the class of the lines is 32766. Two
         // lines are needed, since the first introduces the class and only the second refers to
         // it.
         run(32764, Point{})(a);
         run(2, Line{})(a);
       }},
      {"32765 points, then lines: the first class number of the long reference", [&](EntityArrays& a) {
         // One point more moves the class of the lines to 32767, and the second line needs the
         // six-byte reference.
         run(32765, Point{})(a);
         run(2, Line{})(a);
       }},
      {"65535 lines: the long list count", run(65535, Line{})},
      {"9362 expanded dimensions, then arcs: a long count, numbers, where they expand", [&](EntityArrays& a) {
         // The list holds only 9364 entries, far below 65535, so a long count can come only from
         // the expansion. Both the count and the class numbers must follow the expanded list.
         run(9362, DimensionOf(1, 1))(a);
         run(2, Arc{})(a);
       }},
  };
  for (const Case& c : cases) {
    EntityArrays arrays;
    c.fill(arrays);
    const auto count = static_cast<std::int32_t>(arrays.EntityList.size());
    for (std::int32_t version : kVersions) {
      for (std::int32_t dataVersion : {351, 420}) {
        ASSERT_EQ(EntityListBytes(arrays, count, version, dataVersion),
                  WrittenList(arrays, count, version, dataVersion).size())
            << c.name << " at " << version << " of data " << dataVersion;
      }
    }
    // A shorter count than the list shows that the count given is used and not the length of the
    // arrays. Lists of one or none are left out, as nothing or a negative count would remain.
    if (count > 1) {
      EXPECT_EQ(EntityListBytes(arrays, count - 1, 700, 700), WrittenList(arrays, count - 1, 700, 700).size())
          << c.name << ": the first entries only";
    }
  }
}

// A list the writer refuses is refused with its words (an index outside the
// dimensions is found by the expansion's look at them, below 420).
TEST(EntityListBytes, RefusesWhatTheWriterRefuses) {
  struct Case {
    const char* name;
    std::function<void(EntityArrays&)> spoil;
    std::int32_t count;
  };
  const Case cases[] = {
      {"kind 0", [](EntityArrays& a) { a.EntityList[1].Kind = 0; }, 2},
      {"kind 8", [](EntityArrays& a) { a.EntityList[0].Kind = 8; }, 2},
      {"index past the end", [](EntityArrays& a) { a.EntityList[1].Index = 2; }, 2},
      {"negative index", [](EntityArrays& a) { a.EntityList[0].Index = -1; }, 2},
      {"index into an empty array", [](EntityArrays& a) { a.EntityList[0].Kind = entArc; }, 2},
      {"dimension index past the end", [](EntityArrays& a) { a.EntityList[1] = {entDimension, 1}; }, 2},
      {"negative count", [](EntityArrays&) {}, -1},
  };
  for (const Case& c : cases) {
    // Entry 0 is the only dimension and entry 1 the only line, so index 0 is the one valid index
    // in either array. Version 351 is below 420, which brings the expansion into play.
    EntityArrays arrays;
    test::AddRecord(arrays, Dimension{});
    test::AddRecord(arrays, Line{});
    c.spoil(arrays);
    std::string written, counted;
    try {
      WrittenList(arrays, c.count, 351, 700);
    } catch (const std::exception& e) {
      written = e.what();
    }
    try {
      EntityListBytes(arrays, c.count, 351, 700);
    } catch (const std::exception& e) {
      counted = e.what();
    }
    // Without this check a case that both functions accept would pass, as two empty messages are
    // equal.
    EXPECT_FALSE(written.empty()) << c.name;
    EXPECT_EQ(counted, written) << c.name;
  }
  EntityArrays arrays;
  test::AddRecord(arrays, Line{});
  EXPECT_THROW(EntityListBytes(arrays, 2, 700, 700), std::out_of_range) << "a count beyond the list";
}

TEST(ValidateDocument, RefusesWhatCannotBeWrittenWhole) {
  struct Case {
    const char* name;
    std::function<void(Document&)> spoil;
    const char* message;
  };
  // The messages are looked for as fragments; they name the entry, the array and its size. In the
  // last case the tens are multiplied by ten: 300000000 becomes 3000000000, above the 2147483647
  // that 32 signed bits can hold.
  const Case cases[] = {
      {"kind 0", [](Document& d) { d.EntityList[1].Kind = 0; }, "EntityList entry 1 has kind 0, not 1 to 7"},
      {"kind 8", [](Document& d) { d.EntityList[0].Kind = 8; }, "EntityList entry 0 has kind 8"},
      {"index past the end", [](Document& d) { d.EntityList[1].Index = 2; },
       "EntityList entry 1: Texts index 2 out of range (2 in the array)"},
      {"negative index", [](Document& d) { d.EntityList[0].Index = -1; }, "Texts index -1 out of range"},
      {"index into an empty array", [](Document& d) { d.EntityList[0].Kind = entArc; }, "Arcs index 0"},
      {"count beyond the list", [](Document& d) { d.Header.EntityCount = 3; },
       "entity count is 3 but EntityList holds 2"},
      {"negative count", [](Document& d) { d.Header.EntityCount = -1; }, "entity count is -1"},
      {"block definitions missing", [](Document& d) { d.Header.BlockDefCount = 1; },
       "BlockDefCount is 1 but BlockDefs holds 0"},
      {"short table", [](Document& d) { d.Layers.resize(255); }, "Layers has 255 entries, the header needs 256"},
      {"display-only value with its tens beyond 32 bits",
       [](Document& d) { d.Header.PrintHideDisplayOnlyTens = 300000000; }, "PrintHideDisplayOnly out of range"},
  };
  for (const Case& c : cases) {
    Document doc = test::SizedDocument();
    AddText(doc, "a");
    AddText(doc, "b");
    c.spoil(doc);
    const std::string refusal = test::RefusalOf(doc, 700);
    EXPECT_NE(refusal.find(c.message), std::string::npos) << c.name << ": " << refusal;
  }
}

// 500 lies between two known versions and is refused like any unknown number. The tables are
// checked against the version to be written, so one document can pass for 351 and fail for 420.
TEST(ValidateDocument, RefusesUnknownVersionsAndSparesUnusedTables) {
  Document doc = test::SizedDocument();
  EXPECT_THROW(ValidateDocument(doc, 500), JwwError);
  doc.ColorsEx.clear();
  EXPECT_NO_THROW(ValidateDocument(doc, 351)) << "below 420 the extended tables are not written";
  EXPECT_THROW(ValidateDocument(doc, 420), JwwError);
}

}  // namespace
}  // namespace zorvik::jww
