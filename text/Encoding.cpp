#include "text/Encoding.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <algorithm>
#include <cstdint>
#include <iterator>
#endif

namespace zorvik::text {

#ifdef _WIN32

namespace {
constexpr UINT kShiftJis = 932;

std::wstring ToWide(UINT codePage, std::string_view text, DWORD flags) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}
}  // namespace

std::wstring SjisToWide(std::string_view sjis) { return ToWide(kShiftJis, sjis, 0); }

std::optional<std::string> WideToSjis(std::wstring_view wide) {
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

std::optional<std::string> Utf8ToSjis(std::string_view utf8) {
  if (utf8.empty()) return std::string();
  const std::wstring wide = ToWide(CP_UTF8, utf8, MB_ERR_INVALID_CHARS);
  if (wide.empty()) return std::nullopt;
  return WideToSjis(wide);
}

std::string SjisToUtf8(std::string_view sjis) {
  const std::wstring wide = SjisToWide(sjis);
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::string Utf16ToSjis(std::u16string_view utf16, std::size_t* replaced) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size();) {
    const char16_t c = utf16[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // One character: a surrogate pair is two units.
    std::size_t n = 1;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) n = 2;
    char bytes[8];
    BOOL usedDefault = FALSE;
    const int written =
        c >= 0xD800 && c <= 0xDFFF && n == 1
            ? 0
            : WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, reinterpret_cast<const wchar_t*>(utf16.data() + i),
                                  static_cast<int>(n), bytes, sizeof bytes, nullptr, &usedDefault);
    if (written <= 0 || usedDefault) {
      out += '?';
      if (replaced) ++*replaced;
    } else {
      out.append(bytes, static_cast<std::size_t>(written));
    }
    i += n;
  }
  return out;
}


#else

namespace {

#include "text/Cp932Table.inc"

constexpr char32_t kReplacement = 0xFFFD;

// The character a two-byte code reads as, or 0 when the pair is none.
char16_t TwoByteCharacter(unsigned char lead, unsigned char trail) {
  if (trail < 0x40 || trail > 0xFC) return 0;
  if (lead >= 0x81 && lead <= 0x9F) return kCp932ToUnicode[lead - 0x81][trail - 0x40];
  if (lead >= 0xE0 && lead <= 0xFC) return kCp932ToUnicode[lead - 0xE0 + 31][trail - 0x40];
  return 0;
}

// Appends the Shift-JIS form of c; false when it has none.
bool AppendShiftJis(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return true;
  }
  if (c >= 0xFF61 && c <= 0xFF9F) {  // half-width katakana: A1-DF
    out += static_cast<char>(c - 0xFF61 + 0xA1);
    return true;
  }
  const auto* end = std::end(kUnicodeToCp932);
  const auto* row = std::lower_bound(std::begin(kUnicodeToCp932), end, c,
                                     [](const std::uint16_t(&entry)[2], char32_t key) { return entry[0] < key; });
  if (row == end || (*row)[0] != c) return false;
  out += static_cast<char>((*row)[1] >> 8);
  out += static_cast<char>((*row)[1] & 0xFF);
  return true;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {  // Shift-JIS reads as nothing beyond U+FFFF
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The character of UTF-8 at text[i], moving i past it; nothing for what is
// not UTF-8: a stray or missing continuation byte, an over-long form, a
// surrogate, or a value beyond U+10FFFF.
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length;
  char32_t c;
  char32_t least;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - i < length) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = c << 6 | (next & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  i += length;
  return c;
}

}  // namespace

std::optional<std::string> Utf8ToSjis(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> c = NextUtf8(utf8, i);
    if (!c || !AppendShiftJis(out, *c)) return std::nullopt;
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
      AppendUtf8(out, b - 0xA1 + 0xFF61);
    } else if (const char16_t c = i + 1 < sjis.size() ? TwoByteCharacter(b, static_cast<unsigned char>(sjis[i + 1]))
                                                      : 0) {
      AppendUtf8(out, c);
      ++i;
    } else {
      // No character: this byte alone becomes U+FFFD, and the next byte
      // starts afresh.
      AppendUtf8(out, kReplacement);
    }
  }
  return out;
}

std::string Utf16ToSjis(std::u16string_view utf16, std::size_t* replaced) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t c = utf16[i];
    // A surrogate pair is one character beyond U+FFFF, which Shift-JIS
    // cannot hold: one "?" for both units, as for a lone surrogate.
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) ++i;
    if (surrogate || !AppendShiftJis(out, c)) {
      out += '?';
      if (replaced) ++*replaced;
    }
  }
  return out;
}

#endif


}  // namespace zorvik::text
