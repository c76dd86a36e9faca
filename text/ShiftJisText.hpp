// The window's texts are written in the sources as UTF-8 and shown and
// stored in Shift-JIS: Sjis<"追加">() is the Shift-JIS of "追加", converted on
// first use and kept.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "text/Encoding.hpp"

namespace zorvik::text {

// A string literal as a template argument.
template <std::size_t N>
struct Utf8Literal {
  // Implicit, so that Sjis<"...">() takes the literal itself.
  constexpr Utf8Literal(const char (&text)[N]) { std::copy_n(text, N, Text); }
  constexpr std::string_view View() const { return {Text, N - 1}; }
  char Text[N] = {};
};

// Every text of the program has a Shift-JIS form; one that had none would
// fail at its first use, in every test that shows it.
template <Utf8Literal Text>
const std::string& Sjis() {
  static const std::string sjis = text::Utf8ToSjis(Text.View()).value();
  return sjis;
}

}  // namespace zorvik::text
