// The text helpers on arbitrary bytes. Each result is checked against what
// the helper promises: whole character units, nothing read beyond the input
// (the sanitizer sees the input's exact extent) and nothing written beyond a
// field, results of the shape the helper describes, and numbers as a plain
// parser of the same grammar reads them.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.hpp"
#include "text/ShiftJis.hpp"

namespace {

using namespace zorvik;
using fuzz::Units;

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20; }

int Sign(int v) { return (v > 0) - (v < 0); }

// The kept units of text, whole and in their order, as each cleaner keeps them.
std::string KeptByStripBlanks(std::string_view text) {
  std::string out;
  for (const auto& u : Units(text)) {
    const std::string_view unit = text.substr(u.at, u.size);
    const bool blank = u.size == 2 ? unit == "\x81\x40" : (unit == " " || IsControl(unit[0]));
    if (!blank) out += unit;
  }
  return out;
}

std::string KeptByStripControls(std::string_view text) {
  const auto units = Units(text);
  std::string out;
  for (std::size_t k = 0; k < units.size(); ++k) {
    const std::string_view unit = text.substr(units[k].at, units[k].size);
    if (unit == "^" && k + 1 < units.size() && text[units[k + 1].at] == 'm') {
      ++k;  // "^m" goes as a pair
      continue;
    }
    if (unit.size() == 2 || !IsControl(unit[0])) out += unit;
  }
  if (!text.empty() && out.empty()) out = " ";
  return out;
}

void CheckCleaners(std::string_view text) {
  const std::string blanks = text::StripBlanks(text);
  FUZZ_CHECK(blanks == KeptByStripBlanks(text));
  for (const auto& u : Units(blanks)) {
    const std::string_view unit = std::string_view(blanks).substr(u.at, u.size);
    if (u.size == 1) FUZZ_CHECK(unit[0] != ' ' && !IsControl(unit[0]));
    if (u.size == 2) FUZZ_CHECK(unit != "\x81\x40");
  }

  const std::string controls = text::StripControls(text);
  FUZZ_CHECK(controls == KeptByStripControls(text));
  FUZZ_CHECK(text.empty() == controls.empty());
  for (const auto& u : Units(controls))
    if (u.size == 1) FUZZ_CHECK(!IsControl(controls[u.at]));
}

// The number grammar read by a parser of its own: leading blanks, a sign,
// decimal digits or one of "$", "x", "X", "0x", "0X" with hexadecimal digits,
// to the end of the text; 0 for anything else or out of range.
std::int32_t ReferenceTextToInt(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  text.remove_prefix(first);
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
    if (text.substr(0, prefix.size()) == prefix) {
      base = 16;
      text.remove_prefix(prefix.size());
      break;
    }
  }
  if (text.empty()) return 0;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (end != text.data() + text.size()) return 0;  // a byte that is no digit (from_chars takes no sign here)
  if (error != std::errc()) return 0;              // beyond 64 bits
  if (base == 16) return value <= 0xFFFFFFFFu ? static_cast<std::int32_t>(static_cast<std::uint32_t>(value)) : 0;
  if (negative) return value <= 0x80000000u ? static_cast<std::int32_t>(-static_cast<std::int64_t>(value)) : 0;
  return value <= 0x7FFFFFFFu ? static_cast<std::int32_t>(value) : 0;
}

void CheckTextToInt(std::string_view text) {
  FUZZ_CHECK(text::TextToInt(text) == ReferenceTextToInt(text));
  // Whatever 32-bit value the input starts with comes back from its decimal
  // and its "$" form, not with a blank after it.
  if (text.size() < 4) return;
  std::int32_t n;
  std::memcpy(&n, text.data(), 4);
  const std::string decimal = std::to_string(n);
  char hex[16];
  const auto hexEnd = std::to_chars(hex, hex + sizeof hex, static_cast<std::uint32_t>(n), 16).ptr;
  FUZZ_CHECK(text::TextToInt(decimal) == n);
  FUZZ_CHECK(text::TextToInt("   " + decimal) == n);
  FUZZ_CHECK(text::TextToInt("$" + std::string(hex, hexEnd)) == n);
  FUZZ_CHECK(text::TextToInt("-0X" + std::string(hex, hexEnd)) == n);
  FUZZ_CHECK(n == 0 || text::TextToInt(decimal + " ") == 0);
}

void CheckUpperCase(std::string_view text) {
  const std::string upper = text::UpperCase(text);
  FUZZ_CHECK(upper.size() == text.size());
  for (const auto& u : Units(text)) {
    for (std::size_t i = u.at; i < u.at + u.size; ++i) {
      const char c = text[i];
      const bool folds = u.size == 1 && c >= 'a' && c <= 'z';
      FUZZ_CHECK(upper[i] == (folds ? static_cast<char>(c - 'a' + 'A') : c));
    }
  }
  FUZZ_CHECK(text::UpperCase(upper) == upper);
}

// An order a list can be sorted by: reflexive, antisymmetric, transitive and
// blind to letter case where the folded texts differ.
void CheckCompareText(std::string_view a, std::string_view b, std::string_view c) {
  const int ab = text::CompareText(a, b), ba = text::CompareText(b, a);
  const int bc = text::CompareText(b, c), ac = text::CompareText(a, c);
  FUZZ_CHECK(text::CompareText(a, a) == 0);
  FUZZ_CHECK(Sign(ab) == -Sign(ba));
  if (ab == 0) FUZZ_CHECK(text::UpperCase(a) == text::UpperCase(b));
  const std::string ua = text::UpperCase(a), ub = text::UpperCase(b);
  if (ua != ub) FUZZ_CHECK(Sign(ab) == Sign(text::CompareText(ua, ub)));
  if (ab <= 0 && bc <= 0) FUZZ_CHECK(ac <= 0);
  if (ab < 0 && bc < 0) FUZZ_CHECK(ac < 0);
}

// A copy into a field of the input's own choosing: the first |count| bytes
// of the text at most, never a byte beyond the field.
void CheckCopyToField(std::string_view text, std::uint8_t fieldSize, std::int32_t count) {
  std::string field(fieldSize, '\xAA');
  const std::size_t wanted = std::min<std::size_t>(count < 0 ? -static_cast<std::int64_t>(count) : count, text.size());
  bool refused = false;
  try {
    text::CopyToField({field.data(), field.size()}, text, count);
  } catch (const std::out_of_range&) {
    refused = true;
  }
  FUZZ_CHECK(refused == (wanted > field.size()));
  const std::size_t copied = std::min(wanted, field.size());
  FUZZ_CHECK(field.substr(0, copied) == text.substr(0, copied));
  FUZZ_CHECK(field.find_first_not_of('\xAA', copied) == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckCleaners(input);
  CheckTextToInt(input);
  CheckUpperCase(input);
  if (size >= 5) {
    std::int32_t count;
    std::memcpy(&count, data + 1, 4);
    CheckCopyToField(input.substr(5), data[0], count);
  }

  // Three texts for the order: the first two bytes give the lengths of the
  // first two, the rest is the third.
  if (size >= 2) {
    std::string_view rest = input.substr(2);
    const std::size_t la = data[0] % (rest.size() + 1);
    const std::string_view a = rest.substr(0, la);
    rest.remove_prefix(la);
    const std::size_t lb = data[1] % (rest.size() + 1);
    CheckCompareText(a, rest.substr(0, lb), rest.substr(lb));
  }
  return 0;
}
