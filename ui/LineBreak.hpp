// Where the lines of a box's message break. Japanese is written without
// spaces, so a line may break between any two of its characters, except
// before a closing mark (。、）」』 and the like, small kana, the long vowel
// mark) and after an opening one (「『（ and the like); Latin text breaks at
// its spaces and after the \ and / of a path. A file name ("別件_敷地図.jww",
// the last part of a path) is kept whole on its line whenever a break before
// or after it fits; only a name longer than a line is cut.
//
// Texts are UTF-16, as the system draws them; a surrogate pair is never cut.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace zorvik::ui {

// A line of a paragraph: Length units from Begin, without the blanks at the
// break.
struct LineSpan {
  std::size_t Begin = 0, Length = 0;
  bool operator==(const LineSpan&) const = default;
};

// fitting(begin): how many units of the paragraph from begin fit on one
// line, all that are left when they all do. Every line takes one character
// at least.
std::vector<LineSpan> WrapParagraph(std::u16string_view paragraph,
                                    const std::function<std::size_t(std::size_t begin)>& fitting);

}  // namespace zorvik::ui
