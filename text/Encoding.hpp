// Conversions between Shift-JIS (code page 932), the program's own text
// encoding, and the encodings of the systems it runs on: UTF-8 for file names
// and terminals on Linux and macOS, UTF-16 for the W functions of Windows.
// They are used only at those edges; everything inside stays Shift-JIS.
//
// Every conversion between these encodings in the program is one of these.
// Shift-JIS goes through Windows' own code page 932 on Windows and through
// our tables of it elsewhere (Encoding_win.cpp, Encoding_posix.cpp); UTF-8
// and UTF-16 are converted by our own code everywhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvik::text {

// UTF-8 to Shift-JIS; nothing when a character has no Shift-JIS form or the
// input is not valid UTF-8.
std::optional<std::string> Utf8ToSjis(std::string_view utf8);

// Shift-JIS to UTF-8; bytes that form no character become U+FFFD.
std::string SjisToUtf8(std::string_view sjis);

// UTF-16 to Shift-JIS, character by character: a character Shift-JIS cannot
// hold (or a lone surrogate) becomes "?" and is counted in *replaced.
std::string Utf16ToSjis(std::u16string_view utf16, std::size_t* replaced);

// UTF-8 to UTF-16; each stretch of bytes that is not UTF-8 (the longest
// start of a well-formed sequence, or one byte) becomes one U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

#ifdef _WIN32
// The same for the wide strings of the W functions, UTF-16 on Windows.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
std::wstring SjisToWide(std::string_view sjis);
// Nothing when a character has no Shift-JIS form.
std::optional<std::string> WideToSjis(std::wstring_view wide);
std::string Utf16ToSjis(std::wstring_view wide, std::size_t* replaced);
#endif

}  // namespace zorvik::text
