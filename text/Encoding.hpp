// Conversions between Shift-JIS (code page 932), the program's own text
// encoding, and the encodings of the systems it runs on: UTF-8 for file names
// and terminals on Linux and macOS, UTF-16 for the W functions of Windows.
// They are used only at those edges; everything inside stays Shift-JIS.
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

#ifdef _WIN32
std::wstring SjisToWide(std::string_view sjis);
// Nothing when a character has no Shift-JIS form.
std::optional<std::string> WideToSjis(std::wstring_view wide);
#endif

}  // namespace zorvik::text
