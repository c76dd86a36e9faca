#include "text/Encoding.hpp"

#include <gtest/gtest.h>

namespace zorvik::text {
namespace {

TEST(Encoding, ShiftJisAndUtf8RoundTrip) {
  const std::string sjis = "\x95\x5C.jww";   // 表.jww
  const std::string utf8 = "\xE8\xA1\xA8.jww";
  EXPECT_EQ(SjisToUtf8(sjis), utf8);
  EXPECT_EQ(Utf8ToSjis(utf8), sjis);
  EXPECT_EQ(Utf8ToSjis("a\\b"), "a\\b");
  EXPECT_EQ(Utf8ToSjis(""), "");
}

TEST(Encoding, RefusesWhatShiftJisCannotHold) {
  EXPECT_FALSE(Utf8ToSjis("\xF0\x9F\x98\x80"));  // an emoji
  EXPECT_FALSE(Utf8ToSjis("\xC3\xA9"));          // é
  EXPECT_FALSE(Utf8ToSjis("\xFF"));              // not UTF-8
}

// The converters stay open from one text to the next: a refused text
// leaves nothing behind for the next, and the bytes ASCII shares with
// Shift-JIS come out the same with or without a Japanese character beside
// them.
TEST(Encoding, EachTextConvertsOnItsOwn) {
  for (int round = 0; round < 2; ++round) {
    EXPECT_FALSE(Utf8ToSjis("\xE8\xA1"));  // cut off inside 表
    EXPECT_EQ(Utf8ToSjis("\xE8\xA1\xA8~\\"), "\x95\x5C~\\");
    EXPECT_EQ(Utf8ToSjis("~\\"), "~\\");
    EXPECT_EQ(SjisToUtf8("\x95\x5C~\\"), "\xE8\xA1\xA8~\\");
    EXPECT_EQ(SjisToUtf8("~\\"), "~\\");
  }
}

}  // namespace
}  // namespace zorvik::text
