// The steps the conversions of Encoding share: one character of UTF-8 or
// UTF-16 read or written at a time. For Encoding*.cpp only.
//
// The UTF-16 steps take any string of 16-bit units: std::u16string, and the
// wide strings of Windows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorvik::text::steps {

// What NextUtf8 and NextUtf16 return for units that form no character.
inline constexpr char32_t kNoCharacter = 0xFFFFFFFF;
inline constexpr char32_t kReplacement = 0xFFFD;

// The character of UTF-8 at text[i], moving i past it. Not UTF-8 (a stray or
// missing continuation byte, an over-long form, a surrogate, a value beyond
// U+10FFFF, a byte UTF-8 never has) gives kNoCharacter, and i moves past the
// longest start of a well-formed sequence there, at least one byte: each
// broken stretch counts once.
inline char32_t NextUtf8(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  std::size_t length;
  char32_t c;
  // The range of the second byte: narrower after the leads whose full range
  // would give over-long forms, surrogates or values beyond U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    ++i;
    return kNoCharacter;
  }
  std::size_t k = 1;
  for (; k < length && i + k < text.size(); ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if (next < low || next > high) break;
    c = c << 6 | (next & 0x3F);
    low = 0x80, high = 0xBF;
  }
  i += k;
  return k == length ? c : kNoCharacter;
}

inline void AppendUtf8(std::string& out, char32_t c) {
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
}

inline bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The character of UTF-16 at text[i], moving i past it: a surrogate pair is
// one character beyond U+FFFF; a lone surrogate gives kNoCharacter.
template <typename Unit>
char32_t NextUtf16(std::basic_string_view<Unit> text, std::size_t& i) {
  const char32_t c = static_cast<char16_t>(text[i++]);
  if (!IsHighSurrogate(c) && !IsLowSurrogate(c)) return c;
  if (IsHighSurrogate(c) && i < text.size()) {
    const char32_t low = static_cast<char16_t>(text[i]);
    if (IsLowSurrogate(low)) {
      ++i;
      return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    }
  }
  return kNoCharacter;
}

template <typename Unit>
void AppendUtf16(std::basic_string<Unit>& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<Unit>(c);
  } else {
    c -= 0x10000;
    out += static_cast<Unit>(0xD800 | c >> 10);
    out += static_cast<Unit>(0xDC00 | (c & 0x3FF));
  }
}

template <typename Unit>
std::basic_string<Unit> Utf8ToUtf16(std::string_view utf8) {
  std::basic_string<Unit> out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = NextUtf8(utf8, i);
    AppendUtf16(out, c == kNoCharacter ? kReplacement : c);
  }
  return out;
}

template <typename Unit>
std::string Utf16ToUtf8(std::basic_string_view<Unit> utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size();) {
    const char32_t c = NextUtf16(utf16, i);
    AppendUtf8(out, c == kNoCharacter ? kReplacement : c);
  }
  return out;
}

}  // namespace zorvik::text::steps
