/*
 * Works on Shift-JIS texts as plain bytes: bounded writes into fixed-size fields, integer reading,
 * and stripping, upper-casing and comparing. StripBlanks, StripControls and UpperCase step through
 * a text by UnitLength, so a second byte is never mistaken for a letter, blank or control.
 * CompareText builds on UpperCase. The field writers report trouble by throwing, TextToInt by
 * returning 0. No state is kept between calls.
 */
#include "text/ShiftJis.hpp"

#include <stdexcept>

namespace zorvik::text {
namespace {

// Length in bytes of the character unit starting at text[i].
std::size_t UnitLength(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  // A lead byte at the very end has no partner and counts as one byte, so a walk that advances by
  // this length ends exactly at the end of the text, and text[i + 1] may be read whenever the
  // result is 2.
  return IsLeadByte(b) && i + 1 < text.size() ? 2 : 1;
}

bool IsControl(unsigned char b) { return b < 0x20; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void CopyToField(std::span<char> field, std::string_view text, std::int32_t count) {
  // Widened to 64 bits before negating, because the size of INT32_MIN, 2147483648, does not fit in
  // 32 bits.
  std::size_t n = count < 0 ? static_cast<std::size_t>(-static_cast<std::int64_t>(count))
                            : static_cast<std::size_t>(count);
  // Cut to the text before the field is checked: a count of 100 with "AB" needs room for two bytes
  // only.
  if (n > text.size()) n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i >= field.size())
      throw std::out_of_range("field of " + std::to_string(field.size()) +
                              " bytes cannot take " + std::to_string(n) + " bytes");
    field[i] = text[i];
  }
}

void FillField(std::span<char> field, char value, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    if (static_cast<std::size_t>(i) >= field.size())
      throw std::out_of_range("field of " + std::to_string(field.size()) +
                              " bytes cannot take " + std::to_string(count) + " bytes");
    field[static_cast<std::size_t>(i)] = value;
  }
}

std::int32_t TextToInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  // The index moves past either sign; only "-" sets the flag.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // Nothing is left after the blanks, sign or prefix, as in "", "-" or "0x".
  if (i == text.size()) return 0;

  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int d = hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (d < 0) return 0;
    value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(d);
    // Checked after each digit, so value is below 2^32 before the next multiplication and the
    // 64-bit sum cannot wrap, however long the text is.
    if (value > 0xFFFFFFFFull) return 0;
  }
  if (hex) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  if (negative) {
    // The negative side reaches one further: "-2147483648" is INT32_MIN, while the same digits
    // without the sign give 0.
    if (value > 0x80000000ull) return 0;
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
  }
  if (value > 0x7FFFFFFFull) return 0;
  return static_cast<std::int32_t>(value);
}

std::string StripBlanks(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = UnitLength(text, i);
    const auto b = static_cast<unsigned char>(text[i]);
    const bool drop = n == 2 ? (b == 0x81 && static_cast<unsigned char>(text[i + 1]) == 0x40)
                             : (b == ' ' || IsControl(b));
    if (!drop) out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

std::string StripControls(std::string_view text) {
  if (text.empty()) return {};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = UnitLength(text, i);
    // One pass only: what a removal brings together is not looked at again, so "^^mm" gives "^m".
    if (n == 1 && text[i] == '^' && i + 1 < text.size() && text[i + 1] == 'm') {
      i += 2;
      continue;
    }
    if (n == 2 || !IsControl(static_cast<unsigned char>(text[i]))) out.append(text.substr(i, n));
    i += n;
  }
  // Empty input has already returned above, so the blank stands only for a text whose content was
  // all dropped.
  return out.empty() ? std::string(" ") : out;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size();) {
    const std::size_t n = UnitLength(out, i);
    if (n == 1 && out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
    i += n;
  }
  return out;
}

int CompareText(std::string_view a, std::string_view b) {
  const std::string ua = UpperCase(a), ub = UpperCase(b);
  const int c = ua.compare(ub);
  if (c != 0) return c < 0 ? -1 : 1;
  // Compares the original bytes, so 0 means identical texts: "A" and "a" fold alike, yet "A"
  // (0x41) comes before "a" (0x61).
  const int d = a.compare(b);  // equal when folded: a fixed order all the same
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

}  // namespace zorvik::text
