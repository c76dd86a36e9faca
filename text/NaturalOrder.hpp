// The order in which a file manager lists names: runs of digits compared by
// their value (図面2 before 図面10), full-width digits as digits, letters
// without their case or width, hiragana and katakana side by side.
//
// Characters compare by class first: marks and blanks, then digits, then
// Latin letters, then everything else (kana, kanji) by its code, katakana
// read as the hiragana it stands for. Names equal so far (A and a, 2 and 02)
// still come in one fixed order: more leading zeros first, then by their
// code units. Texts are UTF-16.
#pragma once

#include <string_view>

namespace zorvik::text {

// <0, 0 or >0; 0 only for equal texts.
int CompareNatural(std::u16string_view a, std::u16string_view b);

}  // namespace zorvik::text
