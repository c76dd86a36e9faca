// Shift-JIS off Windows: our own tables of code page 932.
#include <cstdint>

#include "text/Encoding.hpp"
#include "text/EncodingSteps.hpp"

namespace zorvik::text {
namespace {

#include "text/Cp932Table.inc"

// The character a two-byte code reads as, or 0 when the pair is none.
char16_t TwoByteCharacter(unsigned char lead, unsigned char trail) {
  if (trail < 0x40 || trail > 0xFC) return 0;
  if (lead >= 0x81 && lead <= 0x9F) return kCp932ToUnicode[lead - 0x81][trail - 0x40];
  if (lead >= 0xE0 && lead <= 0xFC) return kCp932ToUnicode[lead - 0xE0 + 31][trail - 0x40];
  return 0;
}

// The Shift-JIS form of every character of the Basic Multilingual Plane
// beyond ASCII, looked up in one step: 0 where there is none, a one-byte form
// (half-width katakana, A1-DF) below 0x100, else the two bytes. Built once,
// at the first conversion, from the table of two-byte forms in Unicode
// order; 128 KiB that a program converting nothing never fills.
struct ShiftJisForms {
  std::uint16_t of[0x10000] = {};

  ShiftJisForms() {
    for (char16_t c = 0xFF61; c <= 0xFF9F; ++c) of[c] = static_cast<std::uint16_t>(c - 0xFF61 + 0xA1);
    for (const auto& row : kUnicodeToCp932) of[row[0]] = row[1];
  }
};

const ShiftJisForms& Forms() {
  static const ShiftJisForms forms;
  return forms;
}

// Appends the Shift-JIS form of c; false when it has none.
bool AppendShiftJis(std::string& out, const ShiftJisForms& forms, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return true;
  }
  const std::uint16_t form = c < 0x10000 ? forms.of[c] : 0;
  if (form == 0) return false;
  if (form < 0x100) {
    out += static_cast<char>(form);
  } else {
    out += {static_cast<char>(form >> 8), static_cast<char>(form & 0xFF)};
  }
  return true;
}

}  // namespace

std::optional<std::string> Utf8ToSjis(std::string_view utf8) {
  const ShiftJisForms& forms = Forms();
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = steps::NextUtf8(utf8, i);
    if (c == steps::kNoCharacter || !AppendShiftJis(out, forms, c)) return std::nullopt;
  }
  return out;
}

std::string SjisToUtf8(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size());
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const auto b = static_cast<unsigned char>(sjis[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else if (b >= 0xA1 && b <= 0xDF) {
      steps::AppendUtf8(out, b - 0xA1 + 0xFF61);
    } else if (const char16_t c = i + 1 < sjis.size() ? TwoByteCharacter(b, static_cast<unsigned char>(sjis[i + 1]))
                                                      : 0) {
      steps::AppendUtf8(out, c);
      ++i;
    } else {
      // No character: this byte alone becomes U+FFFD, and the next byte
      // starts afresh.
      steps::AppendUtf8(out, steps::kReplacement);
    }
  }
  return out;
}

// A surrogate pair is one character beyond U+FFFF, which Shift-JIS cannot
// hold: one "?" for both units, as for a lone surrogate.
std::string Utf16ToSjis(std::u16string_view utf16, std::size_t* replaced) {
  const ShiftJisForms& forms = Forms();
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size();) {
    if (!AppendShiftJis(out, forms, steps::NextUtf16(utf16, i))) {
      out += '?';
      if (replaced) ++*replaced;
    }
  }
  return out;
}

}  // namespace zorvik::text
