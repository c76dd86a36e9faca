#include "jww/PaperCodes.hpp"

#include <array>

namespace zorvik::jww {
namespace {

struct CodedSheet {
  std::int32_t Code;
  SheetSize Sheet;
};

// Smallest first, so that the heights climb.
constexpr std::array<CodedSheet, 12> kSheets = {{
    {4, {297, 210}},
    {3, {420, 297}},
    {2, {594, 420}},
    {1, {841, 594}},
    {0, {1189, 841}},
    {8, {1682, 1189}},
    {9, {2378, 1682}},
    {10, {3364, 2378}},
    {11, {4756, 3364}},
    {12, {10000, 7073}},
    {13, {50000, 35366}},
    {14, {100000, 70732}},
}};

}  // namespace

SheetSize SheetOfPaperCode(std::int32_t code) {
  for (const CodedSheet& sheet : kSheets)
    if (sheet.Code == code) return sheet.Sheet;
  return SheetOfPaperCode(kNoPaperChoiceCode);
}

std::int32_t PaperCodeForHeight(double height) {
  // The largest sheet takes any height beyond the one below it.
  for (std::size_t i = 0; i + 1 < kSheets.size(); ++i)
    if (height <= kSheets[i].Sheet.Height) return kSheets[i].Code;
  return kSheets.back().Code;
}

}  // namespace zorvik::jww
