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

bool IsBlank(char16_t c) { return c == u' ' || c == u'\u3000'; }
bool IsKatakana(char16_t c) { return (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC || (c >= 0xFF66 && c <= 0xFF9F); }
bool IsDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= 0xFF10 && c <= 0xFF19); }

// What a break may cut: words (a line is best broken outside them), or
// characters (a word longer than a line).
enum class Cut { Words, Characters };

// Whether a break before position i would split a word: a run of katakana,
// or a number from its digits or its unit, written with a blank or without.
bool SplitsWord(std::u16string_view text, std::size_t i,
                const std::vector<std::pair<std::size_t, std::size_t>>& names) {
  const char16_t before = text[i - 1], at = text[i];
  if (IsKatakana(before) && IsKatakana(at)) return true;
  if (IsDigit(before) || (IsBlank(before) && i >= 2 && IsDigit(text[i - 2]))) return true;
  for (const auto& [begin, end] : names)
    if (i > begin && i < end) return true;
  return false;
}

// May a line break before position i of the paragraph?
bool BreakBefore(std::u16string_view text, std::size_t i,
                 const std::vector<std::pair<std::size_t, std::size_t>>& names, Cut cut) {
  const char16_t before = text[i - 1], at = text[i];
  if (IsHighSurrogate(before) && IsLowSurrogate(at)) return false;
  if (NoLineStart(at) || NoLineEnd(before)) return false;
  if (cut == Cut::Words && SplitsWord(text, i, names)) return false;
  if (IsBlank(before) || before == u'\\' || before == u'/') return true;
  return IsWide(before) || IsWide(at);
}

// The last place after begin, up to begin + fit, where a line may break;
// 0 when there is none.
std::size_t LastBreak(std::u16string_view text, std::size_t begin, std::size_t fit,
                      const std::vector<std::pair<std::size_t, std::size_t>>& names, Cut cut) {
  for (std::size_t i = begin + fit; i > begin; --i)
    if (BreakBefore(text, i, names, cut)) return i;
  return 0;
}

// Whether a break before position i ends a phrase: after a comma, a full
// stop, a closing bracket or a blank.
bool EndsPhrase(std::u16string_view text, std::size_t i) {
  static constexpr std::u16string_view kPhraseEnds = u"、。，．」』）】!?.,;: \u3000";
  return kPhraseEnds.find(text[i - 1]) != std::u16string_view::npos;
}

// A last line shorter than this (in characters, its closing marks among
// them) reads as a stray end of the one before: "書き込みませんでし" / "た。",
// or "下さい。" under a line of thirty-six.
std::size_t ShortestLastLine(std::size_t fit) { return std::max<std::size_t>(4, fit / 4); }

}  // namespace

std::vector<LineSpan> WrapParagraph(std::u16string_view text,
                                    const std::function<std::size_t(std::size_t begin, std::size_t indent)>& fitting) {
  const auto names = FileNames(text);
  // The paragraph's own leading blanks, kept on each of its lines unless
  // they take half a line.
  std::size_t indent = 0;
  while (indent < text.size() && IsBlank(text[indent])) ++indent;
  if (indent == text.size() || indent * 2 > fitting(0, 0)) indent = 0;
  const auto fits = [&](std::size_t begin) {
    return std::min(fitting(begin, begin == 0 ? 0 : indent), text.size() - begin);
  };
  std::vector<LineSpan> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t fit = fits(begin);
    std::size_t end = text.size();
    if (begin + fit < text.size()) {
      // The last place to break at within the characters that fit, outside
      // words if there is one; without any, those characters (a long path
      // or name), one at least.
      end = LastBreak(text, begin, fit, names, Cut::Words);
      if (end == 0) end = LastBreak(text, begin, fit, names, Cut::Characters);
      if (end == 0) {
        end = begin + std::max<std::size_t>(fit, 1);
        // Not between the two halves of a pair; a lone half is a character
        // of its own.
        if (end < text.size() && IsHighSurrogate(text[end - 1]) && IsLowSurrogate(text[end]))
          end = end > begin + 1 ? end - 1 : end + 1;
      } else if (const std::size_t tail = text.size() - end; tail < ShortestLastLine(fit) && fits(end) >= tail) {
        // The paragraph would end on a stray few characters: break earlier,
        // in the line's second half, at the end of a phrase if there is one
        // there, else where the last line gets enough characters, as long
        // as the last line still fits.
        std::size_t phrase = 0, longer = 0;
        for (std::size_t i = end - 1; i > begin + fit / 2; --i) {
          if (!BreakBefore(text, i, names, Cut::Words)) continue;
          if (fits(i) < text.size() - i) break;
          if (EndsPhrase(text, i)) {
            phrase = i;
            break;
          }
          if (longer == 0 && text.size() - i >= ShortestLastLine(fit)) longer = i;
        }
        if (phrase != 0 || longer != 0) end = phrase != 0 ? phrase : longer;
      }
    }
    std::size_t last = end;
    while (last > begin && IsBlank(text[last - 1])) --last;
    lines.push_back({begin, last - begin, begin == 0 ? 0 : indent});
    begin = end;
    while (begin < text.size() && IsBlank(text[begin])) ++begin;
  }
  return lines;
}

}  // namespace zorvik::ui
