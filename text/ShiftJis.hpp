// Text helpers shared by the whole program.
//
// Every text is a byte string in Shift-JIS (code page 932) and every length is
// a byte count. The helpers that walk a text character by character treat a
// byte in 0x80-0x9F or 0xE0-0xFD as the first byte of a two-byte character;
// such a character is judged as a whole, its second byte never on its own.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zorvik::text {

// True for a byte that opens a two-byte Shift-JIS character.
constexpr bool IsLeadByte(unsigned char b) {
  return (b >= 0x80 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFD);
}

// Copies the first |count| bytes of text (at most all of it) into field.
// Nothing else of field changes. Raises std::out_of_range rather than write
// past the end of field; the bytes before that point are already copied.
void CopyToField(std::span<char> field, std::string_view text, std::int32_t count);

// Sets the first count bytes of field to value; a count of 0 or less does
// nothing. Raises std::out_of_range rather than write past the end of field.
void FillField(std::span<char> field, char value, std::int32_t count);

// Reads a 32-bit integer: leading blanks, an optional sign, then decimal
// digits or "$", "x", "X", "0x", "0X" and hexadecimal digits, to the end of the
// text. A hexadecimal value is a 32-bit pattern and ignores the sign. Every
// text that does not follow this shape, or is out of range, gives 0.
std::int32_t TextToInt(std::string_view text);

// Drops blanks, full-width blanks and control characters.
std::string StripBlanks(std::string_view text);

// Drops control characters and the sequence "^m"; a non-empty text that
// cleans to nothing becomes a single blank.
std::string StripControls(std::string_view text);

// Upper-cases the one-byte letters a-z; two-byte characters, their second
// bytes included, are kept as they are.
std::string UpperCase(std::string_view text);

// Case-insensitive order of two texts: compared character by character with
// a-z folded to A-Z, two-byte characters by their code. Returns <0, 0 or >0.
int CompareText(std::string_view a, std::string_view b);

}  // namespace zorvik::text
