// The paper code of a JWW header and the sheet it names.
//
// Codes 0-4 are A0 to A4, 8-11 the larger A sheets 2A to 5A, 12-14 the 10 m,
// 50 m and 100 m sheets; all are landscape, centred on the origin. Codes 5-7
// name no sheet. A drawing without a paper choice is drawn on A1.
#pragma once

#include <cstdint>

namespace zorvik::jww {

// Width and height in millimetres.
struct SheetSize {
  double Width = 0;
  double Height = 0;
};

// The code of a drawing without a paper choice: A1.
inline constexpr std::int32_t kNoPaperChoiceCode = 1;

// The sheet of a paper code; any code that names none gives the sheet of
// kNoPaperChoiceCode (A1, 841 x 594).
SheetSize SheetOfPaperCode(std::int32_t code);

// The code of the smallest sheet whose height is at least height: 4 (A4) for
// A4 and below, 14 (100 m) beyond the 50 m sheet.
std::int32_t PaperCodeForHeight(double height);

}  // namespace zorvik::jww
