// Where the lines of a box's message break. Japanese is written without
// spaces, so a line may break between two of its characters, except before
// a closing mark (。、）」』 and the like, small kana, the long vowel mark)
// and after an opening one (「『（ and the like); Latin text breaks at its
// spaces and after the \ and / of a path. Words stay whole where a break
// outside them fits: a run of katakana (フォルダ, バイト), a number with its
// unit (8 バイト, 2026年), a file name ("別件_敷地図.jww", the last part of a
// path); only a word longer than a line is cut, between two characters as
// above, else anywhere. A paragraph does not end on a stray few characters
// ("下さい。"): its last line takes a phrase, or a quarter of a line, from
// the line before. A paragraph that starts with blanks keeps that indent
// on each of its lines.
//
// Texts are UTF-16, as the system draws them; a surrogate pair is never cut.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace zorvik::ui {

// A line of a paragraph: Length units from Begin, without the blanks at the
// break, drawn after the paragraph's first Indent units (its own leading
// blanks, on the lines after the first of an indented paragraph).
struct LineSpan {
  std::size_t Begin = 0, Length = 0, Indent = 0;
  bool operator==(const LineSpan&) const = default;
};

// fitting(begin, indent): how many units of the paragraph from begin fit on
// one line after the paragraph's first indent units, all that are left when
// they all do. Every line takes one character at least.
std::vector<LineSpan> WrapParagraph(
    std::u16string_view paragraph,
    const std::function<std::size_t(std::size_t begin, std::size_t indent)>& fitting);

}  // namespace zorvik::ui
