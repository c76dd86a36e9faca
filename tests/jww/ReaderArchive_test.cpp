// The read side of the archive: class tags and string prefixes decoded, each
// form at its boundaries, each refusal at the offset where its field begins.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "jww/ReaderArchive.hpp"

namespace zorvik::jww {
namespace {

// The span only views the bytes, so the string must outlive each archive made from it; the tests
// keep it in a named variable or a parameter for that reason.
std::span<const std::uint8_t> Span(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// "offset, field: what" of the read's refusal, or "(read)".
template <typename Read>
std::string RefusalOf(const std::string& bytes, Read read) {
  ReadArchive in(Span(bytes));
  try {
    read(in);
  } catch (const JwwReadError& e) {
    // Only a JwwReadError becomes text. An exception of another type leaves the helper and fails
    // the test, so a wrong kind of refusal cannot pass as a match.
    return std::to_string(e.Offset()) + ", " + e.what();
  }
  return "(read)";
}

TEST(ReadArchive, ClassTags) {
  struct Case {
    const char* name;
    std::string bytes;
    bool introduces;
    std::string_view className;
    std::uint32_t number;
    std::size_t size;
  };
  // Tags are little-endian. FF FF introduces a class: a u16, the name's length as a u16, then the
  // name, here 2 + 2 + 2 + 8 = 14 bytes. A short reference is the number with the top bit set,
  // 8001 for class 1. 7FFF would become FFFF, the mark of an introduction, so from there on the
  // tag is 7FFF and a u32 with its own top bit set follows.
  const Case cases[] = {
      {"introduction", std::string("\xFF\xFF\x2C\x01\x08\x00", 6) + "CDataSen", true, "CDataSen", 0, 14},
      {"short reference to 1", std::string("\x01\x80", 2), false, "", 1, 2},
      {"short reference to 7FFE: the last short one", std::string("\xFE\xFF", 2), false, "", 0x7FFE, 2},
      {"long reference to 7FFF", std::string("\xFF\x7F\xFF\x7F\x00\x80", 6), false, "", 0x7FFF, 6},
      {"long reference to 7FFFFFFF", std::string("\xFF\x7F\xFF\xFF\xFF\xFF", 6), false, "", 0x7FFFFFFF, 6},
  };
  for (const Case& c : cases) {
    // The extra bytes let Position() show that the read stops at the end of the tag and not at the
    // end of the data.
    const std::string bytes = c.bytes + "rest";
    ReadArchive in(Span(bytes));
    const ClassTag tag = in.ClassTag("class tag");
    EXPECT_EQ(tag.introduces, c.introduces) << c.name;
    EXPECT_EQ(tag.name, c.className) << c.name;
    EXPECT_EQ(tag.number, c.number) << c.name;
    EXPECT_EQ(in.Position(), c.size) << c.name;
  }
}

TEST(ReadArchive, ClassTagsRefused) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* refusal;
  };
  // A clear top bit means an object rather than a class, in the u16 and in the u32 alike. For a
  // tag cut short the offset is that of the part that failed: the name at 6, with 5 of its 8 bytes
  // there, or the u32 at 2, with 2 of its 4.
  const Case cases[] = {
      {"short reference to an object", std::string("\x05\x00", 2),
       "0, byte 0, class tag: a reference to object 5 where a class belongs"},
      {"long reference to an object", std::string("\xFF\x7F\x05\x00\x00\x00", 6),
       "0, byte 0, class tag: a reference to an object where a class belongs"},
      {"name beyond the end", std::string("\xFF\xFF\x2C\x01\x08\x00", 6) + "CData",
       "6, byte 6, class name: the file ends 3 bytes short of it"},
      {"long reference cut short", std::string("\xFF\x7F\x00\x80", 4),
       "2, byte 2, class tag: the file ends 2 bytes short of it"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RefusalOf(c.bytes, [](ReadArchive& in) { in.ClassTag("class tag"); }), c.refusal) << c.name;
}

// Each form read, and passed over unread to the same place.
TEST(ReadArchive, Strings) {
  struct Case {
    const char* name;
    std::string prefix;
    std::string content;  // the bytes after the prefix
    std::string text;     // what is read
  };
  const std::string a254(254, 'a'), a255(255, 'a'), a65533(65533, 'a'), a65534(65534, 'a');
  std::string units300, text300;
  for (int i = 0; i < 300; ++i) units300 += "\x42\x30", text300 += "\x82\xA0";  // あ
  // A length below FF takes one byte, and larger ones take FF and a u16. 65534 cannot use the u16
  // form, since FF FE FF is the mark of a UTF-16 text, so it moves on to FF FF FF and a u32. After
  // the UTF-16 mark the length comes in the same forms but counts units of two bytes: 300 units
  // are FF 2C 01 and 600 bytes of content.
  const Case cases[] = {
      {"empty", std::string(1, '\0'), "", ""},
      {"254 bytes: one-byte length", "\xFE", a254, a254},
      {"255 bytes: FF FF 00", std::string("\xFF\xFF\x00", 3), a255, a255},
      {"65533 bytes: FF FD FF, the last u16 length", "\xFF\xFD\xFF", a65533, a65533},
      {"65534 bytes: FF FF FF, then a u32", std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7), a65534, a65534},
      {"UTF-16, one unit", std::string("\xFF\xFE\xFF\x01", 4), "\x42\x30", "\x82\xA0"},
      {"UTF-16, 300 units: FF and a u16", std::string("\xFF\xFE\xFF\xFF\x2C\x01", 6), units300, text300},
  };
  for (const Case& c : cases) {
    const std::string bytes = c.prefix + c.content + "rest";
    ReadArchive read(Span(bytes));
    EXPECT_EQ(read.CString("Text"), c.text) << c.name;
    EXPECT_EQ(read.Position(), c.prefix.size() + c.content.size()) << c.name;
    // A second archive starts from the same bytes, so the skip is measured on its own and must end
    // where the read did.
    ReadArchive skipped(Span(bytes));
    skipped.SkipCString("Text");
    EXPECT_EQ(skipped.Position(), read.Position()) << c.name;
  }
}

TEST(ReadArchive, StringsRefused) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* refusal;
  };
  // A text running past the end is reported at its prefix, but a length that is itself cut short
  // at the length: in FF 05 the u16 begins at 1 and has one of its two bytes. Lengths are reported
  // in bytes, so 2 UTF-16 units count as 4.
  const Case cases[] = {
      {"bytes past the end", "\x05" "ab", "0, byte 0, Text: a text of 5 bytes runs 3 bytes past the end"},
      {"UTF-16 units past the end", std::string("\xFF\xFE\xFF\x02\x42\x30", 6),
       "0, byte 0, Text: a text of 4 bytes runs 2 bytes past the end"},
      {"length cut short", "\xFF\x05", "1, byte 1, Text: the file ends 1 byte short of it"},
      {"4 GB", std::string(7, '\xFF'), "0, byte 0, Text: a text longer than 4 GB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RefusalOf(c.bytes, [](ReadArchive& in) { in.CString("Text"); }), c.refusal) << c.name;
    EXPECT_EQ(RefusalOf(c.bytes, [](ReadArchive& in) { in.SkipCString("Text"); }), c.refusal) << c.name;
  }
}

}  // namespace
}  // namespace zorvik::jww
