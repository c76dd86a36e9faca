#include "text/Encoding.hpp"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#endif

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
  struct Case {
    const char* name;
    std::string utf8;
  };
  for (const Case& c : {
           Case{"an emoji", "\xF0\x9F\x98\x80"},
           Case{"e acute", "\xC3\xA9"},
           // Near forms are no forms: the yen sign is not the folder
           // separator 5C, the cent sign not the full-width one.
           Case{"yen sign", "a\xC2\xA5" "b"},
           Case{"overline", "\xE2\x80\xBE"},
           Case{"cent sign", "\xC2\xA2"},
           Case{"a byte UTF-8 has not", "\xFF"},
           Case{"a stray continuation byte", "a\x80"},
           Case{"an over-long slash", "\xC0\xAF"},
           Case{"an over-long three-byte form", "\xE0\x80\xAF"},
           Case{"a surrogate", "\xED\xA0\x80"},
           Case{"beyond U+10FFFF", "\xF4\x90\x80\x80"},
           Case{"cut off at the end", "\xE8\xA1"},
       })
    EXPECT_FALSE(Utf8ToSjis(c.utf8)) << c.name;
}

TEST(Encoding, HalfWidthKatakanaAndTwoByteCodesOfEveryRange) {
  const std::string utf8 = "\xEF\xBD\xB1\xEF\xBE\x9F"  // ｱﾟ: A1-DF
                           "\xE3\x80\x80"               // full-width blank: 8140
                           "\xE6\xBC\xBE"               // 漾: E040
                           "\xE2\x85\xB0"               // small roman one: FA40
                           "\xEF\xBF\xA4";              // broken bar: FA55
  const std::string sjis = "\xB1\xDF\x81\x40\xE0\x40\xFA\x40\xFA\x55";
  EXPECT_EQ(Utf8ToSjis(utf8), sjis);
  EXPECT_EQ(SjisToUtf8(sjis), utf8);
}

TEST(Encoding, Utf16CharactersWithoutAFormBecomeOneQuestionMarkEach) {
  struct Case {
    const char* name;
    std::u16string utf16;
    std::string sjis;
    std::size_t replaced;
  };
  for (const Case& c : {
           Case{"ASCII and kanji", u"a\u8868", "a\x95\x5C", 0},
           Case{"a pair is one character", u"a\xD83D\xDE00" u"b", "a?b", 1},
           Case{"a lone high surrogate", u"\xD83D" u"a", "?a", 1},
           Case{"a lone low surrogate at the end", u"a\xDE00", "a?", 1},
           Case{"two high surrogates", u"\xD83D\xD83D\xDE00", "??", 2},
           Case{"e acute", u"\u00E9\u00E9", "??", 2},
       }) {
    std::size_t replaced = 0;
    EXPECT_EQ(Utf16ToSjis(c.utf16, &replaced), c.sjis) << c.name;
    EXPECT_EQ(replaced, c.replaced) << c.name;
  }
}

TEST(Encoding, Utf8AndUtf16BothWays) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  };
  for (const Case& c : {
           Case{"empty", "", u""},
           Case{"ASCII and a NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
           Case{"last of two bytes", "\xDF\xBF", u"\u07FF"},
           Case{"first of three bytes", "\xE0\xA0\x80", u"\u0800"},
           Case{"kanji", "\xE8\xA1\xA8", u"\u8868"},
           Case{"last below the surrogates", "\xED\x9F\xBF", u"\uD7FF"},
           Case{"first after them", "\xEE\x80\x80", u"\uE000"},
           Case{"U+FFFF", "\xEF\xBF\xBF", u"\uFFFF"},
           Case{"U+10000: a pair", "\xF0\x90\x80\x80", u"\xD800\xDC00"},
           Case{"an emoji between letters", "a\xF0\x9F\x98\x80z", u"a\xD83D\xDE00z"},
           Case{"U+10FFFF", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
       }) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.name;
  }
}

// What is not UTF-8 or UTF-16 becomes U+FFFD: once for each broken stretch of
// UTF-8 (the longest start of a well-formed sequence, or a byte), once for
// each lone surrogate.
TEST(Encoding, Utf8AndUtf16ReplaceWhatFormsNoCharacter) {
  struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  };
  for (const Utf8Case& c : {
           Utf8Case{"a byte UTF-8 has not", "a\xFF" "b", u"a\uFFFDb"},
           Utf8Case{"a stray continuation byte", "\x80\x80", u"\uFFFD\uFFFD"},
           Utf8Case{"cut off at the end", "a\xE8\xA1", u"a\uFFFD"},
           Utf8Case{"cut off before a letter", "\xE8\xA1z", u"\uFFFDz"},
           Utf8Case{"an over-long slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
           Utf8Case{"an over-long three-byte form", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
           Utf8Case{"a surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
           Utf8Case{"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
           Utf8Case{"a four-byte start then ASCII", "\xF0\x9F\x98z", u"\uFFFDz"},
       })
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;

  struct Utf16Case {
    const char* name;
    std::u16string utf16;
    std::string utf8;
  };
  for (const Utf16Case& c : {
           Utf16Case{"a lone high surrogate", u"\xD83D" u"a", "\xEF\xBF\xBD" "a"},
           Utf16Case{"a high surrogate at the end", u"a\xD83D", "a\xEF\xBF\xBD"},
           Utf16Case{"a lone low surrogate", u"\xDE00\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
           Utf16Case{"two high surrogates", u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
       })
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.name;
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

#ifndef _WIN32
// Off Windows the program converts with its own tables of code page 932.
// They agree with the C library's CP932 converter on every character, in
// both directions, except that the converter's near forms are refused.

// The converter's reading of Shift-JIS, a byte that starts no character
// becoming U+FFFD as in the program.
std::string IconvSjisToUtf8(iconv_t cd, std::string_view sjis) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  char* src = const_cast<char*>(sjis.data());
  std::size_t left = sjis.size();
  while (left > 0) {
    char buffer[64];
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += "\xEF\xBF\xBD";
      ++src;
      --left;
    }
  }
  return out;
}

std::optional<std::string> IconvConvert(iconv_t cd, std::string_view in) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  char buffer[64];
  char* dst = buffer;
  std::size_t room = sizeof buffer;
  if (iconv(cd, &src, &left, &dst, &room) == static_cast<std::size_t>(-1) || left != 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(dst - buffer));
}

std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
  } else if (c < 0x10000) {
    out += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
  } else {
    out += {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
            static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
  }
  return out;
}

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  operator iconv_t() const { return cd_; }

 private:
  iconv_t cd_;
};

TEST(Encoding, ReadsEveryShiftJisPairAsTheCLibraryDoes) {
  Iconv toUtf8("UTF-8", "CP932");
  if (!toUtf8.ok()) GTEST_SKIP() << "the C library has no CP932 converter";
  int differences = 0;
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      // A pair, and the pair followed by "A": an invalid pair must not take
      // the byte after it along.
      for (const std::string& sjis :
           {std::string{static_cast<char>(first), static_cast<char>(second)},
            std::string{static_cast<char>(first), static_cast<char>(second), 'A'}}) {
        const std::string expected = IconvSjisToUtf8(toUtf8, sjis);
        if (SjisToUtf8(sjis) != expected && ++differences <= 5)
          ADD_FAILURE() << "bytes " << std::hex << first << " " << second << " (length " << sjis.size() << ")";
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(Encoding, WritesEveryCharacterAsTheCLibraryDoesOrRefusesANearForm) {
  Iconv toSjis("CP932", "UTF-8");
  Iconv toUtf8("UTF-8", "CP932");
  if (!toSjis.ok() || !toUtf8.ok()) GTEST_SKIP() << "the C library has no CP932 converter";
  int differences = 0;
  std::size_t written = 0;
  for (char32_t c = 0; c <= 0x10FFFF; c += c < 0x10000 ? 1 : 0x3F) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string utf8 = Utf8Of(c);
    std::optional<std::string> expected = IconvConvert(toSjis, utf8);
    if (expected && (expected->empty() || IconvConvert(toUtf8, *expected) != utf8)) expected.reset();
    const std::optional<std::string> sjis = Utf8ToSjis(utf8);
    if (sjis) ++written;
    if (sjis != expected && ++differences <= 5) ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(c);
    // UTF-16 through the same table: a character without a form is "?".
    if (c < 0x10000) {
      std::size_t replaced = 0;
      const std::string fromUtf16 = Utf16ToSjis(std::u16string(1, static_cast<char16_t>(c)), &replaced);
      if (fromUtf16 != expected.value_or("?") && ++differences <= 5)
        ADD_FAILURE() << "UTF-16 U+" << std::hex << static_cast<std::uint32_t>(c);
    }
  }
  EXPECT_EQ(differences, 0);
  // ASCII, half-width katakana and the two-byte codes that read back.
  EXPECT_GT(written, 9000u);
}
#endif

}  // namespace
}  // namespace zorvik::text
