// Shift-JIS on Windows: the system's own code page 932, asked for exact
// forms only (no best fit: "¥" never becomes the folder separator 5C).
#include <windows.h>

#include "text/Encoding.hpp"
#include "text/EncodingSteps.hpp"

namespace zorvik::text {
namespace {

constexpr UINT kShiftJis = 932;

// The W functions' wide characters are the 16-bit units of UTF-16.
const wchar_t* WideUnits(const char16_t* units) { return reinterpret_cast<const wchar_t*>(units); }
// Returns its argument as it is, so that ToSjisReplacing compiles for both unit types.
const wchar_t* WideUnits(const wchar_t* units) { return units; }

// Converts one character per system call, so that a failure costs one "?" and not the whole text.
// *replaced is added to, never reset, so the caller sets its starting value; null means no count
// is wanted.
template <typename Unit>
std::string ToSjisReplacing(std::basic_string_view<Unit> utf16, std::size_t* replaced) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size();) {
    const std::size_t start = i;
    const char32_t c = steps::NextUtf16(utf16, i);
    // ASCII needs no system call. kNoCharacter is 0xFFFFFFFF and so does not slip through this
    // test.
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    char bytes[8];
    BOOL usedDefault = FALSE;
    // i - start is 1 unit, or 2 for a surrogate pair, which therefore goes in whole. A lone
    // surrogate skips the call and counts as 0 bytes written.
    const int written = c == steps::kNoCharacter
                            ? 0
                            : WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, WideUnits(utf16.data() + start),
                                                  static_cast<int>(i - start), bytes, sizeof bytes, nullptr,
                                                  &usedDefault);
    // Without a form for the character the call still succeeds and writes a default character, so
    // the byte count alone would not show the loss.
    if (written <= 0 || usedDefault) {
      out += '?';
      if (replaced) ++*replaced;
    } else {
      out.append(bytes, static_cast<std::size_t>(written));
    }
  }
  return out;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view utf8) { return steps::Utf8ToUtf16<wchar_t>(utf8); }

std::string WideToUtf8(std::wstring_view wide) { return steps::Utf16ToUtf8(wide); }

std::wstring SjisToWide(std::string_view sjis) {
  if (sjis.empty()) return {};
  // The first call, with no buffer, only asks for the length. As the input length is given, no
  // terminator is counted in n.
  const int n = MultiByteToWideChar(kShiftJis, 0, sjis.data(), static_cast<int>(sjis.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(kShiftJis, 0, sjis.data(), static_cast<int>(sjis.size()), out.data(), n);
  return out;
}

std::optional<std::string> WideToSjis(std::wstring_view wide) {
  // The system call fails on a length of 0, so without this line an empty text would come back as
  // nothing instead of as an empty string.
  if (wide.empty()) return std::string();
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                    nullptr, 0, nullptr, &usedDefault);
  if (n <= 0 || usedDefault) return std::nullopt;
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, &usedDefault);
  if (usedDefault) return std::nullopt;
  return out;
}

// Decodes here rather than through Utf8ToWide, which would turn malformed bytes into U+FFFD and
// hide that the input was not UTF-8. Reserving one unit per byte is enough: even a four-byte
// character takes only two units.
std::optional<std::string> Utf8ToSjis(std::string_view utf8) {
  std::wstring wide;
  wide.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = steps::NextUtf8(utf8, i);
    if (c == steps::kNoCharacter) return std::nullopt;
    steps::AppendUtf16(wide, c);
  }
  return WideToSjis(wide);
}

std::string SjisToUtf8(std::string_view sjis) { return WideToUtf8(SjisToWide(sjis)); }

std::string Utf16ToSjis(std::u16string_view utf16, std::size_t* replaced) { return ToSjisReplacing(utf16, replaced); }

std::string Utf16ToSjis(std::wstring_view wide, std::size_t* replaced) { return ToSjisReplacing(wide, replaced); }

}  // namespace zorvik::text
