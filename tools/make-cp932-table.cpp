// Writes text/Cp932Table.inc, the program's own tables of Shift-JIS (code
// page 932), from the C library's CP932 converter. The tables are kept in the
// sources so that zorvik-cli converts the same way on every system, and so
// that it needs no converter modules at run time (it is linked statically).
// tests/text/Encoding_test.cpp holds the tables against the converter.
//
//   g++ -O2 -o /tmp/make-cp932-table tools/make-cp932-table.cpp
//   /tmp/make-cp932-table >text/Cp932Table.inc
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <map>

namespace {

// One character through the converter; false when it has no form there.
bool Convert(iconv_t cd, const void* in, std::size_t size, void* out, std::size_t room, std::size_t& written) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(static_cast<const char*>(in));
  char* dst = static_cast<char*>(out);
  std::size_t left = size;
  std::size_t free = room;
  if (iconv(cd, &src, &left, &dst, &free) == static_cast<std::size_t>(-1) || left != 0) return false;
  written = room - free;
  return true;
}

}  // namespace

int main() {
  iconv_t toUnicode = iconv_open("UTF-32LE", "CP932");
  iconv_t fromUnicode = iconv_open("CP932", "UTF-32LE");
  if (toUnicode == reinterpret_cast<iconv_t>(-1) || fromUnicode == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "make-cp932-table: the C library has no CP932 converter\n");
    return 1;
  }

  std::printf(
      "// Shift-JIS (code page 932) and Unicode: made by tools/make-cp932-table.cpp\n"
      "// from the C library's CP932 converter; not edited by hand.\n\n"
      "// Two-byte characters by first byte (81-9F, then E0-FC) and second byte\n"
      "// (40-FC); 0 where the pair is no character.\n"
      "inline constexpr std::uint16_t kCp932ToUnicode[60][189] = {\n");
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead == 0xA0) lead = 0xE0;
    std::printf("  {  // %02X\n   ", lead);
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const unsigned char pair[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
      std::uint32_t unicode = 0;
      std::size_t written = 0;
      if (!Convert(toUnicode, pair, 2, &unicode, sizeof unicode, written) || written != 4 || unicode > 0xFFFF)
        unicode = 0;
      std::printf(" 0x%04X,", unicode);
      if ((trail - 0x40) % 12 == 11) std::printf("\n   ");
    }
    std::printf("\n  },\n");
  }
  std::printf("};\n\n");

  // Every character of the Basic Multilingual Plane above ASCII that has a
  // two-byte form; CP932 has none outside it. The converter's one-byte forms
  // of U+00A5 and U+203E (5C and 7E) are left out for the same reason as the
  // near forms below: in Shift-JIS 5C is the folder separator.
  std::map<std::uint32_t, std::uint16_t> twoByte;
  for (std::uint32_t unicode = 0x80; unicode <= 0xFFFF; ++unicode) {
    if (unicode >= 0xD800 && unicode <= 0xDFFF) continue;
    unsigned char out[8];
    std::size_t written = 0;
    if (!Convert(fromUnicode, &unicode, 4, out, sizeof out, written)) continue;
    if (written != 2) continue;
    // Only a form that reads back as the same character: the converter also
    // gives near forms (U+00A2 as the full-width cent sign), which Windows
    // refuses when asked for exact forms only, and so do we.
    std::uint32_t back = 0;
    if (!Convert(toUnicode, out, 2, &back, sizeof back, written) || back != unicode) continue;
    twoByte[unicode] = static_cast<std::uint16_t>(out[0] << 8 | out[1]);
  }
  std::printf(
      "// The two-byte form of each character that has one, in Unicode order: of\n"
      "// the codes that read as the same character, the one written.\n"
      "inline constexpr std::uint16_t kUnicodeToCp932[%zu][2] = {\n",
      twoByte.size());
  int column = 0;
  for (const auto& [unicode, code] : twoByte) {
    std::printf("%s{0x%04X, 0x%04X},", column == 0 ? "  " : " ", unicode, code);
    if (++column == 6) {
      std::printf("\n");
      column = 0;
    }
  }
  std::printf("%s};\n", column == 0 ? "" : "\n");
  return 0;
}
