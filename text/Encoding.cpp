#include "text/Encoding.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#include <cerrno>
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

// An iconv converter kept open for the thread's life: opening one costs more
// than converting most texts, and a run converts every drawing's name.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Ready for a new text: no shift state left from the last one.
  iconv_t fresh() {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    return cd_;
  }

 private:
  iconv_t cd_;
};

// Plain ASCII is the same bytes in UTF-8 and in Shift-JIS (code page 932
// keeps 5C and 7E as backslash and tilde).
bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Runs iconv over the whole input. With strict, any input it cannot convert
// fails the conversion; otherwise such a byte becomes replacement.
std::optional<std::string> Convert(Converter& converter, std::string_view in, bool strict,
                                   std::string_view replacement) {
  if (!converter.ok()) return std::nullopt;
  iconv_t cd = converter.fresh();
  std::string out;
  char buffer[256];
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  std::optional<std::string> result;
  for (;;) {
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t r = left ? iconv(cd, &src, &left, &dst, &room) : iconv(cd, nullptr, nullptr, &dst, &room);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (r != static_cast<std::size_t>(-1)) {
      if (left == 0) {
        result = std::move(out);
        break;
      }
      continue;
    }
    if (errno == E2BIG) continue;
    if (strict) break;
    // An invalid or incomplete sequence: replace one byte and go on.
    out.append(replacement);
    ++src;
    --left;
    if (left == 0) {
      result = std::move(out);
      break;
    }
  }
  return result;
}

}  // namespace

std::optional<std::string> Utf8ToSjis(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  thread_local Converter converter("CP932", "UTF-8");
  return Convert(converter, utf8, true, "");
}

std::string SjisToUtf8(std::string_view sjis) {
  if (IsAscii(sjis)) return std::string(sjis);
  thread_local Converter converter("UTF-8", "CP932");
  return Convert(converter, sjis, false, "\xEF\xBF\xBD").value_or(std::string());
}

std::string Utf16ToSjis(std::u16string_view utf16, std::size_t* replaced) {
  std::string out;
  out.reserve(utf16.size());
  std::size_t i = 0;
  while (i < utf16.size() && utf16[i] < 0x80) out += static_cast<char>(utf16[i++]);
  if (i == utf16.size()) return out;

  thread_local Converter converter("CP932", "UTF-16LE");
  if (!converter.ok()) {
    for (; i < utf16.size(); ++i) {
      if (utf16[i] < 0x80) {
        out += static_cast<char>(utf16[i]);
      } else {
        out += '?';
        if (replaced) ++*replaced;
      }
    }
    return out;
  }
  std::string le;
  le.reserve(2 * (utf16.size() - i));
  for (std::size_t k = i; k < utf16.size(); ++k) {
    le += static_cast<char>(utf16[k] & 0xFF);
    le += static_cast<char>(utf16[k] >> 8);
  }
  iconv_t cd = converter.fresh();
  char* src = le.data();
  std::size_t left = le.size();
  char buffer[256];
  while (left > 0) {
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // A character without a Shift-JIS form, or a broken surrogate: one "?"
    // for the character (both units of a pair), and on after it.
    out += '?';
    if (replaced) ++*replaced;
    const auto unit = [&](std::size_t at) {
      return static_cast<char16_t>(static_cast<unsigned char>(src[at]) | static_cast<unsigned char>(src[at + 1]) << 8);
    };
    std::size_t skip = 2;
    if (left >= 4 && unit(0) >= 0xD800 && unit(0) <= 0xDBFF && unit(2) >= 0xDC00 && unit(2) <= 0xDFFF) skip = 4;
    if (skip > left) skip = left;
    src += skip;
    left -= skip;
  }
  return out;
}

#endif


}  // namespace zorvik::text
