// What the fuzz targets share: a check that stops the run on a broken
// promise, and the character units of a Shift-JIS text as the text helpers
// walk it, written here apart from them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace zorvik::fuzz {

// libFuzzer keeps the input of a run that aborts as a crash.
[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::abort();
}

#define FUZZ_CHECK(cond) ((cond) ? (void)0 : ::zorvik::fuzz::Fail(#cond, __FILE__, __LINE__))

// A byte in 0x80-0x9F or 0xE0-0xFD opens a two-byte unit; as the last byte
// of a text it is a unit of its own.
inline bool OpensTwoByteUnit(unsigned char b) { return (b >= 0x80 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFD); }

struct Unit {
  std::size_t at, size;
};

inline std::vector<Unit> Units(std::string_view text) {
  std::vector<Unit> units;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = OpensTwoByteUnit(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    units.push_back({i, n});
    i += n;
  }
  return units;
}

}  // namespace zorvik::fuzz
