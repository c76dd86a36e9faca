// The paper list: 26 papers, A0 to A5 and B0 to B6, each landscape then portrait.
#include <array>

#include "index/Generation.hpp"
#include "jww/PaperCodes.hpp"

namespace zorvik::index {
namespace {

// Rows of the paper list in list order. The A rows carry their own code; the
// B rows take the code of the smallest sheet as high as they are (Code -1 here).
constexpr std::array<Paper, 26> kPapers = {{
    {1189.0, 841.0, 0},    // A0横
    {841.0, 1189.0, 8},    // A0縦
    {841.0, 594.0, 1},     // A1横
    {594.0, 841.0, 0},     // A1縦
    {594.0, 420.0, 2},     // A2横
    {420.0, 594.0, 1},     // A2縦
    {420.0, 297.0, 3},     // A3横
    {297.0, 420.0, 2},     // A3縦
    {297.0, 210.0, 4},     // A4横
    {210.0, 297.0, 3},     // A4縦
    {210.0, 148.0, 4},     // A5横
    {148.0, 210.0, 4},     // A5縦
    {1456.0, 1028.0, -1},  // B0横
    {1028.0, 1456.0, -1},  // B0縦
    {1028.0, 728.0, -1},   // B1横
    {728.0, 1028.0, -1},   // B1縦
    {728.0, 514.0, -1},    // B2横
    {514.0, 728.0, -1},    // B2縦
    {514.0, 364.0, -1},    // B3横
    {364.0, 514.0, -1},    // B3縦
    {364.0, 257.0, -1},    // B4横
    {257.0, 364.0, -1},    // B4縦
    {257.0, 182.0, -1},    // B5横
    {182.0, 257.0, -1},    // B5縦
    {182.0, 128.0, -1},    // B6横
    {128.0, 182.0, -1},    // B6縦
}};
constexpr std::int32_t kFirstLadderRow = 12;

}  // namespace

Paper PaperForIndex(std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(kPapers.size())) {
    const jww::SheetSize sheet = jww::SheetOfPaperCode(jww::kNoPaperChoiceCode);
    return {sheet.Width, sheet.Height, jww::kNoPaperChoiceCode};
  }
  Paper paper = kPapers[index];
  if (index >= kFirstLadderRow) paper.Code = jww::PaperCodeForHeight(paper.Height);
  return paper;
}

}  // namespace zorvik::index
