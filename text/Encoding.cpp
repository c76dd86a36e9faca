/*
 * Instantiates the shared conversion steps for char16_t; malformed input becomes U+FFFD instead of
 * failing.
 */
#include "text/Encoding.hpp"

#include "text/EncodingSteps.hpp"

namespace zorvik::text {

std::u16string Utf8ToUtf16(std::string_view utf8) { return steps::Utf8ToUtf16<char16_t>(utf8); }

std::string Utf16ToUtf8(std::u16string_view utf16) { return steps::Utf16ToUtf8(utf16); }

}  // namespace zorvik::text
