// Where a box's message breaks its lines, measured in characters (each
// line holds as many as the width given), or in the columns of a box's
// line, as a face of full-width and half-width characters has them.
#include "ui/LineBreak.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "text/Encoding.hpp"

namespace zorvik::ui {
namespace {

// The lines as a box draws them, each after its indent.
std::vector<std::string> LinesOf(const std::u16string& text,
                                 const std::function<std::size_t(std::size_t, std::size_t)>& fitting) {
  std::vector<std::string> lines;
  const std::u16string_view all(text);
  for (const LineSpan& line : WrapParagraph(text, fitting))
    lines.push_back(text::Utf16ToUtf8(std::u16string(all.substr(0, line.Indent)) +
                                      std::u16string(all.substr(line.Begin, line.Length))));
  return lines;
}

std::vector<std::string> Lines(std::string_view utf8, std::size_t width) {
  return LinesOf(text::Utf8ToUtf16(utf8), [&](std::size_t, std::size_t indent) { return width - indent; });
}

// Two columns a full-width character, one a half-width one.
std::size_t Columns(char16_t c) { return c >= 0x2E80 && !(c >= 0xFF61 && c <= 0xFF9F) ? 2 : 1; }

// Lines of a box: 36 full-width characters wide.
std::vector<std::string> BoxLines(std::string_view utf8) {
  const std::u16string text = text::Utf8ToUtf16(utf8);
  return LinesOf(text, [&](std::size_t begin, std::size_t indent) {
    std::size_t used = 0;
    for (std::size_t i = 0; i < indent; ++i) used += Columns(text[i]);
    std::size_t fit = 0;
    for (std::size_t i = begin; i < text.size() && used + Columns(text[i]) <= 72; ++i, ++fit) used += Columns(text[i]);
    return fit;
  });
}

using Texts = std::vector<std::string>;

struct Wrapping {
  const char* name;
  const char* text;
  std::size_t width;
  Texts lines;
};

void ExpectLines(std::initializer_list<Wrapping> cases) {
  for (const Wrapping& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.name;
}

TEST(WrapParagraph, BreaksWhereJapaneseAllowsIt) {
  ExpectLines({
      {"between any two characters", "インデックスファイル", 6, {"インデックス", "ファイル"}},
      {"a line does not start with 。: the character before it goes along",
       "書き込みませんでした。図面", 10, {"書き込みませんでし", "た。図面"}},
      {"nor does a paragraph end on a stray た。: the break comes earlier",
       "書き込みませんでした。", 10, {"書き込みません", "でした。"}},
      {"at the end of a phrase where there is one",
       "インデックスファイルが一覧の図面と同じ名前になるため、書き込みませんでした。", 36,
       {"インデックスファイルが一覧の図面と同じ名前になるため、", "書き込みませんでした。"}},
      {"nor with 、 or a closing bracket", "図面「平面図」、断面図", 6, {"図面「平面", "図」、断面図"}},
      {"nor with small kana or the long vowel mark", "バックアップ", 4, {"バック", "アップ"}},
      {"a line does not end with an opening bracket", "次の「図面」", 3, {"次の", "「図", "面」"}},
      {"Latin text at its spaces", "the file ends here", 10, {"the file", "ends here"}},
      {"a path after its separators", "C:\\drawings\\plans\\a", 13, {"C:\\drawings\\", "plans\\a"}},
      {"a word longer than a line is cut", "abcdefgh", 3, {"abc", "def", "gh"}},
      {"all that fits is one line", "図面を読み込めません", 20, {"図面を読み込めません"}},
  });
}

// A file name stays whole on a line when a break before or after it fits.
TEST(WrapParagraph, KeepsAFileNameWhole) {
  ExpectLines({
      {"a Japanese name after a colon", "ファイル：別件_敷地図.jww", 12, {"ファイル：", "別件_敷地図.jww"}},
      {"in brackets, the sentence breaking after it", "図面「別件_敷地図.JWW」を開けません", 15,
       {"図面「別件_敷地図.JWW」を", "開けません"}},
      {"the last part of a path", "C:\\図面\\平面図.jww", 10, {"C:\\図面\\", "平面図.jww"}},
      {"a name longer than a line is cut", "図面一覧の見本です.jww", 8, {"図面一覧の見本で", "す.jww"}},
      {"a name followed by a sentence", "平面図.jww の記録", 8, {"平面図.jww", "の記録"}},
      {"text with a dot but no extension breaks as ever", "第1.一般事項", 4, {"第1.", "一般事項"}},
  });
}

// The window's messages in a box: no stray last line, no word split,
// indented lines indented on.
TEST(WrapParagraph, TheWindowsMessagesInABox) {
  const struct {
    const char* name;
    const char* text;
    Texts lines;
  } cases[] = {
      {"下さい。 does not stand alone", "ファイルを開いているプログラムがあれば閉じてから、もう一度実行して下さい。",
       {"ファイルを開いているプログラムがあれば閉じてから、", "もう一度実行して下さい。"}},
      {"ています。 neither", "インデックスファイル名に使えない文字（\\ / : * ? \" < > | や制御文字）が含まれています。",
       {"インデックスファイル名に使えない文字（\\ / : * ? \" < > | や制御文字）", "が含まれています。"}},
      {"フォルダ stays whole", "設定ファイルを書き込めませんでした。プログラムのフォルダにも利用者のフォルダにも書き込めません。",
       {"設定ファイルを書き込めませんでした。プログラムのフォルダにも利用者の", "フォルダにも書き込めません。"}},
      {"a number keeps its unit, バイト stays whole", "ファイルが途中で切れています。123456 バイト目からの記録に 8 バイト足りません",
       {"ファイルが途中で切れています。123456 バイト目からの記録に", "8 バイト足りません"}},
      {"an indented line goes on indented",
       "  01_配置図.jww：図面を読み込めません（ファイルが途中で切れています。0 バイト目からの記録に 8 バイト足りません）",
       {"  01_配置図.jww：図面を読み込めません（ファイルが途中で切れています。", "  0 バイト目からの記録に 8 バイト足りません）"}},
      {"Latin at its blank", "フォルダとインデックスファイル名を合わせたパスが、Windows で扱える長さを超えています。",
       {"フォルダとインデックスファイル名を合わせたパスが、Windows", "で扱える長さを超えています。"}},
  };
  for (const auto& c : cases) {
    const Texts lines = BoxLines(c.text);
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

TEST(WrapParagraph, NeverCutsASurrogatePair) {
  EXPECT_EQ(Lines("ab\xF0\x9F\x99\x82\xF0\x9F\x99\x82", 3), (Texts{"ab", "\xF0\x9F\x99\x82", "\xF0\x9F\x99\x82"}));
  EXPECT_EQ(Lines("\xF0\x9F\x99\x82\xF0\x9F\x99\x82", 1), (Texts{"\xF0\x9F\x99\x82", "\xF0\x9F\x99\x82"}));
  // A lone low half after a pair is a character of its own: the pair stays
  // whole before it, at any width.
  const std::u16string lone = {0xD83D, 0xDE00, 0xDC00};
  for (const std::size_t width : {1, 2}) {
    SCOPED_TRACE(width);
    EXPECT_EQ(WrapParagraph(lone, [&](std::size_t, std::size_t) { return width; }), (std::vector<LineSpan>{{0, 2}, {2, 1}}));
  }
}

}  // namespace
}  // namespace zorvik::ui
