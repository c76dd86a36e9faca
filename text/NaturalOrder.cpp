#include "text/NaturalOrder.hpp"

#include <cstddef>

namespace zorvik::text {
namespace {

// The digit's value, -1 for a character that is no digit.
int DigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'０' && c <= u'９') return c - u'０';
  return -1;
}

// A character as the order sees it: full-width forms of ASCII as ASCII,
// letters in upper case, katakana as hiragana.
char16_t Folded(char16_t c) {
  if (c >= 0xFF01 && c <= 0xFF5E) c = static_cast<char16_t>(c - 0xFF01 + 0x21);
  if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  if (c >= 0x30A1 && c <= 0x30F6) c = static_cast<char16_t>(c - 0x60);
  return c;
}

int ClassOf(char16_t folded) {
  if (folded >= u'0' && folded <= u'9') return 1;
  if (folded >= u'A' && folded <= u'Z') return 2;
  if (folded < 0x80) return 0;
  return 3;
}

int Sign(int n) { return n < 0 ? -1 : (n > 0 ? 1 : 0); }

}  // namespace

int CompareNatural(std::u16string_view a, std::u16string_view b) {
  std::size_t i = 0, j = 0;
  int zeros = 0;  // the first difference in leading zeros, for a tie
  while (i < a.size() && j < b.size()) {
    if (DigitValue(a[i]) >= 0 && DigitValue(b[j]) >= 0) {
      // Two runs of digits: by value, their length without leading zeros
      // first, so that no run is too long to compare.
      std::size_t ei = i, ej = j;
      while (ei < a.size() && DigitValue(a[ei]) >= 0) ++ei;
      while (ej < b.size() && DigitValue(b[ej]) >= 0) ++ej;
      std::size_t si = i, sj = j;
      while (si + 1 < ei && DigitValue(a[si]) == 0) ++si;
      while (sj + 1 < ej && DigitValue(b[sj]) == 0) ++sj;
      if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
      for (std::size_t k = 0; k < ei - si; ++k)
        if (const int d = DigitValue(a[si + k]) - DigitValue(b[sj + k]); d != 0) return Sign(d);
      if (zeros == 0 && si - i != sj - j) zeros = si - i > sj - j ? -1 : 1;
      i = ei;
      j = ej;
      continue;
    }
    const char16_t fa = Folded(a[i]), fb = Folded(b[j]);
    if (const int c = ClassOf(fa) - ClassOf(fb); c != 0) return Sign(c);
    if (fa != fb) return fa < fb ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
  if (zeros != 0) return zeros;
  return Sign(a.compare(b));
}

}  // namespace zorvik::text
