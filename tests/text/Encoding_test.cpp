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

}  // namespace
}  // namespace zorvik::text
