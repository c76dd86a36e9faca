#include "ui/LineBreak.hpp"

#include <algorithm>

namespace zorvik::ui {
namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Characters written without spaces between them (kana, kanji, full-width
// forms, Hangul), between which a line may break.
bool IsWide(char16_t c) {
  return (c >= 0x2E80 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFFEF) ||
         IsHighSurrogate(c) || IsLowSurrogate(c);
}

// Characters a line does not start with (closing brackets, the Japanese
// comma and full stop, small kana, the long vowel mark) and characters it
// does not end with (opening brackets).
bool NoLineStart(char16_t c) {
  static constexpr std::u16string_view kClosing =
      u"、。，．）」』】〕〉》｝］！？：；・ー…‥ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ),.!?:;]}";
  return kClosing.find(c) != std::u16string_view::npos;
}
bool NoLineEnd(char16_t c) {
  static constexpr std::u16string_view kOpening = u"（「『【〔〈《｛［([{";
  return kOpening.find(c) != std::u16string_view::npos;
}

bool IsAsciiAlnum(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// What ends a file name in a message: blanks, brackets, punctuation and the
// separators of a path.
bool EndsName(char16_t c) {
  static constexpr std::u16string_view kAround = u" \t\u3000\\/「」『』（）()【】［］<>\"'：:、。，,；;";
  return kAround.find(c) != std::u16string_view::npos;
}

// The file names of a paragraph as [begin, end): a run of characters between
// the marks of EndsName, up to the extension of one to four Latin letters
// or digits that ends its last dot.
std::vector<std::pair<std::size_t, std::size_t>> FileNames(std::u16string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> names;
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = begin;
    while (end < text.size() && !EndsName(text[end])) ++end;
    std::size_t nameEnd = 0;
    for (std::size_t dot = begin + 1; dot < end; ++dot) {
      if (text[dot] != u'.') continue;
      std::size_t e = dot + 1;
      while (e < end && IsAsciiAlnum(text[e])) ++e;
      if (e - dot - 1 >= 1 && e - dot - 1 <= 4 && (e == end || !IsAsciiAlnum(text[e]))) nameEnd = e;
    }
    if (nameEnd > 0) names.emplace_back(begin, nameEnd);
    begin = end + 1;
  }
  return names;
}

// May a line break before position i of the paragraph?
bool BreakBefore(std::u16string_view text, std::size_t i,
                 const std::vector<std::pair<std::size_t, std::size_t>>& names) {
  const char16_t before = text[i - 1], at = text[i];
  if (IsHighSurrogate(before) && IsLowSurrogate(at)) return false;
  if (NoLineStart(at) || NoLineEnd(before)) return false;
  for (const auto& [begin, end] : names)
    if (i > begin && i < end) return false;
  if (before == u' ' || before == u'\\' || before == u'/') return true;
  return IsWide(before) || IsWide(at);
}

// Whether a break before position i ends a phrase: after a comma, a full
// stop, a closing bracket or a blank.
bool EndsPhrase(std::u16string_view text, std::size_t i) {
  static constexpr std::u16string_view kPhraseEnds = u"、。，．」』）】!?.,;: \u3000";
  return kPhraseEnds.find(text[i - 1]) != std::u16string_view::npos;
}

// A last line this short (in characters, its closing marks among them)
// reads as a stray end of the one before: "書き込みませんでし" / "た。".
constexpr std::size_t kShortestLastLine = 4;

}  // namespace

std::vector<LineSpan> WrapParagraph(std::u16string_view text,
                                    const std::function<std::size_t(std::size_t begin)>& fitting) {
  const auto names = FileNames(text);
  std::vector<LineSpan> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t fit = std::min(fitting(begin), text.size() - begin);
    std::size_t end = text.size();
    if (begin + fit < text.size()) {
      // The last place to break at within the characters that fit; without
      // one, those characters (a long path or name), one at least.
      end = 0;
      for (std::size_t i = begin + fit; i > begin; --i)
        if (BreakBefore(text, i, names)) {
          end = i;
          break;
        }
      if (end == 0) {
        end = begin + std::max<std::size_t>(fit, 1);
        // Not between the two halves of a pair; a lone half is a character
        // of its own.
        if (end < text.size() && IsHighSurrogate(text[end - 1]) && IsLowSurrogate(text[end]))
          end = end > begin + 1 ? end - 1 : end + 1;
      } else if (const std::size_t tail = text.size() - end; tail < kShortestLastLine && fitting(end) >= tail) {
        // The paragraph would end on a stray few characters: break earlier,
        // in the line's second half, at the end of a phrase if there is one
        // there, else where the last line gets a few characters more.
        std::size_t phrase = 0, longer = 0;
        for (std::size_t i = end - 1; i > begin + fit / 2; --i) {
          if (!BreakBefore(text, i, names)) continue;
          if (EndsPhrase(text, i)) {
            phrase = i;
            break;
          }
          if (longer == 0 && text.size() - i >= kShortestLastLine) longer = i;
        }
        if (phrase != 0 || longer != 0) end = phrase != 0 ? phrase : longer;
      }
    }
    std::size_t last = end;
    while (last > begin && text[last - 1] == u' ') --last;
    lines.push_back({begin, last - begin});
    begin = end;
    while (begin < text.size() && text[begin] == u' ') ++begin;
  }
  return lines;
}

}  // namespace zorvik::ui
